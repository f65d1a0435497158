#pragma once

// Small helpers the store's tests, fuzzer and benchmark share.

#include "../support/ErrorOf.h"
#include "store/AppError.h"
#include "store/CompressedStream.h"
#include "store/RecordStream.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>


// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the bytes; false when the file could not take them.
inline bool WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// CompressStream and DecompressStream over byte arrays.
inline QByteArray Compress(const QByteArray& data, int levelCode) {
    QByteArray source = data;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    CompressStream(in, out, levelCode);
    return packed;
}

inline QByteArray Decompress(const QByteArray& packed) {
    QByteArray source = packed;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    DecompressStream(in, out);
    return data;
}

// A record stream made record by record, so that tests can also build damaged ones.
class RecordBytes {
public:
    RecordBytes() { stream_.open(QIODevice::WriteOnly); }
    RecordBytes& Text(const QString& text) {
        WriteTextRecord(stream_, text);
        return *this;
    }
    RecordBytes& File(const QByteArray& content) {
        char length[4];
        qToLittleEndian<qint32>(qint32(content.size()), length);
        stream_.write(length, 4);
        stream_.write(content);
        return *this;
    }
    QByteArray Bytes() const { return bytes_; }
    QString Save(const QString& fileName) const {
        SaveStreamToFile(bytes_, fileName);
        return fileName;
    }

private:
    QByteArray bytes_;
    QBuffer stream_{&bytes_};
};
