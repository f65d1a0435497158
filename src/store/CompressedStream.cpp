#include "CompressedStream.h"

#include "AppError.h"

#include <QBuffer>
#include <algorithm>
#include <functional>
#include <limits>
#include <zlib.h>

namespace {

// zlib counts in 32-bit units; larger inputs and outputs go through in slices.
constexpr qint64 MaxSlice = 1 << 30;
constexpr qint64 FirstRoom = 64 * 1024;
// What is read or handed on at a time when the whole is not held.
constexpr qint64 PieceSize = 64 * 1024;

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

// A byte array handed out in slices zlib can count; an empty slice once all are out.
class Slices {
public:
    explicit Slices(const QByteArray& bytes) : bytes_(bytes) {}
    QByteArrayView operator()() {
        const qint64 slice = std::min(MaxSlice, bytes_.size() - used_);
        const QByteArrayView view(bytes_.constData() + used_, slice);
        used_ += slice;
        return view;
    }
    bool Done() const { return used_ == bytes_.size(); }

private:
    const QByteArray& bytes_;
    qint64 used_ = 0;
};

// A device read piece by piece from its position; an empty piece at its end or when it
// cannot be read further.
class DevicePieces {
public:
    explicit DevicePieces(QIODevice& device)
        : device_(device), room_(PieceSize, Qt::Uninitialized) {}
    QByteArrayView operator()() {
        const qint64 got = device_.read(room_.data(), room_.size());
        return QByteArrayView(room_.constData(), std::max<qint64>(got, 0));
    }

private:
    QIODevice& device_;
    QByteArray room_;
};

// Hands zlib the next piece of input when it has used up the previous one; false once the
// source has nothing more.
template <typename Next> bool Refill(z_stream& z, Next& next) {
    if (z.avail_in != 0)
        return true;
    const QByteArrayView piece = next();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    return !piece.isEmpty();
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

// Room that zlib fills again and again; each filling is handed to `take`.
class Window {
public:
    explicit Window(const std::function<void(QByteArrayView)>& take)
        : room_(PieceSize, Qt::Uninitialized), take_(take) {}
    void Prepare(z_stream& z) {
        z.next_out = reinterpret_cast<Bytef*>(room_.data());
        z.avail_out = static_cast<uInt>(room_.size());
    }
    qint64 Produced(const z_stream& z) const {
        return reinterpret_cast<const char*>(z.next_out) - room_.constData();
    }
    void Keep(qint64 count) {
        if (count > 0)
            take_(QByteArrayView(room_.constData(), count));
    }

private:
    QByteArray room_;
    const std::function<void(QByteArrayView)>& take_;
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

// Inflates what `next` hands over into `out`, within MaxDecompressedSize.
template <typename Next, typename Out> void Inflate(Next& next, Out& out) {
    Inflater i;
    if (inflateInit(&i.z) != Z_OK)
        ThrowError();
    qint64 produced = 0;
    bool more = true;
    for (;;) {
        more = more && Refill(i.z, next);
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
        if (piece == 0 && i.z.avail_in == 0 && !more)
            return; // the source is used up: a truncated stream ends here
    }
}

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
        Slices slices(input);
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            Refill(d.z, slices);
            out.Prepare(d.z);
            status = deflate(&d.z, slices.Done() ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR)
                ThrowError();
            out.Keep(out.Produced(d.z));
        }
    });
}

void DecompressStream(QIODevice& source, QIODevice& dest) {
    const QByteArray input = WholeContent(source);
    IntoBuffer(dest, [&](QBuffer& buffer) {
        // Room for one byte more than the bound, so that passing it is seen; that byte is
        // never kept.
        Output out(buffer, input.size() + FirstRoom, MaxDecompressedSize + 1);
        Slices slices(input);
        Inflate(slices, out);
    });
}

void DecompressPieces(QIODevice& source, const std::function<void(QByteArrayView)>& take) {
    DevicePieces pieces(source);
    Window out(take);
    Inflate(pieces, out);
}
