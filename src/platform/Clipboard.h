#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace platform {

// The desktop's clipboard, each form it holds by its MIME type ("text/html", "text/plain"...).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // One form; empty when it holds none of that type.
    virtual QByteArray Data(const QString& type) = 0;
    // Every form, read now from whichever program holds the clipboard.
    virtual QMap<QString, QByteArray> Contents() = 0;
    // Replaces what it holds; no forms empty it.
    virtual void SetContents(const QMap<QString, QByteArray>& contents) = 0;
};

// The clipboard a program with a window system registers (UseClipboard); null where there
// is none.
Clipboard* DesktopClipboard();
void UseClipboard(Clipboard* clipboard);

} // namespace platform
