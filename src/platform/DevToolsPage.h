#pragma once

#include "DevToolsConnection.h"
#include "ScriptReply.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QPair>
#include <QRect>
#include <memory>

namespace platform {

// How a script runs: in which frame (empty: the tab's top document) and whether a promise it
// gives is waited for (its settled value is the answer).
struct ScriptOptions {
    QString frameId;
    bool awaitPromise = false;
    // The answer is the id of the remote object the script gives (held until released), not
    // its value.
    bool returnObject = false;
};

// One tab of a browser, attached over the browser's DevTools connection with a flat session.
// Scripts run either in a world of the program's own (isolated from the page's scripts,
// sharing only the DOM), one per frame, or in the page's main world. Commands beyond scripts
// are what a user does (Input), bringing the tab to the front and naming a frame element's
// frame (DOM.describeNode): nothing that watches the page's traffic or storage.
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
    // Frames other than the top one are reached in the program's world only.
    void Evaluate(bool isolated, const QString& script,
                  std::function<void(const ScriptReply&)> done, const ScriptOptions& options = {});
    // The same, waiting at most `timeoutMs` for the answer.
    ScriptReply EvaluateNow(bool isolated, const QString& script, int timeoutMs,
                            const ScriptOptions& options = {});

    // Commands of this tab's session, sent together; waits at most `timeoutMs` for all
    // answers (one round trip).
    QList<DevToolsReply> CallAll(const QList<QPair<QString, QJsonObject>>& commands, int timeoutMs);
    DevToolsReply Call(const QString& method, const QJsonObject& params, int timeoutMs) {
        return CallAll({{method, params}}, timeoutMs).first();
    }

private:
    DevToolsPage(std::shared_ptr<DevToolsConnection> browser, QString targetId, QString sessionId);
    void EvaluateIn(int context, bool retry, const QString& script,
                    std::function<void(const ScriptReply&)> done, const ScriptOptions& options);
    void WithWorld(const QString& frameId,
                   std::function<void(int context, const QString& error)> then);

    std::shared_ptr<DevToolsConnection> browser_;
    QString targetId_;
    QString sessionId_;
    // The isolated world's execution context in each frame (the top one under ""), once made.
    QHash<QString, int> worlds_;
};

} // namespace platform
