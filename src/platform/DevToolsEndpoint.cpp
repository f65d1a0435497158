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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The inodes of the sockets the process holds open ("socket:[12345]" links in fd/).
QSet<quint64> SocketInodes(qint64 pid) {
    QSet<quint64> inodes;
    const QString fdDir = QStringLiteral("/proc/%1/fd/").arg(pid);
    const QStringList fds = QDir(fdDir).entryList(QDir::AllEntries | QDir::System);
    for (const QString& fd : fds) {
        char link[64] = {};
        const ssize_t n =
            ::readlink(QFile::encodeName(fdDir + fd).constData(), link, sizeof link - 1);
        const QByteArray target(link, n > 0 ? static_cast<int>(n) : 0);
        if (target.startsWith("socket:[") && target.endsWith(']'))
            inodes.insert(target.mid(8).chopped(1).toULongLong());
    }
    return inodes;
}

QString Switch(const QList<QByteArray>& args, const char* name) {
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& a : args)
        if (a.startsWith(prefix))
            return QString::fromLocal8Bit(a.mid(prefix.size()));
    return QString();
}

} // namespace

QList<quint16> LoopbackListeningPorts(const QByteArray& table, const QSet<quint64>& inodes) {
    QList<quint16> ports;
    const QList<QByteArray> lines = table.split('\n');
    for (int i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
        if (f.size() < 10 || f[3] != "0A")
            continue;
        const int colon = f[1].indexOf(':');
        const QByteArray address = f[1].left(colon);
        // Addresses are hexadecimal words in host order (little-endian here).
        const bool loopback = address == "0100007F" ||
                              address == "00000000000000000000000001000000" ||
                              address == "0000000000000000FFFF00000100007F";
        if (!loopback || !inodes.contains(f[9].toULongLong()))
            continue;
        bool ok = false;
        const uint port = f[1].mid(colon + 1).toUInt(&ok, 16);
        if (ok && port > 0 && port <= 0xFFFF && !ports.contains(static_cast<quint16>(port)))
            ports.append(static_cast<quint16>(port));
    }
    return ports;
}

std::optional<DevToolsEndpoint> FindDevToolsEndpoint(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    const QFileInfo procInfo(proc);
    if (!procInfo.exists() || procInfo.ownerId() != ::getuid())
        return std::nullopt;

    const QSet<quint64> inodes = SocketInodes(pid);
    QList<quint16> ports =
        LoopbackListeningPorts(ReadProcFile(proc + QStringLiteral("/net/tcp")), inodes);
    for (quint16 p :
         LoopbackListeningPorts(ReadProcFile(proc + QStringLiteral("/net/tcp6")), inodes))
        if (!ports.contains(p))
            ports.append(p);
    if (ports.isEmpty())
        return std::nullopt;

    const QList<QByteArray> args = ReadProcFile(proc + QStringLiteral("/cmdline")).split('\0');
    QString profile = Switch(args, "--user-data-dir");
    if (profile.isEmpty())
        profile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/chromium");
    // The file may be left over from an earlier run: it counts only when its port is one
    // the process listens on now.
    const QList<QByteArray> active =
        ReadProcFile(profile + QStringLiteral("/DevToolsActivePort")).split('\n');
    if (active.size() >= 2 && ports.contains(static_cast<quint16>(active[0].toUInt())) &&
        active[1].startsWith("/devtools/browser/"))
        return DevToolsEndpoint{static_cast<quint16>(active[0].toUInt()), active[1].trimmed()};

    const quint16 named = static_cast<quint16>(Switch(args, "--remote-debugging-port").toUInt());
    if (named && ports.contains(named))
        return DevToolsEndpoint{named, QByteArray()};
    if (ports.size() == 1)
        return DevToolsEndpoint{ports.first(), QByteArray()};
    return std::nullopt;
}

QByteArray AskBrowserPath(quint16 port, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(timeoutMs))
        return QByteArray();
    socket.write("GET /json/version HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nConnection: close\r\n\r\n");
    QByteArray response;
    int body = -1;
    qint64 length = -1;
    while (length < 0 || response.size() < body + 4 + length) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        response += socket.readAll();
        if (response.size() > 64 * 1024)
            return QByteArray();
        body = response.indexOf("\r\n\r\n");
        if (body >= 0 && length < 0) {
            const QByteArray head = response.left(body).toLower();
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
