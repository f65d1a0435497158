/*
 * Geometry rules for dialogs: centring a frame in an area, and judging whether a restored client
 * area may stay.
 */
#include "PlacementRules.h"

namespace platform {

namespace {
// Room for a window manager's caption above the client area.
constexpr int CaptionAllowance = 32;
} // namespace

QPoint CentredIn(const QRect& area, const QSize& frame) {
    // Area 0,0 1000x800 and frame 400x300 give (300, 250); a frame 1200 wide gets x 0 through
    // qMax.
    return {area.left() + qMax(0, (area.width() - frame.width()) / 2),
            area.top() + qMax(0, (area.height() - frame.height()) / 2)};
}

bool RestoredPlaceKept(const QRect& placed, const QRect& toolbar, const QList<QRect>& screens) {
    if (placed.isEmpty())
        return false;
    // The rectangle is stretched upward by the caption allowance, so a caption alone lying over
    // the toolbar rejects the place.
    if (!toolbar.isEmpty() && placed.adjusted(0, -CaptionAllowance, 0, 0).intersects(toolbar))
        return false;
    for (const QRect& screen : screens) {
        if (screen.contains(placed))
            return true;
    }
    return false;
}

} // namespace platform
