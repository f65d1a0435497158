/*
 * Runs each script in this channel's frame, in the isolated world only for Bridge.
 */
#include "DevToolsChannel.h"

void DevToolsChannel::Evaluate(dom::World world, const QString& script,
                               std::function<void(const dom::Reply&)> done) {
    page_->Evaluate(world == dom::World::Bridge, script, std::move(done),
                    platform::ScriptOptions{frameId_});
}
