#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

// Waits in an event loop of its own until `ready` holds, as the program's own loop would run
// a window's page calls; QTest::qWaitFor's processing does not let a page answer a call made
// from inside it. False after `timeoutMs`.
inline bool WaitInLoop(const std::function<bool()>& ready, int timeoutMs = 60000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ready();
}
