#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>

namespace platform {

// A synchronous wait for an answer that arrives through the event loop: events (but no
// clicks or keys) are processed until Finish() is called or the time is up. Shared with the
// callbacks that finish it, which may also run after the wait has given up.
class EventWait {
public:
    void Finish() {
        finished_ = true;
        if (loop_)
            loop_->quit();
    }
    bool Finished() const { return finished_; }
    // True when finished in time.
    bool Wait(int timeoutMs);

private:
    bool finished_ = false;
    QPointer<QEventLoop> loop_;
};

// What is left of `deadline` in milliseconds for the next wait; at least 1.
int Remaining(const QDeadlineTimer& deadline);

} // namespace platform
