#include "CompressedStream.h"

#include "AppError.h"

#include <QBuffer>
#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

// zlib counts in 32-bit units; larger inputs and outputs go through in slices.
constexpr qint64 MaxSlice = 1 << 30;
constexpr qint64 OutputPiece = 256 * 1024;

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
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        buffer->seek(buffer->size());
        return buffer->data();
    }
    if (!stream.seek(0))
        ThrowError();
    return stream.readAll();
}

// Hands zlib the next slice of `input` when it has used up the previous one.
void Refill(z_stream& z, const QByteArray& input, qint64& consumed) {
    if (z.avail_in != 0 || consumed == input.size())
        return;
    const qint64 slice = std::min(MaxSlice, input.size() - consumed);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData() + consumed));
    z.avail_in = static_cast<uInt>(slice);
    consumed += slice;
}

// Where zlib's output goes. A buffer written at its end (the usual destination) receives it
// straight into its bytes, grown as needed; any other device gets it piece by piece.
class Output {
public:
    // `expected`: the size to make room for first; `limit`: the most the buffer ever holds.
    Output(QIODevice& dest, qint64 expected, qint64 limit) : dest_(dest) {
        auto* buffer = qobject_cast<QBuffer*>(&dest);
        if (buffer && buffer->isWritable() && buffer->pos() == buffer->size()) {
            buffer_ = buffer;
            start_ = end_ = buffer->pos();
            limit_ = limit;
            expected_ = std::min(std::max(expected, OutputPiece), limit);
        } else {
            piece_.resize(OutputPiece);
        }
    }
    // What was written stays; room made for more is given back.
    ~Output() {
        if (buffer_) {
            buffer_->buffer().resize(end_);
            buffer_->seek(end_);
        }
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Points zlib at free room.
    void Prepare(z_stream& z) {
        char* room = piece_.data();
        qint64 size = piece_.size();
        if (buffer_) {
            QByteArray& bytes = buffer_->buffer();
            if (bytes.size() == end_) {
                const qint64 grown = std::max(expected_, 2 * (end_ - start_));
                // Exactly this much: resize alone would round a large block further up.
                bytes.reserve(start_ + std::min(grown, limit_));
                bytes.resize(bytes.capacity());
            }
            room = bytes.data() + end_;
            size = bytes.size() - end_;
        }
        z.next_out = reinterpret_cast<Bytef*>(room);
        z.avail_out = static_cast<uInt>(std::min(size, MaxSlice));
        room_ = room;
    }
    // How much zlib wrote since Prepare.
    qint64 Produced(const z_stream& z) const {
        return reinterpret_cast<const char*>(z.next_out) - room_;
    }
    // Keeps those bytes in the destination.
    void Keep(qint64 count) {
        if (buffer_)
            end_ += count;
        else if (count > 0 && dest_.write(room_, count) != count)
            ThrowWriteError();
    }

private:
    QIODevice& dest_;
    QBuffer* buffer_ = nullptr;
    qint64 start_ = 0;
    qint64 end_ = 0;
    qint64 expected_ = 0;
    qint64 limit_ = 0;
    QByteArray piece_;
    const char* room_ = nullptr;
};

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
    Deflater d;
    if (deflateInit2(&d.z, ZlibLevel(levelCode), Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        ThrowError();
    // The bound is what zlib guarantees the stream fits in: one allocation, as zlib's own
    // one-call function makes.
    const auto bound = static_cast<qint64>(deflateBound(&d.z, static_cast<uLong>(input.size())));
    Output out(dest, bound, std::numeric_limits<qsizetype>::max() / 2);
    qint64 consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        Refill(d.z, input, consumed);
        out.Prepare(d.z);
        status = deflate(&d.z, consumed == input.size() ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR)
            ThrowError();
        out.Keep(out.Produced(d.z));
    }
}

void DecompressStream(QIODevice& source, QIODevice& dest) {
    const QByteArray input = WholeContent(source);
    Inflater i;
    if (inflateInit(&i.z) != Z_OK)
        ThrowError();
    // Room for one more byte than the bound, so that passing it is seen; that byte is not kept.
    Output out(dest, input.size() + OutputPiece, MaxDecompressedSize + 1);
    qint64 consumed = 0;
    qint64 produced = 0;
    for (;;) {
        Refill(i.z, input, consumed);
        out.Prepare(i.z);
        const int status = inflate(&i.z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            ThrowError(); // bad header, bad data, wrong check value, no memory
        const qint64 piece = out.Produced(i.z);
        produced += piece;
        if (produced > MaxDecompressedSize)
            ThrowError();
        out.Keep(piece);
        if (status == Z_STREAM_END)
            return;
        if (piece == 0 && i.z.avail_in == 0 && consumed == input.size())
            return; // the source is used up: a truncated stream ends here
    }
}
