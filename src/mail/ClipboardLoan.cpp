#include "ClipboardLoan.h"

#include "platform/Clipboard.h"

ClipboardLoan::ClipboardLoan(const QString& html) {
    platform::Clipboard* clipboard = platform::DesktopClipboard();
    if (!clipboard)
        return;
    holds_ = true;
    const QByteArray bytes = html.toUtf8();
    if (clipboard->Data(QStringLiteral("text/html")) == bytes)
        return;
    // Every form the owner offers is read now: once ours is on the clipboard the owner forgets
    // its own.
    saved_ = clipboard->Contents();
    clipboard->SetContents({{QStringLiteral("text/html"), bytes}});
    lent_ = true;
}

ClipboardLoan::~ClipboardLoan() {
    if (lent_)
        platform::DesktopClipboard()->SetContents(saved_);
}
