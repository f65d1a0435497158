#include "RecordStream.h"

#include "AppError.h"
#include "WholeFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr qint64 MaxRecordSize = std::numeric_limits<std::int32_t>::max();
constexpr qsizetype LengthFieldSize = 4;

[[noreturn]] void ThrowWriteError() {
    throw AppError(QStringLiteral("Stream write error"));
}

void WriteRecord(QIODevice& stream, const QByteArray& bytes) {
    if (bytes.size() > MaxRecordSize)
        ThrowWriteError();
    char length[4];
    qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(bytes.size()), length);
    if (stream.write(length, 4) != 4 || stream.write(bytes) != bytes.size())
        ThrowWriteError();
}

// The record's bytes after its length field; the length is checked against what is left
// before the bytes are read, so a damaged length never allocates.
QByteArray ReadRecord(QIODevice& stream) {
    char field[LengthFieldSize];
    if (stream.read(field, LengthFieldSize) != LengthFieldSize)
        ThrowStreamReadError();
    const std::int32_t length = qFromLittleEndian<std::int32_t>(field);
    if (length < 0 || length > stream.size() - stream.pos())
        ThrowStreamReadError();
    QByteArray bytes = stream.read(length);
    if (bytes.size() != length)
        ThrowStreamReadError();
    return bytes;
}

} // namespace

void WriteTextRecord(QIODevice& stream, const QString& text) {
    WriteRecord(stream, text.toUtf8());
}

QString ReadTextRecord(QIODevice& stream) {
    if (!(stream.pos() < stream.size() - 1))
        return QString();
    return QString::fromUtf8(ReadRecord(stream));
}

TextRecordPieces::TextRecordPieces(qint64 most) : most_(most) {}

void TextRecordPieces::Begin(qint64 length) {
    // A length the stream cannot hold is found short at the end; until then, no memory.
    if (length <= most_ - LengthFieldSize)
        text_.emplace(length);
    else
        Stop();
}

void TextRecordPieces::Data(QByteArrayView bytes) {
    text_->Add(bytes);
}

void TextRecordPieces::End() {
    ended_ = true;
    Stop();
}

QString TextRecordPieces::Finish() {
    if (ended_)
        return text_->Finish();
    // The stream ended within its one record: fewer than two bytes are the end of the stream.
    if (Pending() < 2)
        return QString();
    ThrowStreamReadError();
}

void ThrowStreamReadError() {
    throw AppError(QStringLiteral("Stream read error"));
}

void RecordPieces::Add(QByteArrayView piece) {
    while (!piece.isEmpty() && !stopped_) {
        if (field_.size() < LengthFieldSize) {
            const qsizetype part = std::min(piece.size(), LengthFieldSize - field_.size());
            field_.append(piece.first(part));
            piece = piece.sliced(part);
            if (field_.size() < LengthFieldSize)
                return;
            left_ = qFromLittleEndian<std::int32_t>(field_.constData());
            if (left_ < 0) {
                Stop();
                return;
            }
            Begin(left_);
            if (stopped_)
                return;
        }
        const qsizetype part = std::min<qint64>(piece.size(), left_);
        if (part > 0) {
            Data(piece.first(part));
            piece = piece.sliced(part);
            left_ -= part;
            taken_ += part;
        }
        if (left_ == 0) {
            field_.clear();
            taken_ = 0;
            End();
        }
    }
}

void WriteFileRecord(QIODevice& stream, const QString& fileName) {
    QFile file;
    OpenRegularFile(file, fileName);
    // The length field cannot describe such a file: refuse it before reading it into memory.
    if (file.size() > MaxRecordSize)
        throw AppError(
            QStringLiteral("File \"%1\" is too large to store: 2 GiB or more.").arg(fileName));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowCannotOpen(fileName, file.errorString());
    WriteRecord(stream, content);
}

QByteArray ReadBytesRecord(QIODevice& stream) {
    return ReadRecord(stream);
}

bool ReadFileRecord(QIODevice& stream, const QString& targetFileName) {
    SaveStreamToFile(ReadRecord(stream), targetFileName);
    return true;
}
