#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace platform {

// Where a browser's DevTools server listens: always on loopback.
struct DevToolsEndpoint {
    QString host = QStringLiteral("127.0.0.1"); // or "::1"
    quint16 port = 0;
    // The browser's WebSocket path ("/devtools/browser/<id>"), empty until asked for.
    QByteArray browserPath;

    bool operator==(const DevToolsEndpoint& other) const {
        return host == other.host && port == other.port && browserPath == other.browserPath;
    }
};

// Sockets in LISTEN state on 127.0.0.1 or ::1 in a /proc/net/tcp or tcp6 table whose inode is
// one of `inodes`, as endpoints without a WebSocket path.
QList<DevToolsEndpoint> LoopbackListeners(const QByteArray& table, const QSet<quint64>& inodes);

// The DevTools endpoint of the browser process `pid`, found from the loopback sockets the
// process itself listens on; DevToolsActivePort in its profile and its command line pick
// among several and give the WebSocket path. Only for a process of the same user in the same
// network namespace as ours.
std::optional<DevToolsEndpoint> FindDevToolsEndpoint(qint64 pid);

// Asks the server at `endpoint` for its browser WebSocket path (/json/version), waiting at
// most `timeoutMs`; empty when it does not answer as a DevTools server.
QByteArray AskBrowserPath(const DevToolsEndpoint& endpoint, int timeoutMs);

} // namespace platform
