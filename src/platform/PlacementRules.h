#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The frame's top-left that centres it in `area`; a frame larger than the area starts at
// the area's top-left, so its caption stays reachable.
QPoint CentredIn(const QRect& area, const QSize& frame);

// Whether a dialog's restored place `placed` (its client area) is kept: it lies whole on one
// of the `screens` (their available areas), and neither it nor the caption above it covers
// the toolbar's frame `toolbar` (an empty rectangle where there is no toolbar).
bool RestoredPlaceKept(const QRect& placed, const QRect& toolbar, const QList<QRect>& screens);

} // namespace platform
