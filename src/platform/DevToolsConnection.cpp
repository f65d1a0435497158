/*
 * Keeps one DevTools WebSocket per port in a process-wide map and runs JSON commands over it. To
 * reuses, waits on or replaces the map's entry. Send numbers each command and parks its callback
 * in pending_ under that id. Receive matches each reply by id and emits every message that has no
 * id as an event. FailAll empties pending_ with an error when the socket closes or the object is
 * destroyed, so each parked callback runs once; Call and CallAll block in an event wait until
 * their callbacks have run or the time is up.
 */
#include "DevToolsConnection.h"

#include "EventWait.h"

#include <QJsonDocument>
#include <QUrl>
#include <QWebSocket>
#include <map>

namespace platform {

namespace {

// Keyed by port alone: an entry found for another browser path on the same port is replaced.
std::map<quint16, std::shared_ptr<DevToolsConnection>>& Connections() {
    static std::map<quint16, std::shared_ptr<DevToolsConnection>> connections;
    return connections;
}

} // namespace

std::shared_ptr<DevToolsConnection> DevToolsConnection::To(const DevToolsEndpoint& endpoint,
                                                           int timeoutMs) {
    auto& connections = Connections();
    auto found = connections.find(endpoint.port);
    // An empty browser path counts as the same browser. An entry still connecting is waited on; if
    // it is open, it is returned. If it is still connecting after that, null is returned and the
    // entry kept, so the next call waits on it again instead of opening a second connection. An
    // entry that is closed, or belongs to another browser, is erased.
    if (found != connections.end()) {
        DevToolsConnection& known = *found->second;
        const bool same =
            endpoint.browserPath.isEmpty() || known.endpoint_.browserPath == endpoint.browserPath;
        // A browser may hold a new connection until its user allows it: wait for that one
        // again rather than ask anew.
        if (same && known.socket_->state() == QAbstractSocket::ConnectingState)
            known.WaitOpen(timeoutMs);
        if (same && known.IsOpen())
            return found->second;
        if (same && known.socket_->state() == QAbstractSocket::ConnectingState)
            return nullptr;
        connections.erase(found);
    }
    DevToolsEndpoint target = endpoint;
    if (target.browserPath.isEmpty())
        target.browserPath = AskBrowserPath(target, timeoutMs);
    if (target.browserPath.isEmpty())
        return nullptr;
    // The constructor is private, so the shared pointer is made from a plain new.
    std::shared_ptr<DevToolsConnection> connection(new DevToolsConnection(target));
    // The entry is stored before the open, so a connection that is still waiting for the user's
    // approval when the time runs out is found by the next call.
    connections[endpoint.port] = connection;
    connection->Open(timeoutMs);
    return connection->IsOpen() ? connection : nullptr;
}

DevToolsConnection::DevToolsConnection(const DevToolsEndpoint& endpoint)
    // No origin: the browser refuses WebSocket clients that send one it does not know.
    : endpoint_(endpoint),
      socket_(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)) {
    connect(socket_, &QWebSocket::textMessageReceived, this, &DevToolsConnection::Receive);
    // Callbacks still waiting get an error before Closed goes out.
    connect(socket_, &QWebSocket::disconnected, this, [this] {
        FailAll(QStringLiteral("The browser closed its DevTools connection"));
        Q_EMIT Closed();
    });
}

DevToolsConnection::~DevToolsConnection() {
    // The handlers are cut first, so that abort below does not run the disconnected handler and
    // emit Closed from the destructor.
    socket_->disconnect(this);
    FailAll(QStringLiteral("The DevTools connection was closed"));
    socket_->abort();
}

bool DevToolsConnection::IsOpen() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void DevToolsConnection::Open(int timeoutMs) {
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(endpoint_.host);
    url.setPort(endpoint_.port);
    url.setPath(QString::fromUtf8(endpoint_.browserPath));
    socket_->open(url);
    WaitOpen(timeoutMs);
}

