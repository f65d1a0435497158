/*
 * Starts a Chromium in a temporary profile with remote debugging on a loopback port the browser
 * chooses itself, then learns that port from a file the browser writes into the profile. The
 * constructor only launches the process. Started must succeed before Port, BrowserPath or Endpoint
 * give anything but zero and empty. The destructor stops the process, first gently and then by
 * force, and then removes the profile.
 */
#include "BrowserProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

BrowserProcess::BrowserProcess(const QString& url, bool windowed) {
    // Port 0 lets the browser pick a free port, which is why Started has to read it back from the
    // profile.
    QStringList args{QStringLiteral("--no-sandbox"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--remote-debugging-port=0"),
                     QStringLiteral("--remote-debugging-address=127.0.0.1"),
                     QStringLiteral("--user-data-dir=") + profile_.path(),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--no-default-browser-check"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--disable-quic"),
                     QStringLiteral("--password-store=basic"),
                     QStringLiteral("--window-position=0,0"),
                     QStringLiteral("--window-size=800,600")};
    if (!windowed)
        args << QStringLiteral("--headless");
    args << url;
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStandardPaths::findExecutable(QStringLiteral("chromium")), args);
}

BrowserProcess::~BrowserProcess() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(15000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The browser's helper processes may still write to the profile for a moment.
    for (int i = 0; i < 25 && !QDir(profile_.path()).removeRecursively(); ++i)
        QThread::msleep(200);
}

bool BrowserProcess::Started() {
    // A nonzero port means an earlier call already succeeded, so repeat calls return at once.
    if (port_)
        return true;
    if (!process_.waitForStarted(30000))
        return false;
    const QDeadlineTimer deadline(60000);
    // Polls for up to a minute and gives up early, returning false, if the browser exits.
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        QFile file(profile_.path() + QStringLiteral("/DevToolsActivePort"));
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            // The file holds the port on its first line and the browser target path on its second.
            // A partly written file fails this check and is read again 100 ms later.
            if (lines.size() >= 2 && lines[0].toUInt() > 0 && !lines[1].isEmpty()) {
                port_ = static_cast<quint16>(lines[0].toUInt());
                path_ = lines[1].trimmed();
                return true;
            }
        }
        QThread::msleep(100);
    }
    return false;
}
