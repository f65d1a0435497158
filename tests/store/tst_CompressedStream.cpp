/*
 * Checks CompressStream and DecompressStream against zlib used directly. Level codes 1 to 4 pick a
 * zlib level, and the output must equal zlib's byte for byte; any other code falls back to best
 * speed. Streams from other zlib writers must decompress, bytes after the end of a stream are
 * ignored, and a stream cut short gives back a prefix of its data with no error. Damaged headers,
 * blocks or checksums raise an AppError whose message is "Error". Output past MaxDecompressedSize
 * is refused, which is tested with a small stream of zeros that inflates to the bound or one byte
 * beyond it.
 */
#include "OtherZlibWriter.h"
#include "store/AppError.h"
#include "store/CompressedStream.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the message of the AppError the action throws, or an empty string when it returns
// normally, so the tests compare with QString() to mean success; any other exception passes
// through.
template <typename F> QString ErrorOf(F action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.Message();
    }
    return {};
}

// Text that compresses differently at every level.
QByteArray SampleData() {
    QByteArray data;
    for (int i = 0; i < 4000; ++i)
        data += "<td class=\"c" + QByteArray::number(i % 37) + "\">" +
                QByteArray::number(i * 7919 % 10007) + "</td>\n";
    return data;
}

// The data is copied because QBuffer needs a writable array; the packed stream is collected in a
// second in-memory buffer.
QByteArray Compress(const QByteArray& data, int levelCode) {
    QByteArray source = data;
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
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    DecompressStream(in, out);
    return data;
}

// A zlib stream of `size` zero bytes, built without holding them.
QByteArray ZerosStream(qint64 size) {
    // The same 1 MiB block of zeros is handed to deflate again and again, so a stream for a size
    // well over the bound is built without that much memory; each deflate call writes up to 64
    // KiB, and the loop runs until Z_STREAM_END.
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char piece[1 << 16];
    qint64 left = size;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // A new block is given only once the previous one is used up; the last block may be
        // shorter, e.g. 2.5 MiB gives blocks of 1, 1 and 0.5 MiB.
        if (z.avail_in == 0 && left > 0) {
            const qint64 n = std::min<qint64>(left, zeros.size());
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            z.avail_in = static_cast<uInt>(n);
            left -= n;
        }
        z.next_out = reinterpret_cast<Bytef*>(piece);
        z.avail_out = sizeof piece;
        // Z_FINISH starts once the last block has been handed over, even if part of it is still
        // unread; the later calls finish it.
        status = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        out.append(piece, static_cast<qsizetype>(sizeof piece - z.avail_out));
    }
    deflateEnd(&z);
    return out;
}

} // namespace

class TestCompressedStream : public QObject {
    Q_OBJECT

private slots:
    // Our stream is byte for byte what zlib writes at the level the code selects.
    void levelCodes_data() {
        // Codes 1, 2, 3 and 4 map to zlib levels 0, 1, 6 and 9. The second header byte carries
        // zlib's level flags: 01 for levels 0 and 1, 9c for the default and da for best. The first
        // byte 78 means deflate with a 32 KiB window.
        QTest::addColumn<int>("levelCode");
        QTest::addColumn<int>("zlibLevel");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("1 stored") << 1 << 0 << QByteArray::fromHex("7801");
        QTest::newRow("2 best speed") << 2 << 1 << QByteArray::fromHex("7801");
        QTest::newRow("3 default") << 3 << 6 << QByteArray::fromHex("789c");
        QTest::newRow("4 best") << 4 << 9 << QByteArray::fromHex("78da");
        QTest::newRow("0 falls back") << 0 << 1 << QByteArray::fromHex("7801");
        QTest::newRow("7 falls back") << 7 << 1 << QByteArray::fromHex("7801");
        QTest::newRow("-1 falls back") << -1 << 1 << QByteArray::fromHex("7801");
    }
    void levelCodes() {
        QFETCH(int, levelCode);
        QFETCH(int, zlibLevel);
        QFETCH(QByteArray, header);
        const QByteArray data = SampleData();
        const QByteArray packed = Compress(data, levelCode);
        // ZlibDeflate is called with its defaults: a 15-bit window, memLevel 8 and the default
        // strategy.
        QCOMPARE(packed, ZlibDeflate(data, zlibLevel));
        QCOMPARE(packed.left(2), header);
        QCOMPARE(Decompress(packed), data);
    }

