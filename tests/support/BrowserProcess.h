#pragma once

#include "platform/DevToolsEndpoint.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A Chromium started for one test with remote debugging on a free loopback port and a
// profile of its own; stopped when the object goes.
class BrowserProcess {
public:
    // Headless unless `windowed` (then it needs the X display).
    explicit BrowserProcess(const QString& url = QStringLiteral("about:blank"),
                            bool windowed = false);
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // Waits until the browser has written its DevTools port; false when it did not start.
    bool Started();
    qint64 Pid() const { return process_.processId(); }
    quint16 Port() const { return port_; }
    QByteArray BrowserPath() const { return path_; }
    platform::DevToolsEndpoint Endpoint() const {
        return {QStringLiteral("127.0.0.1"), port_, path_};
    }
    QString Profile() const { return profile_.path(); }

private:
    QTemporaryDir profile_;
    QProcess process_;
    quint16 port_ = 0;
    QByteArray path_;
};
