/*
 * Opens a dialog for choosing one existing file, built from a request whose "text|patterns" filter
 * is turned into Qt's filter syntax. When a test answerer is set, it replaces the dialog entirely.
 */
#include "FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {

namespace {
std::function<QString(const OpenFileRequest&)>& Answerer() {
    static std::function<QString(const OpenFileRequest&)> answerer;
    return answerer;
}
} // namespace

QString DialogFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read two at a time, and a trailing text without patterns is dropped. E.g.
    // "Images|*.jpg; *.png|All|*.*" gives "Images (*.jpg *.png);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

QString ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) {
    if (Answerer())
        return Answerer()(request);
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(DialogFilter(request.filter));
    // The default extension is stripped of "*" and a leading dot, so "*.jpg" becomes "jpg", the
    // form setDefaultSuffix takes.
    QString suffix = request.defaultExtension;
    suffix.remove(QLatin1Char('*'));
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog, or one accepted without a selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void SetOpenFileAnswerer(std::function<QString(const OpenFileRequest&)> answerer) {
    Answerer() = std::move(answerer);
}

} // namespace platform