    void emptySource() {
        // An empty source still gives a complete zlib stream with a header, an empty final block
        // and a checksum. Decompressing no bytes at all gives no data and no error.
        const QByteArray packed = Compress({}, 2);
        QCOMPARE(packed, ZlibDeflate({}, 1));
        QCOMPARE(Decompress(packed), QByteArray());
        QCOMPARE(Decompress({}), QByteArray());
    }

    // The source is read from its beginning whatever its position; the output goes at the
    // destination's position.
    void positions() {
        QByteArray source = "hello hello hello";
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        // Position 6 is ignored, so all of "hello hello hello" is compressed. Code 3 means level
        // 6.
        in.seek(6);
        QByteArray packed = "xy";
        QBuffer out(&packed);
        out.open(QIODevice::ReadWrite);
        // Position 2 in a read-write buffer keeps "xy" in front of the stream.
        out.seek(2);
        CompressStream(in, out, 3);
        QCOMPARE(packed, "xy" + ZlibDeflate(source, 6));

        QByteArray streamOnly = packed.mid(2);
        QBuffer packedIn(&streamOnly);
        packedIn.open(QIODevice::ReadOnly);
        // This position is ignored as well, and the data lands after "ab".
        packedIn.seek(5);
        QByteArray data = "ab";
        QBuffer dataOut(&data);
        dataOut.open(QIODevice::ReadWrite);
        dataOut.seek(2);
        DecompressStream(packedIn, dataOut);
        QCOMPARE(data, "ab" + source);
    }

    // Devices other than buffers are read whole and written piece by piece.
    void fileDevices_data() {
        QTest::addColumn<int>("levelCode");
        QTest::newRow("stored, several pieces") << 1;
        QTest::newRow("best") << 4;
    }
    void fileDevices() {
        QFETCH(int, levelCode);
        const QByteArray data = SampleData().repeated(4);
        QTemporaryDir dir;
        QFile source(dir.filePath(QStringLiteral("source")));
        QVERIFY(source.open(QIODevice::ReadWrite));
        // Writing leaves the source at its end, which CompressStream does not mind because it
        // reads from the beginning.
        source.write(data);
        QFile packed(dir.filePath(QStringLiteral("packed")));
        QVERIFY(packed.open(QIODevice::ReadWrite));
        CompressStream(source, packed, levelCode);
        // The packed file stands at the end of what was written, so it is read back from position
        // 0. DecompressStream afterwards reads it from its start, even though readAll has left it
        // at the end.
        QVERIFY(packed.seek(0));
        const QByteArray stream = packed.readAll();
        // Code 1 is compared with zlib level 0 and code 4 with level 9.
        QCOMPARE(stream, ZlibDeflate(data, levelCode == 1 ? 0 : 9));

        QFile result(dir.filePath(QStringLiteral("result")));
        QVERIFY(result.open(QIODevice::ReadWrite));
        DecompressStream(packed, result);
        QVERIFY(result.seek(0));
        QCOMPARE(result.readAll(), data);
    }

    // Streams from other zlib writers: every level, other strategies, smaller windows.
    void otherWriters_data() {
        QTest::addColumn<QByteArray>("packed");
        const QByteArray data = SampleData();
        for (int level = 0; level <= 9; ++level)
            QTest::addRow("level %d", level) << ZlibDeflate(data, level);
        QTest::newRow("filtered") << ZlibDeflate(data, 6, MAX_WBITS, 8, Z_FILTERED);
        QTest::newRow("huffman only") << ZlibDeflate(data, 6, MAX_WBITS, 8, Z_HUFFMAN_ONLY);
        QTest::newRow("rle") << ZlibDeflate(data, 6, MAX_WBITS, 8, Z_RLE);
        QTest::newRow("fixed") << ZlibDeflate(data, 6, MAX_WBITS, 8, Z_FIXED);
        // A 9-bit window with memLevel 1 checks that streams with a smaller window are accepted.
        QTest::newRow("window 9, memory 1") << ZlibDeflate(data, 9, 9, 1);
    }
    void otherWriters() {
        QFETCH(QByteArray, packed);
        QVERIFY(!packed.isEmpty());
        QCOMPARE(Decompress(packed), SampleData());
    }

    void trailingBytesIgnored() {
        const QByteArray data = SampleData();
        // Anything after the Adler-32 is ignored, and a whole second zlib stream counts as
        // trailing bytes, so only the first stream's data comes back.
        QCOMPARE(Decompress(ZlibDeflate(data, 6) + "trailing garbage"), data);
        QCOMPARE(Decompress(ZlibDeflate(data, 6) + ZlibDeflate("second", 6)), data);
    }

