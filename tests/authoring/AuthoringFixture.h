#pragma once

#include "store/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

// A program folder of the test's own holding the built menu and creator pages, and a scratch
// folder of its own.
class AuthoringFixture {
public:
    AuthoringFixture() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        AppDir = app.path() + QLatin1Char('/');
        const QString built = qEnvironmentVariable("STELVARO_APPDIR");
        for (const char* page : {"MENU/MENU.HTM", "Mcreate/create.htm"}) {
            const QString target = AppDir + QLatin1String(page);
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(built + QLatin1String(page), target))
                qFatal("the built content pages are missing");
        }
    }

    QString Path(const QString& name) const { return AppDir + name; }

    QTemporaryDir runtime;
    QTemporaryDir app;
};

// Acts on the next modal window of type T once `ready` holds for it; polls from the event loop,
// so it also acts inside a modal run that the test started.
template <typename T> void WhenModal(std::function<bool(T*)> ready, std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !ready(window))
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}
