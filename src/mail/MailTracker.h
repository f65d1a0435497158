#pragma once

#include <QString>
#include <cstdint>

// The toolbar's side of following the compose editor: the tracking step run on every hook
// notice and the paste after the table chooser. Its fields belong to the toolbar; the
// shared state (EditorWindow, MailDocument, CaretBlock) is program-wide.
class MailTracker {
public:
    // `ownWindow` is the toolbar's window: a notice over it changes nothing.
    explicit MailTracker(std::uint32_t ownWindow);

    // The tracking step. Returns the name of the mail client identified by this step, or
    // an empty text when none was.
    QString Track();

    // Whether a paste may go ahead: the tracked window is still an editor showing
    // MailDocument and a client has been identified.
    bool PasteReady() const;
    // Inserts PendingHtml at the mail's caret and clears it; on any failure PendingHtml
    // stays for another try.
    void Paste();

    // The chooser last opened modally from the toolbar; editor windows inside it are skipped.
    std::uint32_t ChooserWindow = 0;
    // WM_CLASS class of EditorWindow's top-level window.
    QString TopClassName;
    // Set at the first identified mail client, for the rest of the run.
    bool ClientKnown = false;

private:
    QString ReadAndIdentify();

    std::uint32_t ownWindow_;
};
