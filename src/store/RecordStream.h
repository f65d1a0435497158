#pragma once

#include "Utf8Pieces.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <optional>

// The record stream: records one after another, each a 32-bit signed little-endian length
// followed by exactly that many bytes. A text record holds the text's UTF-8 bytes (the length
// counts bytes), a file record a file's whole content. The stream carries no count and no end
// marker; which record is which is known from the caller's layout.
//
// Streams are in-memory devices with a position (a QBuffer); records are written and read at
// that position. Failures raise AppError.

// Appends a text record. A text of 2 GiB or more of UTF-8 is refused before anything is
// written ("Stream write error", as for a device that refuses the bytes).
void WriteTextRecord(QIODevice& stream, const QString& text);

// The next text. Fewer than two bytes left means the end of the stream: the empty text,
// position unchanged. An incomplete length field, a negative length or fewer bytes left than
// the length says raise "Stream read error", before any memory is taken for the text.
QString ReadTextRecord(QIODevice& stream);

// The records of a stream that comes in pieces and is never held whole, handed to a reader as
// they come: each record's length once its length field is complete, then its bytes, then its
// end. After Stop, and after a negative length (that record stays pending, for the reader to
// report), further bytes are ignored.
class RecordPieces {
public:
    virtual ~RecordPieces() = default;
    void Add(QByteArrayView piece);

protected:
    virtual void Begin(qint64 length) = 0;
    virtual void Data(QByteArrayView bytes) = 0;
    virtual void End() = 0;
    void Stop() { stopped_ = true; }
    // The bytes of the record under way, its length field included; 0 between records.
    qint64 Pending() const { return field_.size() + taken_; }

private:
    QByteArray field_;
    qint64 left_ = 0;
    qint64 taken_ = 0;
    bool stopped_ = false;
};

// ReadTextRecord at the start of a stream that comes in pieces and is never held whole: the
// length field first, then the text decoded into its one place as its bytes come; bytes
// after the record are ignored.
class TextRecordPieces : public RecordPieces {
public:
    // `most`: the most bytes the whole stream can hold. A length beyond it takes no memory.
    explicit TextRecordPieces(qint64 most);

    // The text of the stream added, or the failure ReadTextRecord would raise on it whole.
    QString Finish();

protected:
    void Begin(qint64 length) override;
    void Data(QByteArrayView bytes) override;
    void End() override;

private:
    const qint64 most_;
    std::optional<Utf8Pieces> text_;
    bool ended_ = false;
};

// "Stream read error", for readers of records that come in pieces.
[[noreturn]] void ThrowStreamReadError();

// Appends a file record holding the named file's whole content. "Cannot open file "%s". %s"
// when it cannot be read; a file of 2 GiB or more is refused before anything is written.
void WriteFileRecord(QIODevice& stream, const QString& fileName);

// The next record's bytes, for a reader that only looks; damaged as for ReadFileRecord.
QByteArray ReadBytesRecord(QIODevice& stream);

// Reads the next file record and writes its content to `targetFileName`, replacing any file
// of that name; returns true. A damaged record raises "Stream read error" and leaves the target
// untouched; the target is written whole or not at all ("Cannot create file "%s". %s").
bool ReadFileRecord(QIODevice& stream, const QString& targetFileName);
