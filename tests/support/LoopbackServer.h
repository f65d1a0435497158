#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

// A small web server on 127.0.0.1 for the compose pages of the tests: GET serves the files of
// one folder (and what was uploaded), POST /upload keeps the body and answers with the
// address it is served at. Runs in the test's event loop; stopped when the object goes.
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackServer(const QString& folder);

    // The address of `path` on this server ("http://127.0.0.1:port/path").
    QString Address(const QString& path) const;

    struct Upload {
        QString path; // "/uploads/N-name"
        QByteArray type;
        QByteArray bytes;
    };
    QList<Upload> uploads;

private:
    void Serve(class QTcpSocket* socket);

    QString folder_;
    QTcpServer server_;
};
