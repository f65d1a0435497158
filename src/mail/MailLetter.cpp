#include "MailLetter.h"

#include "ClipboardLoan.h"
#include "EditorInput.h"
#include "LocalPictures.h"
#include "MailEditor.h"
#include "TrackingState.h"
#include "dom/AutomationError.h"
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

// `letter` pasted over what it replaces (the editing host's content, or with `blockOnly` the
// letter block's), as a user would select and paste it: an editor that keeps its own model
// learns of it, and it is one step of the editor's undo. True when the mail holds the letter
// block afterwards.
bool PasteLetter(const QString& letter, bool blockOnly) {
    const ClipboardLoan clipboard(letter);
    if (!clipboard.Holds() || !SelectLetterPlace(blockOnly ? LetterBlockId : QString()) ||
        !PasteClipboardIntoMail(letter))
        return false;
    try {
        MailDocument->GetElementById(LetterBlockId);
        return true;
    } catch (const dom::AutomationError&) {
        return false; // the editor dropped the block's id: the letter is written anew
    }
}

} // namespace

QString WrapLetter(const QString& html, const QString& style) {
    return QStringLiteral("<DIV ID=") + LetterBlockId + QStringLiteral(" STYLE=\"") +
           style.toHtmlEscaped() + QStringLiteral("\">") + html + QStringLiteral("</DIV>");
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
    if (!blockOnly) {
        const QString letter = WrapLetter(content, blockStyle);
        if (!PasteLetter(letter, false))
            host->SetInnerHtml(letter); // the paste did not reach the editor
        return true;
    }
    // Only the block's content is pasted; the block keeps its place and takes the style.
    const bool pasted = PasteLetter(content, true);
    const dom::Element block = MailDocument->GetElementById(LetterBlockId);
    dom::Batch batch(*MailDocument);
    if (!pasted)
        block.SetInnerHtml(content);
    block.SetStyle(QStringLiteral("cssText"), blockStyle);
    batch.Run();
    return true;
}
