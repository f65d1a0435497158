#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

// The marks drawn onto the frozen screen while the user marks a region. A mark inverts each
// of its pixels once, so drawing the same mark again restores the image exactly; nothing
// else ever erases a mark. Pixels outside the image are skipped. The image is 32-bit
// (QImage::Format_RGB32 or ARGB32). Each function returns the rectangles it changed.

// The crosshair at `at`: the whole column at.x() and the whole row at.y().
QList<QRect> InvertCrosshair(QImage& image, QPoint at);

// The region two corners mark: the left and top edges are the smaller coordinates, the
// right and bottom edges the larger ones, and the right column and bottom row are outside.
QRect RegionBetween(QPoint a, QPoint b);

// The rubber band between corners `a` and `c`: the outermost pixels of RegionBetween(a, c).
// An empty region has no band.
QList<QRect> InvertBand(QImage& image, QPoint a, QPoint c);
