// Text and records that arrive in pieces (the inflated bytes of a compressed text file or a
// stationery package, handed on as they come) read exactly as the same bytes read whole,
// wherever the pieces are cut.

#include "StoreTestSupport.h"
#include "store/RecordStream.h"
#include "store/Utf8Pieces.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

namespace {

// `bytes` handed to `add` in pieces of `size` bytes.
template <typename Add> void InPieces(const QByteArray& bytes, qsizetype size, Add add) {
    // A piece starts every size bytes, and the last is shorter when size does not divide the
    // length. For example, 7 bytes in pieces of 3 go as 3, 3 and 1, and an empty array never calls
    // add.
    for (qsizetype at = 0; at < bytes.size(); at += size)
        add(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
}

// The records as they were handed out, and what stopped them.
class CollectedRecords : public RecordPieces {
public:
    // One entry per Begin, filled by Data. A record cut short is still listed, holding the bytes
    // received so far.
    QList<QByteArray> records;
    // Copied from Pending() by Finish, so the test can read it after the last piece.
    qint64 pending = 0;
    void Finish() { pending = Pending(); }

protected:
    // length is the record's declared size, used here only to reserve space.
    void Begin(qint64 length) override {
        records.append(QByteArray());
        records.last().reserve(length);
    }
    void Data(QByteArrayView bytes) override { records.last().append(bytes); }
    void End() override {
        // A record holding exactly "stop" ends the reading, so any bytes after it, even a
        // malformed length, are never handed out.
        if (records.last() == "stop")
            Stop();
    }
};

} // namespace

class TestTextPieces : public QObject {
    Q_OBJECT

private slots:
    void utf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("abc def");
        QTest::newRow("two, three and four bytes")
            << QByteArray("a\xc3\xa9 \xe4\xb8\xad\xf0\x9f\x98\x80z\xc3\xa9\xf0\x9f\x98\x80");
        QTest::newRow("byte order mark first") << QByteArray("\xef\xbb\xbfx\xef\xbb\xbf");
        QTest::newRow("byte order mark later") << QByteArray("x\xef\xbb\xbfy");
        QTest::newRow("stray followers") << QByteArray::fromHex("80bf8041808080808041");
        QTest::newRow("cut short at the end") << QByteArray::fromHex("6162e282");
        QTest::newRow("cut short before others") << QByteArray::fromHex("e28241f09f9841c3e2a9");
        QTest::newRow("overlong, surrogate, too long")
            << QByteArray::fromHex("c0afe080afeda080f888808080c1bf41");
        QTest::newRow("beyond U+10FFFF") << QByteArray::fromHex("f4908080f580f48fbfbf");
        QTest::newRow("lead bytes in a row") << QByteArray::fromHex("c3e2f0c3a9e2f09f");
        QByteArray random;
        // The fixed seed keeps the random row the same on every run, so a failure can be repeated.
        QRandomGenerator generator(14);
        // Mostly the bytes that matter to UTF-8: followers, leads, invalid leads.
        const QByteArray alphabet = QByteArray::fromHex("41008084bfc0c1c2dfe0edeff0f4f5ffbbef");
        for (int i = 0; i < 400; ++i)
            random += alphabet.at(static_cast<int>(generator.bounded(alphabet.size())));
        QTest::newRow("random") << random;
    }
    void utf8() {
        QFETCH(QByteArray, bytes);
        // The expected text is Qt's own decoding of the whole array, including invalid sequences
        // and byte order marks.
        const QString whole = QString::fromUtf8(bytes);
        // Every piece size from one byte up to the whole array, so every possible cut inside a
        // multi-byte sequence is tried.
        for (qsizetype size = 1; size <= bytes.size(); ++size) {
            Utf8Pieces text(bytes.size());
            InPieces(bytes, size, [&](QByteArrayView piece) { text.Add(piece); });
            QVERIFY2(text.Finish() == whole, qPrintable(QStringLiteral("pieces of %1").arg(size)));
        }
    }

