/*
 * Implements EventWait's blocking wait as a nested event loop that Finish or a single-shot timer
 * quits, plus a helper that turns a deadline into a positive millisecond budget.
 */
#include "EventWait.h"

#include <QTimer>
#include <algorithm>

namespace platform {

bool EventWait::Wait(int timeoutMs) {
    if (finished_)
        return true;
    QEventLoop loop;
    loop_ = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    loop_ = nullptr;
    return finished_;
}

int Remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
}

} // namespace platform
