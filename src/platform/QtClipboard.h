#pragma once

#include "Clipboard.h"

namespace platform {

// The X11 clipboard through Qt's, which serves what we put there from the event loop.
class QtClipboard : public Clipboard {
public:
    QByteArray Data(const QString& type) override;
    QMap<QString, QByteArray> Contents() override;
    void SetContents(const QMap<QString, QByteArray>& contents) override;
};

} // namespace platform
