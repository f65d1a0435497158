/*
 * Tracks a region capture over a frozen copy of the screen. Before the first press, Follow moves a
 * crosshair; after it, Follow moves a rubber band anchored at the press. Each mark is drawn by XOR
 * inversion, so drawing the old mark again erases it before the new one is drawn. The second press
 * erases the band and copies the marked region into picture_. From then on every event is ignored.
 */
#include "RegionCapture.h"

#include "RegionMarks.h"

// The marks write 32-bit pixels directly, so any other format is converted once here.
RegionCapture::RegionCapture(QImage frozen) : frozen_(std::move(frozen)) {
    if (frozen_.format() != QImage::Format_RGB32 && frozen_.format() != QImage::Format_ARGB32)
        frozen_ = frozen_.convertToFormat(QImage::Format_RGB32);
}

QList<QRect> RegionCapture::Begin(QPoint cursor) {
    // At (-1,-1) every part of the crosshair clips to nothing, so the erase step of the first
    // Follow changes no pixels.
    CrosshairPoint = QPoint(-1, -1);
    CrosshairOn = true;
    return Follow(cursor);
}

QList<QRect> RegionCapture::MouseMove(QPoint at) {
    return Follow(at);
}

// The previous mark is inverted back before the new one is drawn, and the changed rectangles of
// both are returned.
QList<QRect> RegionCapture::Follow(QPoint at) {
    QList<QRect> changed;
    if (done_)
        return changed;
    if (Dragging) {
        changed = InvertBand(frozen_, AnchorPoint, CornerPoint);
        changed += InvertBand(frozen_, AnchorPoint, at);
        CornerPoint = at;
    } else if (CrosshairOn) {
        changed = InvertCrosshair(frozen_, CrosshairPoint);
        changed += InvertCrosshair(frozen_, at);
        CrosshairPoint = at;
    }
    return changed;
}

// The first press erases the crosshair and anchors the band at the pointer. The second press
// erases the band, so the copied pixels carry no marks.
QList<QRect> RegionCapture::MouseDown(QPoint at) {
    QList<QRect> changed;
    if (done_)
        return changed;
    if (!Dragging) {
        CrosshairOn = false;
        changed = InvertCrosshair(frozen_, CrosshairPoint);
        AnchorPoint = at;
        CornerPoint = at;
        Dragging = true;
        return changed;
    }
    EndPoint = at;
    Dragging = false;
    changed = InvertBand(frozen_, AnchorPoint, CornerPoint);
    const QRect region = RegionBetween(AnchorPoint, EndPoint);
    // An empty region, from two presses in the same row or column, leaves picture_ null while
    // done_ still becomes true.
    if (!region.isEmpty())
        picture_ = frozen_.copy(region);
    done_ = true;
    return changed;
}
