#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <functional>

// Moves the pointer back and forth over the browser's page, as a mouse would, until `done`
// (the toolbar knows the client) or a minute has passed; returns `done()`.
inline bool MovePointerOverPageUntil(const std::function<bool()>& done) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const QDeadlineTimer deadline(60000);
    for (int step = 0; !done() && !deadline.hasExpired(); ++step) {
        XTestFakeMotionEvent(display, -1, 400 + step % 2 * 10, 300, CurrentTime);
        XFlush(display);
        QTest::qWait(200);
    }
    XCloseDisplay(display);
    return done();
}