void DevToolsConnection::WaitOpen(int timeoutMs) {
    // Waiting is over once the socket is connected or has fallen back to unconnected, which is how
    // a failed open ends; every state in between keeps it waiting.
    const auto opened = [this] {
        return socket_->state() == QAbstractSocket::ConnectedState ||
               socket_->state() == QAbstractSocket::UnconnectedState;
    };
    if (opened())
        return;
    // Shared, because the watcher lambda holds it too.
    auto wait = std::make_shared<EventWait>();
    const QMetaObject::Connection watch =
        connect(socket_, &QWebSocket::stateChanged, this, [wait, opened] {
            if (opened())
                wait->Finish();
        });
    wait->Wait(timeoutMs);
    disconnect(watch);
}

void DevToolsConnection::Send(const QString& method, const QJsonObject& params,
                              const QString& sessionId,
                              std::function<void(const DevToolsReply&)> done) {
    if (!IsOpen()) {
        // On a closed connection, `done` runs at once, inside this call.
        done(DevToolsReply{false, {}, QStringLiteral("The DevTools connection is closed")});
        return;
    }
    // Ids start at 1 and rise by one per command, which lets Receive match each reply to its
    // callback.
    const int id = nextId_++;
    QJsonObject message{{QLatin1String("id"), id},
                        {QLatin1String("method"), method},
                        {QLatin1String("params"), params}};
    if (!sessionId.isEmpty())
        message.insert(QLatin1String("sessionId"), sessionId);
    pending_.insert(id, std::move(done));
    socket_->sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

DevToolsReply DevToolsConnection::Call(const QString& method, const QJsonObject& params,
                                       const QString& sessionId, int timeoutMs) {
    // Call is CallAll with one command; the list always holds one reply per command, so first()
    // exists.
    return CallAll({Command{method, params, sessionId}}, timeoutMs).first();
}

QList<DevToolsReply> DevToolsConnection::CallAll(const QList<Command>& commands, int timeoutMs) {
    struct Answers {
        QList<DevToolsReply> replies;
        qsizetype missing = 0;
        EventWait wait;
    };
    // Shared with the parked callbacks, so replies that come after this returns still write into
    // live memory.
    auto answers = std::make_shared<Answers>();
    // With three commands, missing starts at 3. Each callback fills its own slot and counts down,
    // and the third one brings it to 0 and ends the wait. A slot never answered keeps the preset
    // timeout error.
    answers->missing = commands.size();
    for (qsizetype i = 0; i < commands.size(); ++i)
        answers->replies.append(
            DevToolsReply{false, {}, QStringLiteral("The browser did not answer in time")});
    for (qsizetype i = 0; i < commands.size(); ++i)
        Send(commands[i].method, commands[i].params, commands[i].sessionId,
             [answers, i](const DevToolsReply& reply) {
                 answers->replies[i] = reply;
                 if (--answers->missing == 0)
                     answers->wait.Finish();
             });
    // A closed connection answers every Send at once, so missing may already be 0 here, and then
    // there is no wait.
    if (answers->missing > 0)
        answers->wait.Wait(timeoutMs);
    // Answers that come later change nothing the caller sees.
    QList<DevToolsReply> replies = answers->replies;
    return replies;
}

void DevToolsConnection::Receive(const QString& text) {
    // Text that is not a JSON object gives an empty object, which has no id and so goes out as an
    // event with an empty method.
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString session = message.value(QLatin1String("sessionId")).toString();
    if (!message.contains(QLatin1String("id"))) {
        Q_EMIT Event(message.value(QLatin1String("method")).toString(),
                     message.value(QLatin1String("params")).toObject(), session);
        return;
    }
    // take removes the callback, so a second reply with the same id finds nothing; an unknown id
    // gives an empty function.
    const auto done = pending_.take(message.value(QLatin1String("id")).toInt());
    if (!done)
        return; // the caller stopped waiting long ago
    // A DevTools error is an object; its message text becomes the reply's error.
    if (message.contains(QLatin1String("error")))
        done(DevToolsReply{false,
                           {},
                           message.value(QLatin1String("error"))
                               .toObject()
                               .value(QLatin1String("message"))
                               .toString()});
    else
        done(DevToolsReply{true, message.value(QLatin1String("result")).toObject(), {}});
}

void DevToolsConnection::FailAll(const QString& reason) {
    // pending_ is emptied before any callback runs, so a command a callback sends is kept in the
    // new set rather than in the one being walked.
    const auto pending = std::exchange(pending_, {});
    for (const auto& done : pending)
        done(DevToolsReply{false, {}, reason});
}

} // namespace platform
