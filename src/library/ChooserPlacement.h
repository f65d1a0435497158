#pragma once

#include <QRect>

// The designed client area of both choosers.
inline constexpr QSize ChooserDesignedSize{588, 460};

// A chooser's window from its saved placement: a negative x or y becomes 0, and a missing
// (0) or negative width or height gives the designed size, not a window nobody can see.
QRect RestoredChooserRect(const QRect& saved);
