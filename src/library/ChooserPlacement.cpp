/*
 * Example: a saved (-10, 20, 0, 300) gives (0, 20, 588, 460); one missing side resets both sides.
 */
#include "ChooserPlacement.h"

#include <QtGlobal>

QRect RestoredChooserRect(const QRect& saved) {
    const bool sized = saved.width() > 0 && saved.height() > 0;
    return {qMax(saved.x(), 0), qMax(saved.y(), 0),
            sized ? saved.width() : ChooserDesignedSize.width(),
            sized ? saved.height() : ChooserDesignedSize.height()};
}
