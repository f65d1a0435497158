/*
 * Runs the command-line tool named by the STELVARO_TOOL environment variable as a child process
 * and checks its text-write and text-read commands against LoadCompressedText and
 * SaveCompressedText. Written text reads back byte for byte, and each failure exits with status 1
 * and a single line on stderr. Input that is not UTF-8 is refused without touching an existing
 * file.
 */
#include "store/CompressedText.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// status stays -1 unless the process exited normally.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run Tool(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(qEnvironmentVariable("STELVARO_TOOL"), args);
    p.write(input);
    // Closing the write channel after the input gives the tool end of file on stdin, so text-write
    // can finish.
    p.closeWriteChannel();
    // Waits at most 60 seconds for the tool.
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestTextTool : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void writeThenRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("lines") << QByteArray("first\r\nsecond\n\nthird");
        // The length 8 keeps the NUL and the byte after it in the array.
        QTest::newRow("UTF-8 and NUL") << QByteArray("gr\xc3\xbc\xc3\x9f\0e", 8);
    }
    void writeThenRead() {
        QFETCH(QByteArray, text);
        const QString file = dir.filePath(QStringLiteral("text.dat"));
        const Run write = Tool({QStringLiteral("text-write"), file}, text);
        QCOMPARE(write.status, 0);
        // The file written by the tool must load in-process as the same text.
        QCOMPARE(LoadCompressedText(file).toUtf8(), text);
        const Run read = Tool({QStringLiteral("text-read"), file});
        QCOMPARE(read.status, 0);
        QCOMPARE(read.out, text);
        QCOMPARE(read.err, QByteArray());
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("damaged") << QByteArray("not zlib") << QByteArray("Error");
        QTest::newRow("incomplete record")
            << QByteArray::fromHex("78016366606048040000750065") << QByteArray("Stream read error");
        QTest::newRow("missing") << QByteArray() << QByteArray("Cannot open file \"");
    }
    void failures() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, message);
        const QString file = dir.filePath(QStringLiteral("bad.dat"));
        // Removed first so that the missing row, which has no content, finds no file left by an
        // earlier row.
        QFile::remove(file);
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const Run read = Tool({QStringLiteral("text-read"), file});
        QCOMPARE(read.status, 1);
        QCOMPARE(read.out, QByteArray());
        // Every message starts with the tool's prefix, and the stderr text is shown when the check
        // fails.
        QVERIFY2(read.err.startsWith(QByteArray("stelvaro-content: ").append(message)),
                 read.err.constData());
        // Exactly one newline, so the message is a single line.
        QCOMPARE(read.err.count('\n'), 1);
    }

    // Bytes that are not UTF-8 would be changed on the way; they are refused, and an
    // existing file stays as it was.
    void writeRefusesNonUtf8() {
        const QString file = dir.filePath(QStringLiteral("keep.dat"));
        SaveCompressedText(file, QStringLiteral("kept"));
        const Run write = Tool({QStringLiteral("text-write"), file}, "caf\xe9");
        QCOMPARE(write.status, 1);
        QCOMPARE(LoadCompressedText(file), QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TestTextTool)
#include "tst_TextTool.moc"
