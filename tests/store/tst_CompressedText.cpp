/*
 * Tests the compressed-text store. SaveCompressedText writes a text as one length-prefixed UTF-8
 * record inside a zlib stream, and LoadCompressedText reads it back or fails with a message that
 * ErrorOf captures. ErrorOf returns an empty message when nothing was thrown. Most cases share one
 * temporary folder. Each data-driven slot pairs a _data function, which builds rows, with a body
 * that fetches its columns. Support helpers deflate bytes at a chosen level, inflate a file, write
 * raw bytes, and measure peak memory while a child process loads a large file.
 */
#include "LoadInChild.h"
#include "OtherZlibWriter.h"
#include "StoreTestSupport.h"
#include "store/AppError.h"
#include "store/CompressedStream.h"
#include "store/CompressedText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {} // namespace

class TestCompressedText : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Files named here live in the shared folder for the whole run, so a later case or data row
    // that reuses a name overwrites the earlier file.
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

private slots:
    void abcFile() {
        const QString file = Path("abc.dat");
        SaveCompressedText(file, QStringLiteral("abc"));
        const QByteArray bytes = FileContent(file);
        // The file opens with a zlib header. Its inflated body is the record: the length 3 as four
        // little-endian bytes, then the three UTF-8 bytes of the text.
        QCOMPARE(bytes.left(2), QByteArray::fromHex("7801"));
        QCOMPARE(ZlibInflate(bytes), QByteArray::fromHex("03000000616263"));
        QCOMPARE(LoadCompressedText(file), QStringLiteral("abc"));
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one character") << QStringLiteral("x");
        QTest::newRow("non-ASCII") << QStringLiteral("Gr\u00fc\u00dfe \u4f60\u597d \U0001F600");
        QTest::newRow("structure text") << QStringLiteral("name|1|0\r\nprice|2|1\r\n");
        // 1 << 20 gives 1,048,576 characters of one letter, a text far larger than the others that
        // still compresses to little.
        QTest::newRow("1 MiB") << QString(1 << 20, QLatin1Char('q'));
    }
    void roundTrip() {
        QFETCH(QString, text);
        // Each row gets its own folder, so the file listing below sees only this row's files.
        QTemporaryDir own;
        const QString file = own.filePath(QStringLiteral("round.dat"));
        // Saving a longer text first shows that the second save replaces an existing file rather
        // than only creating new ones.
        SaveCompressedText(file, QStringLiteral("an older, longer text that is replaced"));
        SaveCompressedText(file, text);
        QCOMPARE(LoadCompressedText(file), text);
        // QDir::Hidden makes dot-files count too, so a side file left behind by a save would fail
        // this listing.
        QCOMPARE(QDir(own.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("round.dat")}); // no temporary file left
    }

    void otherWriters_data() {
        QTest::addColumn<int>("level");
        // Levels 0 to 9 run from stored, uncompressed blocks up to the strongest compression. The
        // loader must accept every one, not only the level its own saver uses.
        for (int level = 0; level <= 9; ++level)
            QTest::addRow("level %d", level) << level;
    }
    void otherWriters() {
        QFETCH(int, level);
        const QString file = Path("other.dat");
        // The text is 12 bytes of prefix, with é taking the two UTF-8 bytes c3 a9, plus 5000 z's,
        // so the length field holds 5012 bytes, not characters.
        const QByteArray text = "Caf\xc3\xa9 menu, " + QByteArray(5000, 'z');
        // The record is built by hand in the same layout the saver uses: a four-byte little-endian
        // length, then the text's bytes.
        QByteArray record(4, '\0');
        qToLittleEndian<qint32>(static_cast<qint32>(text.size()), record.data());
        QVERIFY(WriteFile(file, ZlibDeflate(record + text, level)));
        QCOMPARE(LoadCompressedText(file), QString::fromUtf8(text));
    }

    // Damaged and hostile files: `raw` is the file's bytes, `error` the failure expected
    // (none: the text is `text`).
    void damaged_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        const QByteArray abc = QByteArray::fromHex("03000000616263");
        // An empty file is no error and loads as the empty text.
        QTest::newRow("empty file") << QByteArray() << QString() << QString();
        QTest::newRow("inflates to nothing") << ZlibDeflate({}, 1) << QString() << QString();
        // One inflated byte is fewer than the two that make a broken length field, so it reads as
        // the end of the stream and gives the empty text.
        QTest::newRow("inflates to one byte") << ZlibDeflate("\x05", 1) << QString() << QString();
        // Bytes after the end of the zlib stream are ignored; the record inside still loads.
        QTest::newRow("trailing bytes")
            << ZlibDeflate(abc, 1) + "junk" << QString() << QStringLiteral("abc");
        // chopped(1) drops the last text byte, so the length says 3 but only 2 bytes follow.
        QTest::newRow("text cut short")
            << ZlibDeflate(abc.chopped(1), 1) << QStringLiteral("Stream read error") << QString();
        // left(3) keeps 3 of the 4 length bytes. Two or three bytes left count as a broken length,
        // not an end.
        QTest::newRow("length cut short")
            << ZlibDeflate(abc.left(3), 1) << QStringLiteral("Stream read error") << QString();
        // Read little-endian, fd ff ff ff is -3.
        QTest::newRow("negative length") << ZlibDeflate(QByteArray::fromHex("fdffffff616263"), 1)
                                         << QStringLiteral("Stream read error") << QString();
        // Read little-endian, 00 00 00 04 is 0x04000000, or 67,108,864 bytes, yet only 3 bytes
        // follow.
        QTest::newRow("claims more than the file can inflate to")
            << ZlibDeflate(QByteArray::fromHex("00000004616263"), 1)
            << QStringLiteral("Stream read error") << QString();
        // ff ff ff 7f is 0x7fffffff, the largest qint32.
        QTest::newRow("claims 2 GiB") << ZlibDeflate(QByteArray::fromHex("ffffff7f616263"), 1)
                                      << QStringLiteral("Stream read error") << QString();
        // 10 27 00 00 read little-endian is 0x2710, or 10000, matching the 10000 k's. Level 0
        // stores the bytes uncompressed, so chopping 20 bytes cuts past the four-byte checksum
        // into the data itself.
        const QByteArray longer = QByteArray::fromHex("10270000") + QByteArray(10000, 'k');
        QTest::newRow("compressed data cut short")
            << ZlibDeflate(longer, 0).chopped(20) << QStringLiteral("Stream read error")
            << QString();
        // This flips one bit in the second-to-last byte, which lies inside the stream's four-byte
        // Adler-32 trailer, so only the checksum is wrong. The expected message is the plain
        // "Error", not the read error.
        QByteArray wrongCheck = ZlibDeflate(abc, 1);
        wrongCheck[wrongCheck.size() - 2] =
            static_cast<char>(wrongCheck.at(wrongCheck.size() - 2) ^ 0x40);
        QTest::newRow("wrong Adler-32") << wrongCheck << QStringLiteral("Error") << QString();
        // The record bytes without any zlib framing must be refused, not read as a record.
        QTest::newRow("not compressed") << abc << QStringLiteral("Error") << QString();
    }
    void damaged() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, error);
        QFETCH(QString, text);
        const QString file = Path("damaged.dat");
        QVERIFY(WriteFile(file, raw));
        QString loaded;
        // loaded stays null when the load throws, so the next comparison also checks that no text
        // leaks out of a failed load.
        QCOMPARE(ErrorOf([&] { loaded = LoadCompressedText(file); }), error);
        QCOMPARE(loaded, text);
    }

    // Far larger than anything that inflates within the bound: refused before it is read
    // (the file is sparse, so it costs no disk).
    void hugeFileRefused() {
        const QString file = Path("huge.dat");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // resize extends the file without writing data. One byte past twice the bound is
            // enough for the loader to refuse the file by its size alone.
            QVERIFY(f.resize(2 * MaxDecompressedSize + 1));
        }
        QCOMPARE(ErrorOf([&] { LoadCompressedText(file); }), QStringLiteral("Error"));
    }

    // Only the text is held whole: a file that inflates to 64 MiB of markup raises the
    // peak resident memory by about the text's 128 MiB, not by the inflated bytes, a copy of
    // them and the text at once.
    void loadHoldsLittleBesideTheText() {
        // 64 << 20 is 67,108,864 bytes of markup. Held as a UTF-16 QString, that is the 128 MiB
        // the comment above speaks of.
        constexpr qint64 textBytes = 64 << 20;
        const QString file = Path("large.dat");
        QVERIFY(WriteMarkupTextFile(file, textBytes, 1));
        // The load runs in a separate process, so the measured peak belongs to this load alone and
        // not to memory this test process already used.
        const LoadOutcome outcome = LoadInChild(file);
        QCOMPARE(outcome.textSize, textBytes);
        // The bound is 5/2 of 64 MiB, or 160 MiB: the 128 MiB text plus 32 MiB of room. Holding 64
        // MiB of inflated bytes, a 64 MiB copy and the text at once would reach 256 MiB and fail.
        QVERIFY2(outcome.riseKiB * 1024 < 5 * textBytes / 2,
                 qPrintable(QStringLiteral("peak rose by %1 KiB").arg(outcome.riseKiB)));
    }

    void fileErrors() {
        const QString missing = Path("missing.dat");
        // For a missing file the whole message is fixed, including the system's reason after the
        // quoted path.
        QCOMPARE(ErrorOf([&] { LoadCompressedText(missing); }),
                 QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));

        const QString noFolder = Path("no/such/folder.dat");
        // The test fixes only the prefix of this message; the reason that follows is not compared.
        const QString error = ErrorOf([&] { SaveCompressedText(noFolder, QStringLiteral("x")); });
        QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(noFolder)),
                 qPrintable(error));

        // A folder in the file's place is neither read nor replaced.
        const QString folder = Path("folder.dat");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(ErrorOf([&] {
                    LoadCompressedText(folder);
                }).startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(folder)));
        QVERIFY(ErrorOf([&] {
                    SaveCompressedText(folder, QStringLiteral("x"));
                }).startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(folder)));
        // The folder still stands after both refusals.
        QVERIFY(QFileInfo(folder).isDir());
    }
};

QTEST_GUILESS_MAIN(TestCompressedText)
#include "tst_CompressedText.moc"
