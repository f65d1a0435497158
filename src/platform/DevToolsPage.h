#pragma once

#include "DevToolsConnection.h"
#include "ScriptReply.h"

#include <QJsonValue>
#include <QObject>
#include <QRect>
#include <memory>

namespace platform {

// One tab of a browser, attached over the browser's DevTools connection with a flat session.
// Scripts run either in a world of the program's own (isolated from the page's scripts,
// sharing only the DOM) or in the page's main world. Only Target, Browser, Page and Runtime
// commands are used: nothing that watches the page's traffic or storage.
class DevToolsPage : public QObject {
    Q_OBJECT
public:
    // The tab shown in the browser window with `bounds` (device-independent pixels, as the
    // browser reports its windows) and `windowTitle`: of the tabs in a window with those
    // bounds, the one whose document is visible; several such tabs are told apart by the
    // window's title, which carries the shown tab's. Null when none is found within `timeoutMs`.
    static std::shared_ptr<DevToolsPage> ShownIn(const std::shared_ptr<DevToolsConnection>& browser,
                                                 const QRect& bounds, const QString& windowTitle,
                                                 int timeoutMs);

    ~DevToolsPage() override;

    QString TargetId() const { return targetId_; }
    bool IsAttached() const { return !sessionId_.isEmpty(); }

    // Runs `script` in the page's current document; `done` gets its value later on this thread
    // (a script that throws gives null), exactly once.
    void Evaluate(bool isolated, const QString& script,
                  std::function<void(const ScriptReply&)> done);
    // The same, waiting at most `timeoutMs` for the answer.
    ScriptReply EvaluateNow(bool isolated, const QString& script, int timeoutMs);

private:
    DevToolsPage(std::shared_ptr<DevToolsConnection> browser, QString targetId, QString sessionId);
    void EvaluateIn(int context, bool retry, const QString& script,
                    std::function<void(const ScriptReply&)> done);
    void WithWorld(std::function<void(int context, const QString& error)> then);

    std::shared_ptr<DevToolsConnection> browser_;
    QString targetId_;
    QString sessionId_;
    int world_ = 0; // the isolated world's execution context; 0 until made
};

} // namespace platform
