#pragma once

#include "CaretChain.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace dom {
class Document;
class Element;
} // namespace dom

namespace platform {
class DevToolsPage;
}

// The compose editor: a browser window whose process serves DevTools on loopback to this
// user, and the page shown in it.

// True when `handle` is such a browser window (and still exists).
bool IsEditorWindow(std::uint32_t handle);

// The page shown in an editor window, as a document and the road to it.
struct MailPage {
    std::shared_ptr<dom::Document> document;
    std::shared_ptr<platform::DevToolsPage> page;
};

// Finds and attaches the page shown in the editor window `handle`, in at most 1000 ms;
// false when there is none (the caller keeps what it had).
bool GetDocumentFromWindow(std::uint32_t handle, MailPage& out);

// Makes `page`, obtained from the editor window `window`, the tracked MailDocument.
void SetMailDocument(const MailPage& page, std::uint32_t window);

// True when MailDocument is set, EditorWindow is still an editor window and MailDocument is
// the page of that very window (a document obtained from an earlier window never counts).
bool wf_isoe();

// False once the browser has closed MailDocument's tab.
bool MailPageAttached();

// What a notice reads of the tracked page, fetched in one round trip. The caret is read in
// the document holding the focus, which may be a same-origin frame (nested too); the title
// and visibility are the tab's.
struct CaretReads {
    QString readyState;
    QString visibility;
    QString title;
    // The caret's element first, up to the root; empty when the selection lies in no element.
    QList<CaretAncestor> chain;
    // The focus is in a frame, and the frame's id as named by the program (empty when the
    // frame has not been named yet).
    bool framed = false;
    QString frame;
};

// The reads for the tracking step; nothing when the page does not answer or the script fails.
std::optional<CaretReads> ReadCaret();

// Makes MailDocument the document holding the focus, as `reads` found it: the tab's top
// document or the frame's. False when the frame cannot be reached (MailDocument stays).
bool FollowCaretFrame(const CaretReads& reads);

// The tab behind MailDocument, for what a user does to it (a paste, a drop); null before one
// is tracked.
platform::DevToolsPage* TrackedMailPage();

// The element `steps` parents above the caret's element of MailDocument; raises
// AutomationError when the page fails.
std::shared_ptr<dom::Element> CaretAncestorElement(int steps);

// The editing host the mail's caret is in: the outermost editable element around it (a
// compose page's contentEditable editor, the body of a designMode frame), after putting the
// caret back where the editor last had it. This, not the compose page's own body, is the
// mail's body. Raises AutomationError when the caret is in no editable area or the page fails.
std::shared_ptr<dom::Element> MailEditingHost();

// Focuses MailDocument's window and inserts `html` at its caret or over its selection as one
// undoable edit (the new range becomes MailRange); false when nothing was inserted. The page's
// scripts see no paste or input event: this is the way in only where the browser's own paste
// or drop does not reach the editor.
bool PasteHtmlAtCaret(const QString& html);
