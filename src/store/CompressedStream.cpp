#include "CompressedStream.h"

#include "AppError.h"

#include <QBuffer>
#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

// zlib counts in 32-bit units; larger inputs and outputs go through in slices.
constexpr qint64 MaxSlice = 1 << 30;
constexpr qint64 FirstRoom = 64 * 1024;

[[noreturn]] void ThrowError() {
    throw AppError(QStringLiteral("Error"));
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

// The whole content of a stream from its beginning, leaving it at its end; a buffer's bytes
// are shared, not copied.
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

// zlib writes straight into the bytes of a buffer, at its end, grown as needed: no copy, and
// when the expected size is right, one allocation, as zlib's own one-call functions make.
class Output {
public:
    // `expected`: the room made first; `limit`: the most room ever made.
    Output(QBuffer& buffer, qint64 expected, qint64 limit)
        : buffer_(buffer), bytes_(buffer.buffer()), start_(buffer.pos()), end_(start_),
          expected_(std::min(std::max(expected, FirstRoom), limit)), limit_(limit) {}
    // What was kept stays; the room made for more is given back.
    ~Output() {
        bytes_.resize(end_);
        buffer_.seek(end_);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Points zlib at free room.
    void Prepare(z_stream& z) {
        if (bytes_.size() == end_) {
            const qint64 grown = std::max(expected_, 2 * (end_ - start_));
            // Exactly this much: resize alone would round a large block further up.
            bytes_.reserve(start_ + std::min(grown, limit_));
            bytes_.resize(bytes_.capacity());
        }
        z.next_out = reinterpret_cast<Bytef*>(bytes_.data() + end_);
        z.avail_out = static_cast<uInt>(std::min(bytes_.size() - end_, MaxSlice));
    }
    // How much zlib wrote since Prepare.
    qint64 Produced(const z_stream& z) const {
        return reinterpret_cast<const char*>(z.next_out) - (bytes_.constData() + end_);
    }
    // Keeps those bytes in the buffer.
    void Keep(qint64 count) { end_ += count; }

private:
    QBuffer& buffer_;
    QByteArray& bytes_;
    const qint64 start_;
    qint64 end_;
    const qint64 expected_;
    const qint64 limit_;
};

// Runs `produce` on the destination when it is a buffer written at its end (the usual case);
// any other device gets the whole result written at once.
template <typename Produce> void IntoBuffer(QIODevice& dest, Produce produce) {
    auto* buffer = qobject_cast<QBuffer*>(&dest);
    if (buffer && buffer->isWritable() && buffer->pos() == buffer->size()) {
        produce(*buffer);
        return;
    }
    QBuffer own;
    own.open(QIODevice::WriteOnly);
    produce(own);
    if (dest.write(own.data()) != own.size())
        throw AppError(QStringLiteral("Stream write error"));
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
    Deflater d;
    if (deflateInit2(&d.z, ZlibLevel(levelCode), Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        ThrowError();
    // zlib guarantees the whole stream fits in its bound.
    const auto bound = static_cast<qint64>(deflateBound(&d.z, static_cast<uLong>(input.size())));
    IntoBuffer(dest, [&](QBuffer& buffer) {
        Output out(buffer, bound, std::numeric_limits<qsizetype>::max() / 2);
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
    });
}

void DecompressStream(QIODevice& source, QIODevice& dest) {
    const QByteArray input = WholeContent(source);
    Inflater i;
    if (inflateInit(&i.z) != Z_OK)
        ThrowError();
    IntoBuffer(dest, [&](QBuffer& buffer) {
        // Room for one byte more than the bound, so that passing it is seen; that byte is
        // never kept.
        Output out(buffer, input.size() + FirstRoom, MaxDecompressedSize + 1);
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
    });
}
