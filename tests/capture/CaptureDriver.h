#pragma once

// Drives a capture on the real X server as a user's mouse and keyboard would, from a thread
// of its own while the program's thread runs the capture.

#include <QList>
#include <QPoint>
#include <QTimer>
#include <atomic>
#include <thread>

// One input step: a move to a screen point in device pixels, a press and release of a
// button there, or the Escape key.
struct InputStep {
    enum Kind { Move, Press, Escape } kind;
    int x = 0;
    int y = 0;
    unsigned button = 1;
};

// True while a capture window shows the frozen screen.
bool CaptureWindowUp();

// The pointer moved to a screen point, and a left click there; both wait on this thread's
// events meanwhile.
void MovePointer(QPoint at);
void ClickAt(QPoint at);

// Plays `steps` once a capture window is up. Construct it, then run the capture on this
// thread; the destructor waits for the player.
class CaptureDriver {
public:
    explicit CaptureDriver(QList<InputStep> steps);
    ~CaptureDriver();

private:
    void Play();

    QList<InputStep> steps_;
    QTimer watch_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    std::thread player_;
};
