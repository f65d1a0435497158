/*
 * Finds the DevTools server of a browser process by reading /proc. The process must belong to the
 * current user and share our network namespace. Its own socket inodes are then matched against its
 * TCP and TCP6 tables to find loopback listeners. FindDevToolsEndpoint picks one listener from the
 * profile's DevToolsActivePort file, then the --remote-debugging-port switch, then a sole
 * listener, in that order. AskBrowserPath is a separate step that asks a chosen endpoint over
 * plain HTTP for the browser's WebSocket path.
 */
#include "DevToolsEndpoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>
#include <unistd.h>

namespace platform {

namespace {

QByteArray ReadProcFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, so callers simply find no rows, arguments
    // or port lines.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "net:[inode]": which namespace a /proc/.../ns/ link names; empty when it cannot be read.
QByteArray NamespaceOf(const QString& link) {
    char target[64] = {};
    // readlink does not end the text with a zero byte; one byte is held back so target stays
    // zero-ended, and a longer link is cut at 63 bytes.
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target, sizeof target - 1);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

// The inodes of the sockets the process holds open ("socket:[12345]" links in fd/).
QSet<quint64> SocketInodes(qint64 pid) {
    QSet<quint64> inodes;
    const QString fdDir = QStringLiteral("/proc/%1/fd/").arg(pid);
    // System is needed to list links whose targets do not exist as files, as socket links are. The
    // "." and ".." entries fail readlink below and give an empty target.
    const QStringList fds = QDir(fdDir).entryList(QDir::AllEntries | QDir::System);
    for (const QString& fd : fds) {
        char link[64] = {};
        const ssize_t n =
            ::readlink(QFile::encodeName(fdDir + fd).constData(), link, sizeof link - 1);
        // A failed readlink returns -1, so the length is clamped to 0 and that entry gives an
        // empty target, which the prefix test skips.
        const QByteArray target(link, n > 0 ? static_cast<int>(n) : 0);
        // For "socket:[12345]", mid(8) drops "socket:[" and chopped(1) drops the closing bracket,
        // leaving 12345.
        if (target.startsWith("socket:[") && target.endsWith(']'))
            inodes.insert(target.mid(8).chopped(1).toULongLong());
    }
    return inodes;
}

// Only the "name=value" form is matched, in the NUL-split arguments, and the first match wins; a
// value given as the next argument is not found, and absence gives an empty string.
QString Switch(const QList<QByteArray>& args, const char* name) {
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& a : args)
        if (a.startsWith(prefix))
            return QString::fromLocal8Bit(a.mid(prefix.size()));
    return QString();
}

} // namespace

QList<DevToolsEndpoint> LoopbackListeners(const QByteArray& table, const QSet<quint64>& inodes) {
    QList<DevToolsEndpoint> listeners;
    const QList<QByteArray> lines = table.split('\n');
    for (int i = 1; i < lines.size(); ++i) { // the first line names the columns
        // Rows are split on single spaces after simplified() folds runs of blanks; rows with fewer
        // than ten fields, such as the empty piece after the last newline, are skipped, and 0A is
        // the LISTEN state.
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
        if (f.size() < 10 || f[3] != "0A" || !inodes.contains(f[9].toULongLong()))
            continue;
        // local_address is "ADDRESS:PORT" in hexadecimal, e.g. "0100007F:2406" gives address
        // 0100007F and port 0x2406 = 9222.
        const int colon = f[1].indexOf(':');
        const QByteArray address = f[1].left(colon);
        // Addresses are hexadecimal words in host order (little-endian here).
        QString host;
        if (address == "0100007F" || address == "0000000000000000FFFF00000100007F")
            host = QStringLiteral("127.0.0.1");
        else if (address == "00000000000000000000000001000000")
            host = QStringLiteral("::1");
        bool ok = false;
        const uint port = f[1].mid(colon + 1).toUInt(&ok, 16);
        // A port that fails to parse or is 0 is dropped, so every returned listener has a port
        // from 1 to 65535.
        if (!host.isEmpty() && ok && port > 0 && port <= 0xFFFF)
            listeners.append(DevToolsEndpoint{host, static_cast<quint16>(port), QByteArray()});
    }
    return listeners;
}

