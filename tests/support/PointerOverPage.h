#pragma once

#include "app/UFormaddin.h"

#include <QDeadlineTimer>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// Moves the pointer over the browser's page (at 400, 300) as a mouse would, until the toolbar
// knows the mail client or a minute has passed. True when it knows it.
inline bool MoveUntilClientKnown(const TFormaddin& toolbar) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const QDeadlineTimer deadline(60000);
    for (int step = 0; !toolbar.Tracker->ClientKnown && !deadline.hasExpired(); ++step) {
        XTestFakeMotionEvent(display, -1, 400 + step % 2 * 10, 300, CurrentTime);
        XFlush(display);
        QTest::qWait(200);
    }
    XCloseDisplay(display);
    return toolbar.Tracker->ClientKnown;
}
