#include "WebBrowser.h"
#include "CallGuard.h"
#include "EngineStart.h"
#include "WebEngineChannel.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace dom {

namespace {

class BrowserPage : public QWebEnginePage {
public:
    BrowserPage(std::function<bool(const QUrl&)> decide, QObject* parent)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent), decide_(std::move(decide)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return decide_(url);
    }

private:
    std::function<bool(const QUrl&)> decide_;
};

QWebEnginePage* MakePage(WebBrowser* browser, std::function<bool(const QUrl&)> decide) {
    StartEngine();
    auto* page = new BrowserPage(std::move(decide), browser);
    browser->setPage(page);
    return page;
}

// The address as near to what the page wrote as the engine allows: the engine escapes braces
// and the like, which read back as written; "%25", "%2F" and "%23" stay escaped, since
// decoding them would change what the address says.
QString Reported(const QUrl& url) {
    return url.toString(QUrl::DecodeReserved);
}

} // namespace

WebBrowser::WebBrowser(QWidget* parent)
    : QWebEngineView(parent), document_(std::make_shared<WebEngineChannel>(MakePage(
                                  this, [this](const QUrl& url) { return BeforeNavigate(url); }))) {
    connect(page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        const QString url = Reported(page()->url());
        RunWhenIdle(this, [this, url] {
            if (OnDocumentComplete)
                OnDocumentComplete(url);
        });
    });
}

void WebBrowser::Navigate(const QString& target) {
    page()->load(target.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(target)
                                                     : QUrl(target, QUrl::TolerantMode));
}

bool WebBrowser::BeforeNavigate(const QUrl& url) {
    if (!OnBeforeNavigate)
        return true;
    Decision decision;
    try {
        // The engine waits for this answer: no page call may start from here.
        const NoCallScope noCalls;
        decision = OnBeforeNavigate(Reported(url));
    } catch (...) {
        // Nothing may be thrown through the engine: the failure is raised again from the event
        // loop, where the general error report takes it, and the page stays as it is.
        RunWhenIdle(this, [error = std::current_exception()] { std::rethrow_exception(error); });
        return false;
    }
    if (decision.command)
        RunWhenIdle(this, std::move(decision.command));
    return !decision.cancel;
}

} // namespace dom
