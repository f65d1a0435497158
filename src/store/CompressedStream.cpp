#include "CompressedStream.h"

#include "AppError.h"

#include <QBuffer>
#include <algorithm>
#include <zlib.h>

namespace {

// zlib counts in 32-bit units; larger inputs are fed in slices.
constexpr qint64 MaxSlice = 1 << 30;
constexpr int OutputPiece = 256 * 1024;

[[noreturn]] void ThrowError() {
    throw AppError(QStringLiteral("Error"));
}
[[noreturn]] void ThrowWriteError() {
    throw AppError(QStringLiteral("Stream write error"));
}

int ZlibLevel(int levelCode) {
    switch (levelCode) {
    case 1:
        return Z_NO_COMPRESSION;
    case 2:
        return Z_BEST_SPEED;
    case 3:
        return Z_DEFAULT_COMPRESSION;
    case 4:
        return Z_BEST_COMPRESSION;
    default:
        return Z_BEST_SPEED;
    }
}

// The whole content of a stream from its beginning; a buffer's bytes are shared, not copied.
QByteArray WholeContent(QIODevice& stream) {
    if (auto* buffer = qobject_cast<QBuffer*>(&stream))
        return buffer->data();
    if (!stream.seek(0))
        ThrowError();
    return stream.readAll();
}

void Append(QIODevice& dest, const char* bytes, qint64 count) {
    if (count > 0 && dest.write(bytes, count) != count)
        ThrowWriteError();
}

// Hands zlib the next slice of `input` when it has used up the previous one.
void Refill(z_stream& z, const QByteArray& input, qint64& consumed) {
    if (z.avail_in != 0 || consumed == input.size())
        return;
    const qint64 slice = std::min<qint64>(MaxSlice, input.size() - consumed);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData() + consumed));
    z.avail_in = static_cast<uInt>(slice);
    consumed += slice;
}

struct Deflater {
    z_stream z{};
    ~Deflater() { deflateEnd(&z); }
};

struct Inflater {
    z_stream z{};
    ~Inflater() { inflateEnd(&z); }
};

} // namespace

void CompressStream(QIODevice& source, QIODevice& dest, int levelCode) {
    const QByteArray input = WholeContent(source);
    source.seek(input.size());
    Deflater d;
    if (deflateInit2(&d.z, ZlibLevel(levelCode), Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        ThrowError();
    // One output piece big enough for the whole result when the input is small.
    QByteArray out(static_cast<qsizetype>(std::min<uLong>(
                       deflateBound(&d.z, static_cast<uLong>(std::min(input.size(), MaxSlice))),
                       uLong{16} * OutputPiece)),
                   Qt::Uninitialized);
    qint64 consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        Refill(d.z, input, consumed);
        d.z.next_out = reinterpret_cast<Bytef*>(out.data());
        d.z.avail_out = static_cast<uInt>(out.size());
        status = deflate(&d.z, consumed == input.size() ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR)
            ThrowError();
        Append(dest, out.constData(), out.size() - d.z.avail_out);
    }
}

void DecompressStream(QIODevice& source, QIODevice& dest) {
    const QByteArray input = WholeContent(source);
    source.seek(input.size());
    Inflater i;
    if (inflateInit(&i.z) != Z_OK)
        ThrowError();
    QByteArray out(OutputPiece, Qt::Uninitialized);
    qint64 consumed = 0;
    qint64 produced = 0;
    for (;;) {
        Refill(i.z, input, consumed);
        i.z.next_out = reinterpret_cast<Bytef*>(out.data());
        i.z.avail_out = static_cast<uInt>(out.size());
        const int status = inflate(&i.z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            ThrowError(); // bad header, bad data, wrong check value, no memory
        const qint64 piece = out.size() - i.z.avail_out;
        produced += piece;
        if (produced > MaxDecompressedSize)
            ThrowError();
        Append(dest, out.constData(), piece);
        if (status == Z_STREAM_END)
            return;
        if (piece == 0 && i.z.avail_in == 0 && consumed == input.size())
            return; // the source is used up: a truncated stream ends here
    }
}
