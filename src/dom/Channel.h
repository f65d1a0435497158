#pragma once

#include "platform/ScriptReply.h"

#include <QString>
#include <functional>

namespace dom {

// Where a script runs: the bridge's own isolated world, which the page's scripts cannot
// reach, or the page's world, where the page's own functions live.
enum class World { Bridge, Page };

// The answer to one script: its value converted to JSON, or why there is none.
using Reply = platform::ScriptReply;

// The road into one live page. A channel only carries scripts and answers; what the scripts
// say is the bridge's business, so another engine plugs in by implementing this alone.
class Channel {
public:
    virtual ~Channel() = default;

    // Runs `script` in `world` of the page's current document and hands the value of its
    // last expression to `done`, later, on the user-interface thread. When the page is gone
    // or the engine fails, `done` gets a Reply with ok false and the reason (it may be called
    // at once). A script that throws yields a null value. `done` is called at most once.
    virtual void Evaluate(World world, const QString& script,
                          std::function<void(const Reply&)> done) = 0;
};

} // namespace dom
