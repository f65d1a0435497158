#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// The file name the user chose in a save dialog starting in `folder` (no filter, no default
// extension), or "" when the dialog was cancelled. The dialog itself asks nothing about an
// existing file: the caller decides.
QString ChooseFileToSave(QWidget* parent, const QString& folder);

// Tests answer save dialogs themselves: while an answerer is set, ChooseFileToSave hands it
// the starting folder and returns its answer instead of opening a dialog. An empty function
// restores the dialog.
void SetSaveFileAnswerer(std::function<QString(const QString& folder)> answerer);

} // namespace platform