    void textRecord_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("\x05", 1);
        QTest::newRow("length cut short") << QByteArray::fromHex("030000");
        QTest::newRow("negative length") << QByteArray::fromHex("fdffffff616263");
        QTest::newRow("length beyond the stream") << QByteArray::fromHex("ffffff7f616263");
        QTest::newRow("text cut short") << QByteArray::fromHex("0400000061626364").chopped(1);
        QTest::newRow("empty text") << QByteArray::fromHex("00000000");
        QTest::newRow("text") << QByteArray::fromHex("07000000") + "Caf\xc3\xa9 x";
        QTest::newRow("bytes after the text")
            << QByteArray::fromHex("02000000") + "\xc3\xa9\xa9 more";
        QTest::newRow("invalid UTF-8") << QByteArray::fromHex("05000000efbbbfe282");
    }
    void textRecord() {
        QFETCH(QByteArray, stream);
        QByteArray whole = stream;
        QBuffer buffer(&whole);
        buffer.open(QIODevice::ReadOnly);
        QString expected;
        // The reference comes from ReadTextRecord on the whole stream, and both its text and its
        // error message must match what the pieces give.
        const QString error = ErrorOf([&] { expected = ReadTextRecord(buffer); });
        // Going to one past the size makes the loop run once for the empty row, where no piece is
        // added at all.
        for (qsizetype size = 1; size <= stream.size() + 1; ++size) {
            TextRecordPieces record(stream.size());
            InPieces(stream, size, [&](QByteArrayView piece) { record.Add(piece); });
            QString text;
            QCOMPARE(ErrorOf([&] { text = record.Finish(); }), error);
            QCOMPARE(text, expected);
        }
    }

    // Each record whole, in order, wherever the pieces cut its length field or its bytes;
    // nothing after "stop" or after a negative length; a record cut short, or one with a
    // negative length, is pending at the end.
    void records_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("records");
        QTest::addColumn<qint64>("pending");
        // Three complete records that the first rows start with.
        const QByteArray three = RecordBytes().Text("ab").File("").File("xyz").Bytes();
        QTest::newRow("three records") << three << QList<QByteArray>{"ab", "", "xyz"} << qint64(0);
        // pending counts the bytes of the record that never finished: the whole tail after the
        // three records, 2 bytes in this row and 5 in the next.
        QTest::newRow("cut in a length field") << three + QByteArray::fromHex("0100")
                                               << QList<QByteArray>{"ab", "", "xyz"} << qint64(2);
        QTest::newRow("cut in a record's bytes")
            << three + QByteArray::fromHex("0500000061") << QList<QByteArray>{"ab", "", "xyz", "a"}
            << qint64(5);
        // After "stop" pending stays 0 even though bytes follow.
        QTest::newRow("nothing after a stop")
            << RecordBytes().Text("a").Text("stop").Bytes() + QByteArray::fromHex("ffffffff00")
            << QList<QByteArray>{"a", "stop"} << qint64(0);
        // Of the 9 trailing bytes only the first 4 count as pending, and no record is handed out
        // for them.
        QTest::newRow("negative length")
            << RecordBytes().Text("a").Bytes() + QByteArray::fromHex("feffffff0000000000")
            << QList<QByteArray>{"a"} << qint64(4);
    }
    void records() {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, records);
        QFETCH(qint64, pending);
        for (qsizetype size = 1; size <= stream.size(); ++size) {
            CollectedRecords read;
            InPieces(stream, size, [&](QByteArrayView piece) { read.Add(piece); });
            // Must come after the last piece, since Pending() is read only once.
            read.Finish();
            QVERIFY2(read.records == records, qPrintable(QStringLiteral("pieces of %1").arg(size)));
            QCOMPARE(read.pending, pending);
        }
    }
};

QTEST_GUILESS_MAIN(TestTextPieces)
#include "tst_TextPieces.moc"
