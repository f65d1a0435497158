#pragma once

#include <QByteArray>
#include <QString>

// Content files are handled whole, in memory: read in one piece before they are split into
// records or decompressed, written in one step once the stream is complete.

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

// Creates or replaces the file with `bytes`. The file appears whole or not at all: the bytes
// go to a temporary file beside it that is renamed into place, so a failure or a crash
// never leaves a truncated file. A symbolic link in its place is replaced, never written
// through. Raises "Cannot create file "%s". %s".
void SaveStreamToFile(const QByteArray& bytes, const QString& fileName);
