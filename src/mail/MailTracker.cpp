#include "MailTracker.h"

#include "CaretChain.h"
#include "IdentifyClient.h"
#include "MailEditor.h"
#include "MailInsert.h"
#include "dom/AutomationError.h"
#include "dom/Document.h"
#include "mail/TrackingState.h"
#include "platform/WindowSystem.h"
#include "store/Globals.h"

MailTracker::MailTracker(std::uint32_t ownWindow) : ownWindow_(ownWindow) {
    CaretBlock.reset();
    EditorWindow = 0;
}

QString MailTracker::Track() {
    platform::WindowSystem* windows = platform::DesktopWindows();
    if (!windows)
        return {};

    const std::uint32_t p = windows->WindowUnderPointer();
    if ((!MailDocument || (p != EditorWindow && p != ownWindow_)) && IsEditorWindow(p)) {
        TopClassName.clear();
        std::uint32_t top = 0;
        for (std::uint32_t w = p; w; w = windows->Parent(w))
            top = w;
        if (top == ChooserWindow)
            return {};
        TopClassName = windows->ClassName(top);
        EditorWindow = p;
        MailPage page;
        if (GetDocumentFromWindow(p, page))
            SetMailDocument(page, p);
    }
    // Only the document of the tracked window itself is read.
    if (!wf_isoe())
        return {};
    if (!IsEditorWindow(windows->WindowUnderPointer()))
        return {};
    return ReadAndIdentify();
}

QString MailTracker::ReadAndIdentify() {
    // Every read of the page is guarded: a page that fails ends the step silently.
    const std::optional<CaretReads> reads = ReadCaret();
    if ((!reads && !MailPageAttached()) ||
        (reads && reads->visibility == QLatin1String("hidden"))) {
        // The tracked tab was closed, or the window shows another tab now: follow the window.
        MailPage page;
        if (GetDocumentFromWindow(EditorWindow, page))
            SetMailDocument(page, EditorWindow);
        return {};
    }
    if (!reads || reads->readyState != QLatin1String("complete") || reads->chain.isEmpty() ||
        !FollowCaretFrame(*reads))
        return {};
    const CaretChainReading chain = ReadCaretChain(reads->title, reads->chain);
    if (chain.caretBlock >= 0) {
        try {
            CaretBlock = CaretAncestorElement(chain.caretBlock);
        } catch (const dom::AutomationError&) {
            return {};
        }
    }
    if (!chain.complete)
        return {};
    const QString client = IdentifyClient(TopClassName + QLatin1Char('|') + chain.text);
    if (!client.isEmpty())
        ClientKnown = true;
    return client;
}

bool MailTracker::PasteReady() const {
    return wf_isoe() && ClientKnown;
}

void MailTracker::Paste() {
    // On any failure PendingHtml stays for another try.
    if (InsertHtmlIntoMail(PendingHtml))
        PendingHtml.clear();
}
