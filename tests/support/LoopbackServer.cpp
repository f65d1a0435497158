/*
 * Serves HTTP on loopback, one request per connection. Each readyRead adds to the bytes kept on
 * the socket, and Serve answers only once the head and the announced body are complete. POST
 * /upload appends to `uploads`. Other requests are matched first against an upload's path, then
 * against a file of the folder by the last path component. Every answer closes the connection.
 */
#include "LoopbackServer.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Picks the content type by file suffix, ignoring case; "jpeg" and any unlisted suffix fall back
// to application/octet-stream.
QByteArray TypeOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg"))
        return "image/jpeg";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    return "application/octet-stream";
}

void Answer(QTcpSocket* socket, const QByteArray& status, const QByteArray& type,
            const QByteArray& body) {
    // Content-Length is the body's byte count. disconnectFromHost closes the socket once the
    // answer is written, and the disconnected signal then deletes it.
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

LoopbackServer::LoopbackServer(const QString& folder) : folder_(folder) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

QString LoopbackServer::Address(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
}

void LoopbackServer::Serve(QTcpSocket* socket) {
    // The whole request is awaited: head, then as many body bytes as it announces.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> head = request.left(headEnd).split('\n');
    const QList<QByteArray> line = head.first().trimmed().split(' ');
    qsizetype length = 0;
    QByteArray type;
    for (const QByteArray& h : head) {
        const qsizetype colon = h.indexOf(':');
        const QByteArray name = h.left(colon).trimmed().toLower();
        if (name == "content-length")
            length = h.mid(colon + 1).trimmed().toLongLong();
        else if (name == "content-type")
            type = h.mid(colon + 1).trimmed();
    }
    // For example, a head ending at offset 120 with Content-Length 10 needs 134 bytes (120, plus 4
    // for the blank line, plus 10) before it is served.
    if (request.size() < headEnd + 4 + length || line.size() < 2)
        return;
    const QUrl url(QString::fromLatin1(line[1]));
    const QString path = url.path();
    if (line[0] == "POST" && path == QLatin1String("/upload")) {
        const QString name =
            QFileInfo(QUrlQuery(url).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded))
                .fileName();
        // The index is the upload count before appending, so a first upload named "a/b.png" is
        // served at "/uploads/0-b.png".
        const QString served = QStringLiteral("/uploads/%1-%2").arg(uploads.size()).arg(name);
        uploads.append({served, type, request.mid(headEnd + 4, length)});
        Answer(socket, "200 OK", "text/plain", served.toUtf8());
        return;
    }
    for (const Upload& u : uploads)
        if (u.path == path) {
            Answer(socket, "200 OK", u.type, u.bytes);
            return;
        }
    QFile file(folder_ + QLatin1Char('/') + QFileInfo(path).fileName());
    if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
        Answer(socket, "404 Not Found", "text/plain", "not found");
        return;
    }
    Answer(socket, "200 OK", TypeOf(path), file.readAll());
}
