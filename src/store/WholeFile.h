#pragma once

#include <QByteArray>
#include <QString>

// Content files are handled whole, in memory: read in one piece before they are split into
// records or decompressed, written in one step once the stream is complete.

// "Cannot open file "%s". %s" and "Cannot create file "%s". %s" with the system's reason.
[[noreturn]] void ThrowCannotOpen(const QString& fileName, const QString& reason);
[[noreturn]] void ThrowCannotCreate(const QString& fileName, const QString& reason);

// The whole content of a file; raises "Cannot open file "%s". %s" when it cannot be read.
QByteArray LoadWholeFile(const QString& fileName);

// Creates or replaces the file with `bytes`. The file appears whole or not at all: the bytes
// go to a temporary file beside it that is renamed into place, so a failure or a crash
// never leaves a truncated file. Raises "Cannot create file "%s". %s".
void SaveStreamToFile(const QByteArray& bytes, const QString& fileName);
