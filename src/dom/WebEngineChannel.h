#pragma once

#include "Channel.h"

#include <QPointer>
#include <map>
#include <memory>

class QWebEnginePage;

namespace dom {

// The channel into a page of the program's own windows. The bridge's world is the engine's
// application world, separate from the page's main world.
class WebEngineChannel : public Channel {
public:
    explicit WebEngineChannel(QWebEnginePage* page);

    void Evaluate(World world, const QString& script,
                  std::function<void(const Reply&)> done) override;

private:
    // Calls still waiting, failed at once when the page goes away or its renderer dies (the
    // engine never answers them then).
    using Pending = std::map<quint64, std::function<void(const Reply&)>>;

    QPointer<QWebEnginePage> page_;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    quint64 nextCall_ = 0;
};

} // namespace dom
