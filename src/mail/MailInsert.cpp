#include "MailInsert.h"

#include "ClipboardLoan.h"
#include "EditorInput.h"
#include "LocalPictures.h"
#include "MailEditor.h"
#include "store/AppError.h"
#include "store/Globals.h"

#include <QFileInfo>
#include <QUrl>

namespace {

std::function<void(bool)>& Notice() {
    static std::function<void(bool)> notice;
    return notice;
}

} // namespace

bool MailFollowed() {
    if (wf_isoe())
        return true;
    NoMailFollowed(false);
    return false;
}

void SetNoMailNotice(std::function<void(bool onClipboard)> notice) {
    Notice() = std::move(notice);
}

void NoMailFollowed(bool onClipboard) {
    if (Notice())
        Notice()(onClipboard);
}

bool InsertHtmlIntoMail(const QString& html) {
    if (html.isEmpty() || !MailFollowed())
        return false;
    try {
        const QString fragment = InlineLocalPictures(html);
        {
            // The browser's own paste fires the events web-mail editors keep their model
            // from, and is one step of the editor's undo.
            const ClipboardLoan clipboard(fragment);
            if (clipboard.Holds() && PasteClipboardIntoMail(fragment))
                return true;
        }
        // The paste did not reach the editor: the engine's insertion at the same caret.
        return PasteHtmlAtCaret(fragment);
    } catch (const AppError&) {
        // Calls into the mail's page fail silently: the mail may have gone meanwhile.
        return false;
    }
}

bool InsertPictureIntoMail(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || !MailFollowed())
        return false;
    try {
        // Dropped as a user would drop it, the web-mail's handler uploads it and sends it as an
        // inline attachment; the clipboard stays as the user left it.
        if (DropFileIntoMail(file.absoluteFilePath()))
            return true;
        // A page that takes no file (an editable area without handlers) gets the picture
        // itself, as a data: URL of its bytes.
        const QString address =
            QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
        return PasteHtmlAtCaret(InlineLocalPictures(
            QStringLiteral("<img src=\"") + address.toHtmlEscaped() + QStringLiteral("\">")));
    } catch (const AppError&) {
        return false;
    }
}
