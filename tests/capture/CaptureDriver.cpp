/*
 * Test helpers that send X input through XTest, and a driver that replays scripted input once the
 * capture window is on screen. The constructor starts a 20 ms timer on the calling thread to look
 * for the capture window, and a player thread that waits for the ready flag. The calling thread
 * must therefore keep running events, as the capture does, or the timer never fires. The
 * destructor raises the stop flag and joins the player.
 */
#include "CaptureDriver.h"

#include "capture/uCatchScreenShow.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <chrono>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Ready means a capture form is visible, has a nonzero State and has an exposed native window, so
// input is not sent before the frozen screen can take it.
bool CaptureWindowUp() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TCatchScreenShowForm*>(w);
        if (form && form->isVisible() && form->State() && form->windowHandle() &&
            form->windowHandle()->isExposed())
            return true;
    }
    return false;
}

void MovePointer(QPoint at) {
    // Each helper opens its own display connection and waits with QTest::qWait, which processes
    // this thread's events meanwhile.
    Display* display = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XCloseDisplay(display);
    QTest::qWait(200);
}

void ClickAt(QPoint at) {
    Display* display = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XFlush(display);
    QTest::qWait(100);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    QTest::qWait(50);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XCloseDisplay(display);
}

CaptureDriver::CaptureDriver(QList<InputStep> steps) : steps_(std::move(steps)) {
    watch_.setInterval(20);
    QObject::connect(&watch_, &QTimer::timeout, &watch_, [this] {
        if (CaptureWindowUp()) {
            ready_ = true;
            watch_.stop();
        }
    });
    watch_.start();
    player_ = std::thread([this] { Play(); });
}

CaptureDriver::~CaptureDriver() {
    stop_ = true;
    player_.join();
}

void CaptureDriver::Play() {
    using namespace std::chrono_literals;
    // Waits up to 3000 × 10 ms = 30 s for the window; if it never shows or the driver is being
    // destroyed, no input is sent.
    for (int i = 0; i < 3000 && !ready_ && !stop_; ++i)
        std::this_thread::sleep_for(10ms);
    if (!ready_)
        return;
    Display* display = XOpenDisplay(nullptr);
    for (const InputStep& step : steps_) {
        // Steps are 80 ms apart. A press first flushes the move and waits 40 ms, so the button
        // event lands at the new position.
        std::this_thread::sleep_for(80ms);
        if (step.kind == InputStep::Escape) {
            const KeyCode key = XKeysymToKeycode(display, XK_Escape);
            XTestFakeKeyEvent(display, key, True, CurrentTime);
            XTestFakeKeyEvent(display, key, False, CurrentTime);
        } else {
            XTestFakeMotionEvent(display, -1, step.x, step.y, CurrentTime);
            if (step.kind == InputStep::Press) {
                XFlush(display);
                std::this_thread::sleep_for(40ms);
                XTestFakeButtonEvent(display, step.button, True, CurrentTime);
                XTestFakeButtonEvent(display, step.button, False, CurrentTime);
            }
        }
        XFlush(display);
    }
    XCloseDisplay(display);
}
