#pragma once

#include <QString>
#include <functional>

namespace platform {

// A plain message box with the text and "OK", modal to the application.
void ShowMessage(const QString& text);

// Tests answer message boxes themselves: while a sink is set, ShowMessage hands the text
// to it instead of opening a box. An empty function restores the box.
void SetMessageSink(std::function<void(const QString&)> sink);

} // namespace platform
