/*
 * Draws crosshairs and rubber bands by flipping the colour bits of 32-bit pixels in place. Each
 * mark is split into rectangles that never overlap, so every pixel is inverted exactly once, and
 * drawing the mark again restores it. Each rectangle is clipped to the image, and empty ones are
 * left out of the returned list.
 */
#include "RegionMarks.h"

#include <QtGlobal>

namespace {

// XOR with this mask flips red, green and blue and leaves the top byte, the alpha of ARGB32,
// unchanged.
constexpr QRgb ColourBits = 0x00ffffff;

// Inverts the pixels of `rect` clipped to the image; returns the clipped rectangle.
QRect InvertRect(QImage& image, const QRect& rect) {
    // A rectangle wholly outside the image clips to an empty one, so the loops do not run.
    const QRect clipped = rect & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Reading a scan line as QRgb values is only valid for 32-bit formats, hence the depth
        // assertions in the callers.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            line[x] ^= ColourBits;
    }
    return clipped;
}

void Add(QList<QRect>& changed, const QRect& rect) {
    if (!rect.isEmpty())
        changed.append(rect);
}

} // namespace

QList<QRect> InvertCrosshair(QImage& image, QPoint at) {
    Q_ASSERT(image.depth() == 32);
    QList<QRect> changed;
    Add(changed, InvertRect(image, QRect(at.x(), 0, 1, image.height())));
    // The row leaves out the pixel the column already inverted.
    Add(changed, InvertRect(image, QRect(0, at.y(), at.x(), 1)));
    // For at = (5,3) on a 10-wide image, the column covers x = 5, the left row part x = 0..4 and
    // this part x = 6..9 (width 10-5-1 = 4).
    Add(changed, InvertRect(image, QRect(at.x() + 1, at.y(), image.width() - at.x() - 1, 1)));
    return changed;
}

QRect RegionBetween(QPoint a, QPoint b) {
    const int left = qMin(a.x(), b.x());
    const int top = qMin(a.y(), b.y());
    // For a = (10,20) and b = (4,25) the result is left 4, top 20, width 6 and height 5: columns
    // 4..9 and rows 20..24, so column 10 and row 25 are outside.
    return QRect(left, top, qMax(a.x(), b.x()) - left, qMax(a.y(), b.y()) - top);
}

QList<QRect> InvertBand(QImage& image, QPoint a, QPoint c) {
    Q_ASSERT(image.depth() == 32);
    QList<QRect> changed;
    const QRect region = RegionBetween(a, c);
    if (region.isEmpty())
        return changed;
    // A region one row high gets only its top row. Two rows high gives both rows but inner = 0, so
    // no side columns. The right column is skipped at width 1 because it would be the left one
    // again.
    const int inner = region.height() - 2; // rows between the top and the bottom edge
    Add(changed, InvertRect(image, QRect(region.left(), region.top(), region.width(), 1)));
    if (region.height() > 1)
        Add(changed, InvertRect(image, QRect(region.left(), region.bottom(), region.width(), 1)));
    if (inner > 0) {
        Add(changed, InvertRect(image, QRect(region.left(), region.top() + 1, 1, inner)));
        if (region.width() > 1)
            Add(changed, InvertRect(image, QRect(region.right(), region.top() + 1, 1, inner)));
    }
    return changed;
}
