/*
 * Tests the record stream. A text record is a four-byte little-endian signed length followed by
 * that many UTF-8 bytes. A file record has the same layout, with a file's bytes copied from or to
 * a path. The Stream helper wraps a byte array in an open QBuffer at a chosen position, so each
 * case writes or reads records in memory and checks the raw bytes. Beyond round trips, the cases
 * fix how the end of a stream reads and how damaged or oversized lengths fail. They also cover
 * writing files with missing folders, a full disk, links in the target's place, and sources that
 * are not regular files.
 */
#include "StoreTestSupport.h"
#include "store/AppError.h"
#include "store/RecordStream.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A stream over `bytes`, positioned at `pos`.
struct Stream {
    QByteArray bytes;
    // The buffer works on the bytes member, so whatever is written through it can be compared as
    // s.bytes.
    QBuffer buffer{&bytes};
    explicit Stream(const QByteArray& content = {}, qint64 pos = 0) : bytes(content) {
        // The buffer opens for reading and writing, so one stream can be written, moved back with
        // seek and read again.
        buffer.open(QIODevice::ReadWrite);
        buffer.seek(pos);
    }
};

} // namespace

class TestRecordStream : public QObject {
    Q_OBJECT

private slots:
    void textRecordBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The length field 03 00 00 00 is 3, followed by the text's bytes.
        QTest::newRow("abc") << QStringLiteral("abc") << QByteArray::fromHex("03000000616263");
        QTest::newRow("empty") << QString() << QByteArray::fromHex("00000000");
        // The length counts UTF-8 bytes, not characters.
        QTest::newRow("two-byte character")
            << QStringLiteral("\u00e9") << QByteArray::fromHex("02000000c3a9");
        // U+1F600 is one character, two UTF-16 units, yet four UTF-8 bytes, so the length field
        // holds 4.
        QTest::newRow("surrogate pair")
            << QStringLiteral("\U0001F600") << QByteArray::fromHex("04000000f09f9880");
        // 300 is 0x012c, written least significant byte first as 2c 01 00 00.
        QTest::newRow("300 bytes") << QString(300, QLatin1Char('x'))
                                   << QByteArray::fromHex("2c010000") + QByteArray(300, 'x');
    }
    void textRecordBytes() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        Stream s;
        WriteTextRecord(s.buffer, text);
        QCOMPARE(s.bytes, bytes);
        s.buffer.seek(0);
        QCOMPARE(ReadTextRecord(s.buffer), text);
        // The read consumes exactly the record, leaving the position at its end.
        QCOMPARE(s.buffer.pos(), bytes.size());
    }

    void writeAppendsAtPosition() {
        // The stream starts with four bytes and is positioned after them, so the new record is
        // appended there.
        Stream s(QByteArray::fromHex("01000000"), 4);
        WriteTextRecord(s.buffer, QStringLiteral("ab"));
        QCOMPARE(s.bytes, QByteArray::fromHex("01000000020000006162"));
    }

    // Fewer than two bytes left is the end of the stream; two or three bytes are a broken
    // length field.
    void endOfStream_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<QString>("error");
        const QByteArray record = QByteArray::fromHex("0100000061");
        QTest::newRow("empty stream") << QByteArray() << qint64(0) << QString();
        // With 0 or 1 byte left the read returns the empty text and, as checked below, does not
        // move the position.
        QTest::newRow("0 left") << record << qint64(5) << QString();
        QTest::newRow("1 left") << record + '\x01' << qint64(5) << QString();
        QTest::newRow("2 left") << record + QByteArray("\x01\x00", 2) << qint64(5)
                                << QStringLiteral("Stream read error");
        QTest::newRow("3 left") << record + QByteArray("\x01\x00\x00", 3) << qint64(5)
                                << QStringLiteral("Stream read error");
    }
    void endOfStream() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, pos);
        QFETCH(QString, error);
        Stream s(content, pos);
        QString text = QStringLiteral("unset");
        QCOMPARE(ErrorOf([&] { text = ReadTextRecord(s.buffer); }), error);
        if (error.isEmpty()) {
            QCOMPARE(text, QString());
            QCOMPARE(s.buffer.pos(), pos);
        }
    }

    void damagedTextRecord_data() {
        QTest::addColumn<QByteArray>("content");
        // ff ff ff ff is -1, and 00 00 00 80 is the most negative qint32.
        QTest::newRow("negative length") << QByteArray::fromHex("ffffffff6162");
        QTest::newRow("most negative length") << QByteArray::fromHex("000000806162");
        QTest::newRow("one byte short") << QByteArray::fromHex("03000000616");
        // A ten-byte stream claiming 2 GiB fails at once, without taking memory for it.
        QTest::newRow("claims 2 GiB") << QByteArray::fromHex("ffffff7f616263646566");
    }
    void damagedTextRecord() {
        QFETCH(QByteArray, content);
        Stream s(content);
        QCOMPARE(ErrorOf([&] { ReadTextRecord(s.buffer); }), QStringLiteral("Stream read error"));
    }

    // A reader that loops until the empty text stops at an empty record: layouts never use
    // the empty text as data in such a loop.
    void readsBackThenEmptyForever() {
        // Three records are written, the middle one empty, so an empty text read alone cannot tell
        // data from the end.
        Stream s;
        for (const char* text : {"a", "", "bc"})
            WriteTextRecord(s.buffer, QString::fromUtf8(text));
        s.buffer.seek(0);
        QCOMPARE(ReadTextRecord(s.buffer), QStringLiteral("a"));
        QCOMPARE(ReadTextRecord(s.buffer), QString());
        QCOMPARE(ReadTextRecord(s.buffer), QStringLiteral("bc"));
        // Past the last record every read returns the empty text and leaves the position at the
        // end.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ReadTextRecord(s.buffer), QString());
            QCOMPARE(s.buffer.pos(), s.bytes.size());
        }
    }

    void fileRecords_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("one byte") << QByteArray("\x00", 1);
        QByteArray binary;
        // Multiplying by 7 modulo 256 runs through every byte value. 70000 is 0x11170, a length
        // that needs three bytes of the field.
        for (int i = 0; i < 70000; ++i)
            binary.append(static_cast<char>(i * 7 % 256));
        QTest::newRow("binary 70000 bytes") << binary;
    }
    void fileRecords() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.jpg"));
        QVERIFY(WriteFile(source, content));
        Stream s;
        WriteFileRecord(s.buffer, source);
        // The text after the file record checks that the file record ends exactly after the file's
        // bytes.
        WriteTextRecord(s.buffer, QStringLiteral("next"));
        QByteArray expected(4, '\0');
        qToLittleEndian<qint32>(static_cast<qint32>(content.size()), expected.data());
        QCOMPARE(s.bytes.left(4 + content.size()), expected + content);

        // The target is replaced, and the next record follows the file's bytes.
        const QString target = dir.filePath(QStringLiteral("target.jpg"));
        // The old target is 100000 bytes, larger than every content row, so matching content below
        // shows the old file was replaced, not overwritten from the start.
        QVERIFY(WriteFile(target, QByteArray(100000, 'o')));
        s.buffer.seek(0);
        QVERIFY(ReadFileRecord(s.buffer, target));
        QCOMPARE(FileContent(target), content);
        QCOMPARE(ReadTextRecord(s.buffer), QStringLiteral("next"));
    }

    // A damaged record leaves no partial target, and an existing target as it was.
    void damagedFileRecord_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("targetExists");
        // The length 0a 00 00 00 claims 10 bytes, but only 5 follow.
        const QByteArray truncated = QByteArray::fromHex("0a000000") + "12345";
        QTest::newRow("truncated, new target") << truncated << false;
        QTest::newRow("truncated, old target") << truncated << true;
        QTest::newRow("negative length") << QByteArray::fromHex("feffffff00") << true;
        QTest::newRow("claims 2 GiB") << QByteArray::fromHex("ffffff7f616263646566") << false;
        QTest::newRow("incomplete length") << QByteArray::fromHex("0500") << false;
        // Unlike a text record, where an empty stream reads as the empty text, a file record from
        // an empty stream is an error.
        QTest::newRow("empty stream") << QByteArray() << true;
    }
    void damagedFileRecord() {
        QFETCH(QByteArray, content);
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target.jpg"));
        if (targetExists)
            QVERIFY(WriteFile(target, "old"));
        Stream s(content);
        QCOMPARE(ErrorOf([&] { ReadFileRecord(s.buffer, target); }),
                 QStringLiteral("Stream read error"));
        QCOMPARE(FileContent(target), targetExists ? QByteArray("old") : "<missing>");
        // The listing shows that no partial or side file is left next to the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 targetExists ? QStringList{QStringLiteral("target.jpg")} : QStringList());
    }

    void fileErrors() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
        Stream s;
        QCOMPARE(ErrorOf([&] { WriteFileRecord(s.buffer, missing); }),
                 QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));
        // A source that cannot be opened leaves the stream without any bytes, not even a length
        // field.
        QVERIFY(s.bytes.isEmpty());

        const QString noFolder = dir.filePath(QStringLiteral("no/target.jpg"));
        Stream record(QByteArray::fromHex("0100000061"));
        const QString error = ErrorOf([&] { ReadFileRecord(record.buffer, noFolder); });
        QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(noFolder)),
                 qPrintable(error));
    }

    // A disk that takes no more bytes (here: no file may grow): the write fails and the old
    // file stays whole, never replaced by one cut short.
    void aFullDiskKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("settings.ini"));
        SaveStreamToFile("old", target);
        // Exceeding the file-size limit raises SIGXFSZ, which would end the process. Ignoring it
        // turns the failed write into an error return instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit was{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
        rlimit full = was;
        // A current limit of 0 lets no file grow at all, so writing the new content fails.
        full.rlim_cur = 0;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
        const QString error = ErrorOf([&] { SaveStreamToFile("new and longer", target); });
        // The limit is restored right after the call, before any check that could end the slot, so
        // later writes work again.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &was), 0);
        QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(target)),
                 qPrintable(error));
        QCOMPARE(FileContent(target), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("settings.ini")});
    }

    // A link in the target's place is replaced by the file; what it pointed at, inside or
    // outside the folder, existing or not, stays as it was.
    void linkInTheTargetsPlaceIsReplaced_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("to an existing file") << true;
        QTest::newRow("dangling") << false;
    }
    void linkInTheTargetsPlaceIsReplaced() {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("scratch/"));
        QVERIFY(QDir().mkpath(folder));
        const QString outside = dir.filePath(QStringLiteral("victim.txt"));
        if (targetExists)
            QVERIFY(WriteFile(outside, "precious"));
        QVERIFY(QFile::link(outside, folder + QStringLiteral("1.jpg")));
        // The length 3 is followed by four bytes, of which only three are taken.
        Stream s(QByteArray::fromHex("0300000061626364"));
        QVERIFY(ReadFileRecord(s.buffer, folder + QStringLiteral("1.jpg")));
        QVERIFY(!QFileInfo(folder + QStringLiteral("1.jpg")).isSymLink());
        QCOMPARE(FileContent(folder + QStringLiteral("1.jpg")), QByteArray("abc"));
        // The link target keeps its content or stays absent: the write replaced the link and did
        // not write through it.
        QCOMPARE(FileContent(outside), targetExists ? QByteArray("precious") : "<missing>");
    }

    // What is not a regular file is refused at once, not read until it ends or blocks.
    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        // Reading /dev/zero would never end, and reading the FIFO below would block until a writer
        // appeared.
        QTest::newRow("device") << "/dev/zero";
        QTest::newRow("folder") << "folder";
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = kind;
        if (kind == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("pipe.jpg"));
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == QLatin1String("folder")) {
            path = dir.path();
        }
        const QString expected =
            QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(path);
        Stream s;
        QCOMPARE(ErrorOf([&] { WriteFileRecord(s.buffer, path); }), expected);
        // LoadWholeFile refuses with the same message as WriteFileRecord.
        QCOMPARE(ErrorOf([&] { LoadWholeFile(path); }), expected);
        QVERIFY(s.bytes.isEmpty());
    }

    // The length field cannot describe a file of 2 GiB: it is refused before anything is
    // written (the file is sparse, so it costs no disk).
    void fileOf2GiBRefused() {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.bin"));
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 1 << 31 is 2,147,483,648 bytes, one more than the largest qint32 length field.
            QVERIFY(file.resize(qint64(1) << 31));
        }
        // The stream already holds "keep" and is positioned after it, so an unchanged byte array
        // shows nothing was appended.
        Stream s(QByteArray("keep"), 4);
        const QString error = ErrorOf([&] { WriteFileRecord(s.buffer, big); });
        QVERIFY2(error.contains(QLatin1String("too large")), qPrintable(error));
        QCOMPARE(s.bytes, QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(TestRecordStream)
#include "tst_RecordStream.moc"
