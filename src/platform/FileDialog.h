#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// What a file-open dialog asks: its title, its filter in the "text|patterns|text|patterns"
// form, and the extension given to a typed name without one ("*.jpg").
struct OpenFileRequest {
    QString title;
    QString filter;
    QString defaultExtension;
};

// The file the user chose, or "" when the dialog was cancelled.
QString ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request);

// Tests answer file dialogs themselves: while an answerer is set, ChooseFileToOpen hands the
// request to it and returns its answer instead of opening a dialog. An empty function
// restores the dialog.
void SetOpenFileAnswerer(std::function<QString(const OpenFileRequest&)> answerer);

// "text|patterns|..." as the dialog's filter list ("text (patterns);;..."); the patterns of a
// pair are separated by ";" and match without regard to letter case.
QString DialogFilter(const QString& filter);

} // namespace platform
