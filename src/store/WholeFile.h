#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// Content files: read whole or in pieces, written so that they appear whole or not at all.

// "Cannot open file "%s". %s" and "Cannot create file "%s". %s" with the system's reason.
[[noreturn]] void ThrowCannotOpen(const QString& fileName, const QString& reason);
[[noreturn]] void ThrowCannotCreate(const QString& fileName, const QString& reason);

class QFile;

// Opens `file` for reading the regular file `fileName`. Anything else (a FIFO, a device, a
// folder) is refused without waiting on it or reading from it: "Cannot open file "%s". %s".
void OpenRegularFile(QFile& file, const QString& fileName);

// The whole content of a regular file; raises "Cannot open file "%s". %s" when it cannot be
// read.
QByteArray LoadWholeFile(const QString& fileName);

// The text of a regular file that must hold UTF-8; other bytes raise ""%s" is not UTF-8.".
QString LoadUtf8File(const QString& fileName);

// A file written in pieces that appears whole or not at all, as SaveStreamToFile writes it:
// nothing is in its place before Commit, and an object gone uncommitted leaves no trace. A
// symbolic link in its place is replaced, never written through. Failures raise "Cannot
// create file "%s". %s".
class PiecewiseFile {
public:
    explicit PiecewiseFile(const QString& fileName);
    void Write(QByteArrayView piece);
    void Commit();

private:
    const QString fileName_;
    QSaveFile file_;
};

// Creates or replaces the file with `bytes`. The file appears whole or not at all: the bytes
// go to a temporary file beside it that is renamed into place, so a failure or a crash
// never leaves a truncated file. A symbolic link in its place is replaced, never written
// through. Raises "Cannot create file "%s". %s".
void SaveStreamToFile(const QByteArray& bytes, const QString& fileName);
