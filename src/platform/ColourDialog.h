#pragma once

#include <QColor>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// The colour the user chose in a full colour dialog (solid colours, any colour), or nothing
// when the dialog was cancelled.
std::optional<QColor> ChooseColour(QWidget* parent);

// Tests answer colour dialogs themselves: while an answerer is set, ChooseColour returns its
// answer instead of opening a dialog. An empty function restores the dialog.
void SetColourAnswerer(std::function<std::optional<QColor>()> answerer);

} // namespace platform