    // Data that stops early is not damaged data: the output ends where the input ends.
    void truncated_data() {
        QTest::addColumn<int>("keep");
        // A positive keep holds that many leading bytes; a negative one drops that many from the
        // end. At 1 byte the header itself is incomplete. At -4 exactly the Adler-32 is gone, and
        // at -1 one byte of it is gone.
        for (int keep : {1, 2, 3, 100, 1000, -4, -1})
            QTest::addRow("keep %d", keep) << keep;
    }
    void truncated() {
        QFETCH(int, keep);
        const QByteArray data = SampleData();
        const QByteArray packed = ZlibDeflate(data, 6);
        const QByteArray cut = keep > 0 ? packed.left(keep) : packed.chopped(-keep);
        QByteArray out;
        QCOMPARE(ErrorOf([&] { out = Decompress(cut); }), QString());
        QVERIFY(data.startsWith(out));
        if (keep == -4) // only the check value is missing
            QCOMPARE(out, data);
    }

    void damaged_data() {
        QTest::addColumn<QByteArray>("packed");
        // Flipping the low bit of the last byte damages only the Adler-32 trailer.
        QByteArray wrongCheck = ZlibDeflate(SampleData(), 6);
        wrongCheck[wrongCheck.size() - 1] = static_cast<char>(wrongCheck.back() ^ 1);
        QTest::newRow("wrong Adler-32") << wrongCheck;
        QTest::newRow("not zlib") << QByteArray("PK\x03\x04 not a zlib stream");
        // 0x7800 is not a multiple of 31, so the header check fails; 0x7801 is 31 × 991.
        QTest::newRow("header check bits")
            << QByteArray::fromHex("7800") + ZlibDeflate("x", 1).mid(2);
        // 0x7709 is 31 × 983, so the check passes and only the method 7, which is not deflate, is
        // wrong.
        QTest::newRow("not deflate") << QByteArray::fromHex("7709") + ZlibDeflate("x", 1).mid(2);
        // 0x881c is 31 × 1124; its window field of 8 asks for a 64 KiB window, larger than the 32
        // KiB deflate allows.
        QTest::newRow("window too large")
            << QByteArray::fromHex("881c") + ZlibDeflate("x", 1).mid(2);
        // 0xbb has the preset dictionary bit 0x20 set, and 0x78bb is 31 × 997.
        QTest::newRow("preset dictionary") << QByteArray::fromHex("78bb") + QByteArray(8, '\0');
        // The byte 0x07 sets the final-block bit and the block type 3, which is reserved.
        QTest::newRow("reserved block type") << QByteArray::fromHex("7801") + '\x07';
        // This is a final stored block with LEN 5 and NLEN 0, while NLEN must be the complement of
        // LEN, 0xfffa.
        QTest::newRow("stored length mismatch") << QByteArray::fromHex("78010105000000");
    }
    void damaged() {
        QFETCH(QByteArray, packed);
        QCOMPARE(ErrorOf([&] { Decompress(packed); }), QStringLiteral("Error"));
    }

    // A small file that would inflate beyond the bound fails once the output passes it,
    // having kept no more than the bound.
    void decompressionBounded_data() {
        QTest::addColumn<qint64>("size");
        // Exactly the bound must succeed and keep every byte; one byte more must fail.
        QTest::newRow("the bound") << MaxDecompressedSize;
        QTest::newRow("one byte more") << MaxDecompressedSize + 1;
    }
    void decompressionBounded() {
        QFETCH(qint64, size);
        QByteArray packed = ZerosStream(size);
        // Zeros compress so well that even the bound fits in under 1 MiB of packed bytes.
        QVERIFY(packed.size() < 1 << 20);
        QBuffer in(&packed);
        in.open(QIODevice::ReadOnly);
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        const QString error = ErrorOf([&] { DecompressStream(in, out); });
        QCOMPARE(error, size > MaxDecompressedSize ? QStringLiteral("Error") : QString());
        // The output never goes past the bound, also when decompression fails.
        QVERIFY(data.size() <= MaxDecompressedSize);
        if (error.isEmpty())
            QCOMPARE(data.size(), size);
    }
};

QTEST_GUILESS_MAIN(TestCompressedStream)
#include "tst_CompressedStream.moc"
