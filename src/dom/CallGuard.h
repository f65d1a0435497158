#pragma once

#include <QObject>
#include <functional>

namespace dom {

// Calls into pages are synchronous for the caller, so events keep flowing while one waits.
// Work that arrives meanwhile (a hook notice, a timer, a browser's command) must not run
// inside the waiting call: it is deferred with RunWhenIdle and runs once no call is waiting.

// True while a call into a page is waiting for its answer (or while a browser is deciding
// on a navigation, when no call may be made at all).
bool InPageCall();

// Runs `work` from the event loop as soon as no page call is waiting, in the order queued.
// Dropped when `context` is destroyed before then.
void RunWhenIdle(QObject* context, std::function<void()> work);

// Marks the span of one page call. A second call while one is marked (or while a decision
// is being made) raises AutomationError instead of running inside the first.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

// Marks a span inside an engine callback (a navigation decision), where no page call may start.
class NoCallScope {
public:
    NoCallScope();
    ~NoCallScope();
    NoCallScope(const NoCallScope&) = delete;
    NoCallScope& operator=(const NoCallScope&) = delete;
};

} // namespace dom
