#pragma once

#include "dom/Channel.h"
#include "platform/DevToolsPage.h"

#include <memory>

// The document bridge's road into a mail page of a browser, over the DevTools protocol. The
// bridge's world is the page's isolated world of the program.
class DevToolsChannel : public dom::Channel {
public:
    explicit DevToolsChannel(std::shared_ptr<platform::DevToolsPage> page)
        : page_(std::move(page)) {}

    void Evaluate(dom::World world, const QString& script,
                  std::function<void(const dom::Reply&)> done) override;

    platform::DevToolsPage& Page() const { return *page_; }

private:
    std::shared_ptr<platform::DevToolsPage> page_;
};
