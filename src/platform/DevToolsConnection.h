#pragma once

#include "DevToolsEndpoint.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWebSocket;

namespace platform {

// The answer to one DevTools command: its result, or the reason there is none.
struct DevToolsReply {
    bool ok = false;
    QJsonObject result;
    QString error;
};

// One long-lived DevTools connection to a browser on loopback (a browser may ask its user to
// allow each new connection, so there is one per browser for the whole run). Commands for a
// page go through the same connection with the page's flat session id.
class DevToolsConnection : public QObject {
    Q_OBJECT
public:
    // The open connection to the browser at `endpoint`, opened (and its WebSocket path
    // asked for) when there is none yet, waiting at most `timeoutMs`; null when it fails.
    static std::shared_ptr<DevToolsConnection> To(const DevToolsEndpoint& endpoint, int timeoutMs);

    ~DevToolsConnection() override;

    bool IsOpen() const;

    // Sends a command; `done` runs later on this thread with the reply, or with an error when
    // the connection closes first. It is called exactly once.
    void Send(const QString& method, const QJsonObject& params, const QString& sessionId,
              std::function<void(const DevToolsReply&)> done);

    // Sends a command and waits for its reply, at most `timeoutMs`; events are processed
    // meanwhile.
    DevToolsReply Call(const QString& method, const QJsonObject& params, const QString& sessionId,
                       int timeoutMs);

    struct Command {
        QString method;
        QJsonObject params;
        QString sessionId;
    };
    // Sends all commands at once and waits for all replies (one round trip), at most
    // `timeoutMs`; a reply still missing then is an error.
    QList<DevToolsReply> CallAll(const QList<Command>& commands, int timeoutMs);

Q_SIGNALS:
    // A DevTools event, with the session it belongs to (empty for the browser's own).
    void Event(const QString& method, const QJsonObject& params, const QString& sessionId);
    void Closed();

private:
    explicit DevToolsConnection(const DevToolsEndpoint& endpoint);
    void Open(int timeoutMs);
    void WaitOpen(int timeoutMs);
    void Receive(const QString& message);
    void FailAll(const QString& reason);

    DevToolsEndpoint endpoint_;
    QWebSocket* socket_;
    int nextId_ = 1;
    QHash<int, std::function<void(const DevToolsReply&)>> pending_;
};

} // namespace platform
