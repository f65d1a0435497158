/*
 * Builds an animated PNG byte by byte: the signature, an IHDR for 8-bit RGBA, an acTL giving the
 * frame count, then for each frame an fcTL followed by its zlib-compressed pixel rows, and finally
 * IEND. Chunk wraps each payload with its big-endian length and a CRC-32, and FrameData turns a
 * QImage into filtered, compressed rows. The first frame's pixels go in IDAT, so a viewer without
 * animation shows that frame. Later frames go in fdAT, which shares one rising sequence number
 * with fcTL.
 */
#include "AnimatedPng.h"

#include "store/AppError.h"

#include <QtEndian>
#include <zlib.h>

namespace {

void Put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void Put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

// The length counts only the payload, while the CRC covers the four type bytes plus the payload,
// as PNG requires; type must point at four characters.
void Chunk(QByteArray& out, const char* type, const QByteArray& data) {
    Put32(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    Put32(out, static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                          static_cast<uInt>(typed.size()))));
}

// The frame's rows, each after filter byte 0, as non-premultiplied RGBA, compressed.
QByteArray FrameData(const QImage& frame) {
    const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
    QByteArray raw;
    // Each row is width × 4 bytes plus a leading filter byte; for a 48×48 frame that is 193 × 48 =
    // 9264 raw bytes.
    const auto rowBytes = static_cast<qsizetype>(rgba.width()) * 4;
    raw.reserve((rowBytes + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        raw.append('\0');
        raw.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rowBytes);
    }
    // compressBound gives the worst-case size; compress2 sets size to the real length, which
    // truncate then keeps.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw AppError(QStringLiteral("a picture could not be compressed"));
    packed.truncate(static_cast<qsizetype>(size));
    return packed;
}

} // namespace

QByteArray AnimatedPng(const QList<QImage>& frames, int delayMs) {
    // frames must not be empty, and every frame is declared at the first frame's size.
    const QSize size = frames.first().size();
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    Put32(header, static_cast<quint32>(size.width()));
    Put32(header, static_cast<quint32>(size.height()));
    header.append("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    Chunk(out, "IHDR", header);
    QByteArray animation;
    Put32(animation, static_cast<quint32>(frames.size()));
    Put32(animation, 0); // loop for ever
    Chunk(out, "acTL", animation);
    // fcTL and fdAT share one counter: with three frames the fcTLs get 0, 1 and 3 and the fdATs 2
    // and 4, while IDAT carries none.
    quint32 sequence = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        QByteArray control;
        Put32(control, sequence++);
        Put32(control, static_cast<quint32>(size.width()));
        Put32(control, static_cast<quint32>(size.height()));
        Put32(control, 0);
        Put32(control, 0);
        // The delay is delayMs/1000 seconds, e.g. 100/1000 = 0.1 s.
        Put16(control, static_cast<quint16>(delayMs));
        Put16(control, 1000);
        control.append("\x01\x00", 2); // clear to transparent before the next; replace
        Chunk(out, "fcTL", control);
        const QByteArray data = FrameData(frames[i]);
        if (i == 0) {
            Chunk(out, "IDAT", data);
        } else {
            QByteArray sequenced;
            Put32(sequenced, sequence++);
            Chunk(out, "fdAT", sequenced + data);
        }
    }
    Chunk(out, "IEND", QByteArray());
    return out;
}
