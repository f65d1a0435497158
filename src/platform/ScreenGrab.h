#pragma once

#include <QImage>
#include <QRect>

namespace platform {

// The pixels of `area` of the root window (device pixels), copied by the X server into
// memory shared with us: one request, no pixels through the socket. A 32-bit image
// (QImage::Format_RGB32); null when the server or its pixel layout does not allow it.
QImage GrabRootShared(const QRect& area);

} // namespace platform
