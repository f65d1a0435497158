// libFuzzer target over the readers of untrusted content: the record reader (text and file
// records in an order the input chooses) and the compressed text file, fed the input as it
// stands and, since a random input is seldom a zlib stream, the input compressed by us and
// then damaged or cut short. Any failure must be an AppError; crashes, leaks, runaway
// allocations and a compressed stream that does not give back its input are reported.

#include "store/AppError.h"
#include "store/CompressedStream.h"
#include "store/CompressedText.h"
#include "store/RecordStream.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

void ReadRecords(const QByteArray& bytes) {
    static QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("record.bin"));
    if (bytes.isEmpty())
        return;
    const unsigned kinds = static_cast<unsigned char>(bytes.at(0));
    QByteArray records = bytes.mid(1);
    QBuffer stream(&records);
    stream.open(QIODevice::ReadOnly);
    try {
        for (int i = 0; stream.pos() < stream.size() - 1; ++i) {
            if (kinds >> (i % 8) & 1)
                ReadFileRecord(stream, target);
            else
                ReadTextRecord(stream);
        }
    } catch (const AppError&) {
    }
}

void LoadText(const QByteArray& bytes) {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("text.dat"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            abort();
    }
    try {
        LoadCompressedText(file);
    } catch (const AppError&) {
    }
}

QByteArray Compress(const QByteArray& bytes, int levelCode) {
    QByteArray source = bytes;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    CompressStream(in, out, levelCode);
    return packed;
}

QByteArray Decompress(const QByteArray& packed) {
    QByteArray source = packed;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    DecompressStream(in, out);
    return bytes;
}

void DamageCompressed(const QByteArray& bytes) {
    if (bytes.size() < 3)
        return;
    const auto byte = [&](int i) {
        return static_cast<unsigned char>(bytes.at(i));
    };
    QByteArray packed = Compress(bytes, byte(0) % 6);
    if (Decompress(packed) != bytes)
        abort();
    const qsizetype at = byte(1) % packed.size();
    LoadText(packed.left(at));
    packed[at] = static_cast<char>(packed.at(at) ^ (byte(2) | 1));
    LoadText(packed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadRecords(bytes);
    LoadText(bytes);
    DamageCompressed(bytes);
    return 0;
}
