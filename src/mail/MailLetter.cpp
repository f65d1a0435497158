#include "MailLetter.h"

#include "LocalPictures.h"
#include "MailEditor.h"
#include "TrackingState.h"
#include "dom/Document.h"

#include <optional>

namespace {

bool Editable(const dom::Element& element) {
    return element.Property(QStringLiteral("isContentEditable")).toBool();
}

// The outermost editable element around the caret, stopping at the body.
std::optional<dom::Element> EditingHost() {
    dom::Element host = MailDocument->SelectionRange().ParentElement();
    if (!Editable(host))
        return std::nullopt;
    while (host.TagName() != QLatin1String("BODY")) {
        const dom::Element parent = host.ParentElement();
        if (!Editable(parent))
            break;
        host = parent;
    }
    return host;
}

} // namespace

QString WrapLetter(const QString& html) {
    return QStringLiteral("<DIV ID=") + LetterBlockId + QLatin1Char('>') + html +
           QStringLiteral("</DIV>");
}

bool WriteLetterIntoMail(const QString& html, const QString& style, bool blockOnly) {
    if (!wf_isoe())
        return false;
    const std::optional<dom::Element> host = EditingHost();
    if (!host)
        return false;
    const QString content = InlineLocalPictures(html);
    // A style is a list of declarations, so the same rewriting reaches its url(...) values.
    const QString blockStyle = InlineLocalPictures(style);
    if (!blockOnly)
        host->SetInnerHtml(WrapLetter(content));
    const dom::Element block = MailDocument->GetElementById(LetterBlockId);
    dom::Batch batch(*MailDocument);
    if (blockOnly)
        block.SetInnerHtml(content);
    block.SetStyle(QStringLiteral("cssText"), blockStyle);
    batch.Run();
    return true;
}
