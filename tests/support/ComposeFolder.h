#pragma once

#include "store/Globals.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

// A program folder of its own for a test on the whole road: AppDir points at it, it holds
// the built hook library, and a compose page that a browser can open.
class ComposeFolder {
public:
    explicit ComposeFolder(const char* page) {
        AppDir = dir_.path() + QLatin1Char('/');
        QFile file(dir_.filePath(QStringLiteral("compose.html")));
        ready_ = QFile::copy(qEnvironmentVariable("STELVARO_APPDIR") + QStringLiteral("Demo.so"),
                             AppDir + QStringLiteral("Demo.so")) &&
                 file.open(QIODevice::WriteOnly) && file.write(page) > 0;
        pageUrl_ = QUrl::fromLocalFile(file.fileName()).toString();
    }
    // False when the hook library or the page could not be put there.
    bool Ready() const { return ready_; }
    QString Path() const { return dir_.path(); }
    QString PageUrl() const { return pageUrl_; }

private:
    QTemporaryDir dir_;
    QString pageUrl_;
    bool ready_ = false;
};