std::optional<DevToolsEndpoint> FindDevToolsEndpoint(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    const QFileInfo procInfo(proc);
    // The process's /proc directory is owned by the process's user, so this limits the search to
    // our own processes; a vanished process fails the exists test.
    if (!procInfo.exists() || procInfo.ownerId() != ::getuid())
        return std::nullopt;
    // Its loopback is ours only in our network namespace: in another one, the same port on
    // our loopback may be another user's server.
    const QByteArray netns = NamespaceOf(proc + QStringLiteral("/ns/net"));
    // An unreadable namespace link gives an empty string and is rejected rather than counted as a
    // match.
    if (netns.isEmpty() || netns != NamespaceOf(QStringLiteral("/proc/self/ns/net")))
        return std::nullopt;

    // The tables list every socket in the namespace; the inode set keeps only sockets this process
    // holds.
    const QSet<quint64> inodes = SocketInodes(pid);
    const QList<DevToolsEndpoint> listeners =
        LoopbackListeners(ReadProcFile(proc + QStringLiteral("/net/tcp")), inodes) +
        LoopbackListeners(ReadProcFile(proc + QStringLiteral("/net/tcp6")), inodes);
    // Returns the first listener on the port; tcp rows come before tcp6 rows, so an IPv4 listener
    // wins over an IPv6 one on the same port.
    const auto onPort = [&](quint16 port) -> std::optional<DevToolsEndpoint> {
        for (const DevToolsEndpoint& e : listeners)
            if (e.port == port)
                return e;
        return std::nullopt;
    };

    // /proc/<pid>/cmdline separates arguments with NUL bytes.
    const QList<QByteArray> args = ReadProcFile(proc + QStringLiteral("/cmdline")).split('\0');
    QStringList profiles{Switch(args, "--user-data-dir")};
    // Without --user-data-dir, the Chromium and then the Google Chrome profile directories under
    // the config location are tried in turn.
    if (profiles.first().isEmpty()) {
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        profiles = {config + QStringLiteral("/chromium"),
                    config + QStringLiteral("/google-chrome")};
    }
    // The file may be left over from an earlier run: it counts only when its port is one
    // the process listens on now.
    for (const QString& profile : profiles) {
        // DevToolsActivePort holds the port on its first line and the browser path on its second,
        // e.g. "9222\n/devtools/browser/abc".
        const QList<QByteArray> active =
            ReadProcFile(profile + QStringLiteral("/DevToolsActivePort")).split('\n');
        if (active.size() < 2 || !active[1].startsWith("/devtools/browser/"))
            continue;
        // A first line that is not a number converts to 0, and no listener has port 0, so such a
        // file matches nothing.
        if (auto e = onPort(static_cast<quint16>(active[0].toUInt()))) {
            e->browserPath = active[1].trimmed();
            return e;
        }
    }
    // A missing or non-numeric switch value converts to 0, which skips this step.
    if (const quint16 named =
            static_cast<quint16>(Switch(args, "--remote-debugging-port").toUInt()))
        if (auto e = onPort(named))
            return e;
    // When no source names a port, a lone listener is taken; with several, none is chosen.
    if (listeners.size() == 1)
        return listeners.first();
    return std::nullopt;
}

QByteArray AskBrowserPath(const DevToolsEndpoint& endpoint, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(endpoint.host, endpoint.port);
    if (!socket.waitForConnected(timeoutMs))
        return QByteArray();
    // The server accepts only an address or "localhost" as the host.
    socket.write("GET /json/version HTTP/1.1\r\nHost: localhost:" +
                 QByteArray::number(endpoint.port) + "\r\nConnection: close\r\n\r\n");
    QByteArray response;
    int body = -1;
    qint64 length = -1;
    // Reading stops once the body holds Content-Length bytes past the blank line (body + 4), or
    // when a wait runs out. E.g. a blank line found at 120 with a length of 300 needs 424 bytes.
    // Without a Content-Length header, reading goes on until the server closes or goes quiet.
    while (length < 0 || response.size() < body + 4 + length) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        response += socket.readAll();
        // Answers over 64 KiB are abandoned, which bounds memory when the port is not a DevTools
        // server.
        if (response.size() > 64 * 1024)
            return QByteArray();
        body = response.indexOf("\r\n\r\n");
        if (body >= 0 && length < 0) {
            // Header names are matched in lower case because HTTP header names ignore case.
            const QByteArray head = response.left(body).toLower();
            // 15 is the length of "content-length:"; the value runs to the end of its line and is
            // trimmed of spaces and the carriage return.
            const int at = head.indexOf("content-length:");
            if (at >= 0)
                length = head.mid(at + 15, head.indexOf('\n', at) - at - 15).trimmed().toLongLong();
        }
    }
    if (!response.startsWith("HTTP/1.1 200") || body < 0)
        return QByteArray();
    const QJsonObject version = QJsonDocument::fromJson(response.mid(body + 4)).object();
    const QUrl url(version.value(QLatin1String("webSocketDebuggerUrl")).toString());
    const QByteArray path = url.path().toUtf8();
    return path.startsWith("/devtools/browser/") ? path : QByteArray();
}

} // namespace platform
