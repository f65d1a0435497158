#pragma once

#include "dom/Channel.h"
#include "platform/DevToolsPage.h"

#include <memory>

// The document bridge's road into a mail page of a browser, over the DevTools protocol: into
// the tab's top document or into one of its frames (`frameId`). The bridge's world is the
// program's isolated world there.
class DevToolsChannel : public dom::Channel {
public:
    explicit DevToolsChannel(std::shared_ptr<platform::DevToolsPage> page,
                             QString frameId = QString())
        : page_(std::move(page)), frameId_(std::move(frameId)) {}

    void Evaluate(dom::World world, const QString& script,
                  std::function<void(const dom::Reply&)> done) override;

    platform::DevToolsPage& Page() const { return *page_; }

private:
    std::shared_ptr<platform::DevToolsPage> page_;
    QString frameId_;
};
