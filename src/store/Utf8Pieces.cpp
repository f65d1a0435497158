#include "Utf8Pieces.h"

#include <algorithm>

namespace {

// A character's longest encoding, less its first byte.
constexpr qsizetype MaxFollowers = 3;

bool IsFollower(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where `bytes` can be cut so that decoding each side gives the decoding of the whole. No
// character runs through a byte that is not a follower, and one that reaches past the end
// began within the last three bytes: so before the last byte there that may begin a longer
// character, else at the end.
qsizetype SafeEnd(QByteArrayView bytes) {
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - MaxFollowers);
    for (qsizetype i = bytes.size() - 1; i >= from; --i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!IsFollower(bytes[i]))
            return byte >= 0xC0 ? i : bytes.size();
    }
    return bytes.size();
}

} // namespace

Utf8Pieces::Utf8Pieces(qsizetype totalBytes)
    : text_(totalBytes, Qt::Uninitialized), end_(text_.data()),
      first_(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless),
      // Each call of a stateless decoder would drop a byte order mark at its own start.
      rest_(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom) {}

void Utf8Pieces::Add(QByteArrayView piece) {
    QByteArray joined;
    if (!held_.isEmpty()) {
        joined = held_;
        joined.append(piece);
        piece = joined;
    }
    const qsizetype cut = SafeEnd(piece);
    Decode(piece.first(cut));
    held_ = piece.sliced(cut).toByteArray();
}

QString Utf8Pieces::Finish() {
    Decode(held_);
    held_.clear();
    text_.truncate(end_ - text_.constData());
    return std::move(text_);
}

void Utf8Pieces::Decode(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    end_ = (started_ ? rest_ : first_).appendToBuffer(end_, bytes);
    started_ = true;
}
