#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

// The mouse protocol of a region capture on the frozen screen: a crosshair follows the mouse
// until the first press, a rubber band from that corner until the second press, which
// delivers the pixels of the marked region. Any button sets a corner. Every event returns
// the rectangles of the frozen image that changed, so only those are repainted.
class RegionCapture {
public:
    // `frozen`: the screen in device pixels; it becomes 32-bit if it is not.
    explicit RegionCapture(QImage frozen);

    // The freeze is on the screen with the pointer at `cursor`: the first mark is drawn.
    QList<QRect> Begin(QPoint cursor);
    QList<QRect> MouseMove(QPoint at);
    QList<QRect> MouseDown(QPoint at);

    // True once the second press delivered the picture.
    bool Done() const { return done_; }
    // The marked pixels, free of marks; null when the region has no width or height.
    const QImage& Picture() const { return picture_; }
    // The frozen screen with the marks currently drawn on it.
    const QImage& Frozen() const { return frozen_; }

    QPoint AnchorPoint;
    QPoint CornerPoint;
    QPoint EndPoint;
    QPoint CrosshairPoint{-1, -1};
    bool CrosshairOn = false;
    bool Dragging = false;

private:
    QList<QRect> Follow(QPoint at);

    QImage frozen_;
    QImage picture_;
    bool done_ = false;
};
