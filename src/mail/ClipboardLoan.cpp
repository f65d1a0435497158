#include "ClipboardLoan.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard* Clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

ClipboardLoan::ClipboardLoan(const QString& html) {
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return;
    const QMimeData* held = clipboard->mimeData();
    if (held && held->hasHtml() && held->html() == html)
        return;
    // Every form the owner offers is read now: once ours is on the clipboard the owner forgets
    // its own.
    if (held && !held->formats().isEmpty()) {
        saved_ = std::make_unique<QMimeData>();
        for (const QString& format : held->formats()) {
            const QByteArray bytes = held->data(format);
            if (!bytes.isEmpty())
                saved_->setData(format, bytes);
        }
    }
    auto lent = new QMimeData;
    lent->setHtml(html);
    clipboard->setMimeData(lent);
    lent_ = true;
}

ClipboardLoan::~ClipboardLoan() {
    QClipboard* clipboard = Clipboard();
    if (!lent_ || !clipboard)
        return;
    if (saved_)
        clipboard->setMimeData(saved_.release());
    else
        clipboard->clear();
}
