#include "MailInsert.h"

#include "MailEditor.h"
#include "store/AppError.h"
#include "store/Globals.h"

#include <QUrl>

bool InsertHtmlIntoMail(const QString& html) {
    if (html.isEmpty() || !wf_isoe())
        return false;
    try {
        return PasteHtmlAtCaret(html);
    } catch (const AppError&) {
        // Calls into the mail's page fail silently: the mail may have gone meanwhile.
        return false;
    }
}

bool InsertPictureIntoMail(const QString& path) {
    const QString address = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    return InsertHtmlIntoMail(QStringLiteral("<img src=\"") + address.toHtmlEscaped() +
                              QStringLiteral("\">"));
}
