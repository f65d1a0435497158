#include "CallGuard.h"
#include "AutomationError.h"

#include <QPointer>
#include <QTimer>
#include <deque>

namespace dom {

namespace {

int Depth = 0;  // page calls waiting
int Closed = 0; // engine callbacks running

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> work;
};
std::deque<Deferred> Queue;
bool RunnerPosted = false;

void PostRunner();

// One piece of work per turn of the event loop: a piece that fails (its exception goes to the
// general error report) leaves the rest queued, and a piece that starts a page call of its
// own makes the rest wait for that call.
void RunQueued() {
    RunnerPosted = false;
    if (InPageCall() || Queue.empty())
        return;
    Deferred next = std::move(Queue.front());
    Queue.pop_front();
    PostRunner();
    if (next.context)
        next.work();
}

void PostRunner() {
    if (RunnerPosted || Queue.empty() || InPageCall())
        return;
    RunnerPosted = true;
    QTimer::singleShot(0, &RunQueued);
}

} // namespace

bool InPageCall() {
    return Depth > 0 || Closed > 0;
}

void RunWhenIdle(QObject* context, std::function<void()> work) {
    Queue.push_back({context, std::move(work)});
    PostRunner();
}

CallScope::CallScope() {
    if (Closed > 0)
        throw AutomationError(
            QStringLiteral("No call into a page can be made while a navigation is decided"));
    if (Depth > 0)
        throw AutomationError(
            QStringLiteral("A call into a page is still waiting; this one cannot run inside it"));
    ++Depth;
}

CallScope::~CallScope() {
    --Depth;
    PostRunner();
}

NoCallScope::NoCallScope() {
    ++Closed;
}

NoCallScope::~NoCallScope() {
    --Closed;
    PostRunner();
}

} // namespace dom
