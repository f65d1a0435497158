#include "ScreenCopy.h"

#include "platform/ScreenGrab.h"

#include <QPixmap>
#include <QScreen>

QImage CopyScreen(QScreen* screen) {
    const qreal ratio = screen->devicePixelRatio();
    // The screen's top-left corner is the same point in logical and device pixels.
    const QRect area(screen->geometry().topLeft(),
                     (QSizeF(screen->geometry().size()) * ratio).toSize());
    QImage image = platform::GrabRootShared(area);
    if (image.isNull())
        image = screen->grabWindow(0).toImage();
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}
