/*
 * Runs scripts in a web engine page and passes each result to the caller's callback at most once.
 * Each Evaluate files its callback under a fresh call number in the shared pending map. The
 * engine's answer takes that callback out and calls it; the page's destruction or its renderer's
 * end fails every waiting call instead. The lambdas hold only a weak pointer to the map, so an
 * answer that arrives after the channel is gone does nothing.
 */
#include "WebEngineChannel.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

namespace dom {

namespace {

Reply Gone() {
    return {false, {}, QStringLiteral("The page is gone")};
}

} // namespace

WebEngineChannel::WebEngineChannel(QWebEnginePage* page) : page_(page) {
    const std::weak_ptr<Pending> pending = pending_;
    const auto failAll = [pending](const QString& reason) {
        if (const auto calls = pending.lock()) {
            Pending waiting;
            // The map is swapped out before the callbacks run, so a callback that starts a new
            // Evaluate adds to the emptied shared map and not to the one being walked.
            waiting.swap(*calls);
            for (auto& call : waiting)
                call.second({false, {}, reason});
        }
    };
    QObject::connect(page, &QObject::destroyed, [failAll] { failAll(Gone().error); });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated,
                     [failAll] { failAll(QStringLiteral("The page's renderer has ended")); });
}

void WebEngineChannel::Evaluate(World world, const QString& script,
                                std::function<void(const Reply&)> done) {
    if (!page_) {
        done(Gone());
        return;
    }
    const quint64 call = nextCall_++;
    pending_->emplace(call, std::move(done));
    const std::weak_ptr<Pending> pending = pending_;
    page_->runJavaScript(script,
                         world == World::Bridge ? QWebEngineScript::ApplicationWorld
                                                : QWebEngineScript::MainWorld,
                         [pending, call](const QVariant& value) {
                             const auto calls = pending.lock();
                             if (!calls)
                                 return;
                             // A call already failed by the page's end is no longer found here, so
                             // its callback is not called a second time.
                             const auto it = calls->find(call);
                             if (it == calls->end())
                                 return;
                             const auto reply = std::move(it->second);
                             calls->erase(it);
                             reply({true, QJsonValue::fromVariant(value), {}});
                         });
}

} // namespace dom
