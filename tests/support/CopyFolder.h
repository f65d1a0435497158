#pragma once

// Copies the files under `from` into `to`, subfolders included: a program folder of a test's
// own, made from the built one.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

inline void CopyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}
