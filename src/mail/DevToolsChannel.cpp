#include "DevToolsChannel.h"

void DevToolsChannel::Evaluate(dom::World world, const QString& script,
                               std::function<void(const dom::Reply&)> done) {
    page_->Evaluate(
        world == dom::World::Bridge, script,
        [done](const platform::ScriptReply& reply) {
            done(dom::Reply{reply.ok, reply.value, reply.error});
        },
        platform::ScriptOptions{frameId_});
}
