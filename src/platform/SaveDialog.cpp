/*
 * Asks for a save file name through the test answerer when one is set, otherwise through a modal
 * QFileDialog in save mode.
 */
#include "SaveDialog.h"

#include <QFileDialog>

namespace platform {

namespace {
std::function<QString(const QString&)>& Answerer() {
    static std::function<QString(const QString&)> answerer;
    return answerer;
}
} // namespace

QString ChooseFileToSave(QWidget* parent, const QString& folder) {
    if (Answerer())
        return Answerer()(folder);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(folder);
    // Overwrite confirmation is off, so an existing file is left for the caller to judge.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog, or one with no selection, yields an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void SetSaveFileAnswerer(std::function<QString(const QString& folder)> answerer) {
    Answerer() = std::move(answerer);
}

} // namespace platform
