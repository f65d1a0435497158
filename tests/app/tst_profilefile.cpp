/*
 * Pins down how ProfileFile reads and rewrites INI-style settings files. Reads match section and
 * key names without case and take the first match. They return the default when the file, section
 * or key is missing. Writes change only the affected line and keep every other byte, line ends and
 * encodings included. ReadInteger accepts only plain decimal integers in int range and otherwise
 * raises AppError, and a write that cannot be completed raises AppError naming the path and leaves
 * the file as it was. All cases write their files in one temporary folder that lasts the whole
 * run.
 */
#include "app/ProfileFile.h"
#include "store/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class TestProfileFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Truncates any earlier content, so rows that reuse a file name start from exactly the bytes
    // given.
    QString Write(const QString& name, const QByteArray& content) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    QByteArray Read(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private Q_SLOTS:
    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // One file with CRLF endings covering blanks around names and values, quotes, duplicate
        // keys and a repeated section; each row below reads one key from it.
        const QByteArray handWritten = "; settings written by hand\r\n"
                                       "stray=before any section\r\n"
                                       "  [ FormTime ]  \r\n"
                                       "\tX   =   17  \r\n"
                                       "y=\"  42 \"\r\n"
                                       "x=99\r\n"
                                       "name='single'\r\n"
                                       "odd=\"unbalanced'\r\n"
                                       "[ini]\r\n"
                                       "rowsperpage=30 ; not a comment here\r\n"
                                       "[formtime]\r\n"
                                       "z=in the second section of that name\r\n";
        QTest::newRow("missing file") << QByteArray() << "FormTime"
                                      << "x"
                                      << "default";
        QTest::newRow("case-blind section and key") << handWritten << "formTIME"
                                                    << "x"
                                                    << "17";
        // X appears again later in the section as x=99, and the first line, 17, wins.
        QTest::newRow("first of duplicate keys") << handWritten << "FormTime"
                                                 << "X"
                                                 << "17";
        QTest::newRow("quotes stripped, inner blanks kept") << handWritten << "FormTime"
                                                            << "y"
                                                            << "  42 ";
        QTest::newRow("single quotes stripped") << handWritten << "FormTime"
                                                << "name"
                                                << "single";
        QTest::newRow("unbalanced quotes kept") << handWritten << "FormTime"
                                                << "odd"
                                                << "\"unbalanced'";
        // There are no inline comments: text after the value, semicolon included, is part of the
        // value.
        QTest::newRow("inline text after value is the value") << handWritten << "INI"
                                                              << "rowsperpage"
                                                              << "30 ; not a comment here";
        // z sits in a second [formtime] section, which a read ignores.
        QTest::newRow("only the first section of a name") << handWritten << "FormTime"
                                                          << "z"
                                                          << "default";
        // An empty section name does not reach keys that come before the first header.
        QTest::newRow("keys before any section are in none") << handWritten << ""
                                                             << "stray"
                                                             << "default";
        QTest::newRow("comment line is no key") << handWritten << "FormTime"
                                                << "; settings written by hand"
                                                << "default";
        QTest::newRow("missing key") << handWritten << "ini"
                                     << "startup"
                                     << "default";
        QTest::newRow("LF endings") << QByteArray("[a]\nk=v\n") << "A"
                                    << "K"
                                    << "v";
        // A value that is present but empty gives an empty string, not the default.
        QTest::newRow("empty value") << QByteArray("[a]\nk=\n") << "a"
                                     << "k"
                                     << "";
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // A null content means the path names a file that is never created.
        const QString path = content.isNull() ? dir_.filePath(QStringLiteral("none.ini"))
                                              : Write(QStringLiteral("read.ini"), content);
        QCOMPARE(ProfileFile(path).ReadString(section, key, QStringLiteral("default")), expected);
    }

    void write_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // A missing file is created with LF endings, and the section name is spelled as the caller
        // gave it.
        QTest::newRow("creates the file") << QByteArray() << "Ini"
                                          << "startup"
                                          << "1" << QByteArray("[Ini]\nstartup=1\n");
        // The replaced line keeps the file's spelling of the key and its CRLF end, but loses the
        // blanks around = and the value.
        QTest::newRow("replaces only that line, keeps CRLF")
            << QByteArray("; mine\r\n[ini]\r\n  Startup = 0 \r\nrowsperpage=20\r\n") << "Ini"
            << "startup"
            << "1" << QByteArray("; mine\r\n[ini]\r\nStartup=1\r\nrowsperpage=20\r\n");
        // Section matching is case-blind, and the new key goes right after x=1, so the blank line
        // still separates the sections.
        QTest::newRow("new key goes after the section's last line, before blanks")
            << QByteArray("[FormTime]\nx=1\n\n[ini]\nstartup=0\n") << "formtime"
            << "y"
            << "5" << QByteArray("[FormTime]\nx=1\ny=5\n\n[ini]\nstartup=0\n");
        // With no end on the last line, the writer adds a LF, then a blank line, then the new
        // section with LF endings.
        QTest::newRow("new section appended")
            << QByteArray("[ini]\nstartup=0") << "UDatabaseC"
            << "windowstatus"
            << "max" << QByteArray("[ini]\nstartup=0\n\n[UDatabaseC]\nwindowstatus=max\n");
        // Every other line keeps its bytes: Latin-1, a byte order mark, its own line end.
        QTest::newRow("Latin-1 bytes, BOM and mixed line ends survive")
            << QByteArray("\xEF\xBB\xBF; Gr\xFC\xDF"
                          "e\r\n[ini]\nname=Caf\xE9\rstartup=0\r\n")
            << "ini"
            << "startup"
            << "\u00e9t\u00e9"
            << QByteArray("\xEF\xBB\xBF; Gr\xFC\xDF"
                          "e\r\n[ini]\nname=Caf\xE9\rstartup=\xC3\xA9t\xC3\xA9\r\n");
        // A lone CR separates lines as well, and the rewritten line keeps it.
        QTest::newRow("CR-only line ends are line ends")
            << QByteArray("[ini]\rstartup=0\rrowsperpage=20\r") << "ini"
            << "rowsperpage"
            << "30" << QByteArray("[ini]\rstartup=0\rrowsperpage=30\r");
        // The unfinished last line gets a CRLF like the file's other line, and the new key follows
        // with the same end.
        QTest::newRow("a new key after a last line without its end")
            << QByteArray("[ini]\r\nstartup=0") << "ini"
            << "rowsperpage"
            << "30" << QByteArray("[ini]\r\nstartup=0\r\nrowsperpage=30\r\n");
        // Writes, like reads, act on the first of duplicate keys, so the later k=2 stays.
        QTest::newRow("first of duplicate keys is written") << QByteArray("[a]\nk=1\nk=2\n") << "A"
                                                            << "K"
                                                            << "3" << QByteArray("[a]\nk=3\nk=2\n");
    }
    void write() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = dir_.filePath(QStringLiteral("write.ini"));
        // The folder outlives each row, so the previous row's file is removed first; this lets the
        // null rows start with no file.
        QFile::remove(path);
        if (!before.isNull())
            Write(QStringLiteral("write.ini"), before);
        ProfileFile(path).WriteString(section, key, value);
        QCOMPARE(Read(path), after);
    }

    void fileNameIsMatchedWithoutCase() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Vizod.ini")));
        file.open(QIODevice::WriteOnly);
        file.write("[default]\nini=blue.sty\n");
        file.close();

        // The path differs from the file on disk only in case; both the read and the write must
        // reach that file, and no second file may appear.
        ProfileFile lower(dir.filePath(QStringLiteral("vizod.ini")));
        QCOMPARE(lower.ReadString(QStringLiteral("default"), QStringLiteral("ini"), {}),
                 QStringLiteral("blue.sty"));
        lower.WriteString(QStringLiteral("default"), QStringLiteral("ini"),
                          QStringLiteral("red.sty"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Vizod.ini")});
        QCOMPARE(ProfileFile(dir.filePath(QStringLiteral("Vizod.ini")))
                     .ReadString(QStringLiteral("default"), QStringLiteral("ini"), {}),
                 QStringLiteral("red.sty"));
    }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "894" << true << 894;
        QTest::newRow("negative") << "-5" << true << -5;
        QTest::newRow("plus sign") << "+7" << true << 7;
        // Only decimal digits with an optional sign count: hex, words, an empty value, trailing
        // text and numbers beyond int range are all refused.
        QTest::newRow("hex") << "0x10" << false << 0;
        QTest::newRow("words") << "yes" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("trailing text") << "12px" << false << 0;
        // 99999999999 is above the int maximum of 2147483647, so it must raise instead of giving a
        // number.
        QTest::newRow("too large") << "99999999999" << false << 0;
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const QString path =
            Write(QStringLiteral("int.ini"), "[ini]\nrowsperpage=" + text.toUtf8());
        // A valid row must return its value and not throw. An invalid row that returns fails at
        // the compare, or at QVERIFY(valid) if it returned 0. A row that throws must carry the
        // exact message with the text in single quotes.
        try {
            QCOMPARE(ProfileFile(path).ReadInteger(QStringLiteral("ini"),
                                                   QStringLiteral("rowsperpage"), {}),
                     value);
            QVERIFY(valid);
        } catch (const AppError& error) {
            QVERIFY(!valid);
            QCOMPARE(error.Message(),
                     QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }

    void readsCrOnlyLineEnds() {
        // Every line ends in a lone CR, so the two sections are told apart only if CR counts as a
        // line end.
        const QString path = Write(QStringLiteral("cr.ini"), "[ini]\rstartup=1\r[FormTime]\rx=5\r");
        QCOMPARE(ProfileFile(path).ReadString(QStringLiteral("ini"), QStringLiteral("startup"), {}),
                 QStringLiteral("1"));
        QCOMPARE(ProfileFile(path).ReadString(QStringLiteral("FormTime"), QStringLiteral("x"), {}),
                 QStringLiteral("5"));
    }

    // A file that cannot be written, or that is there and cannot be read, is never replaced
    // by one holding only the new key: the write raises and the file stays as it was.
    void failedWriteIsReportedAndChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no folder for it") << "missing";
        QTest::newRow("a FIFO in its place") << "fifo";
        QTest::newRow("unreadable") << "unreadable";
    }
    void failedWriteIsReportedAndChangesNothing() {
        QFETCH(QString, kind);
        QString path = dir_.filePath(kind + QStringLiteral("/Vizod.ini"));
        if (kind == QLatin1String("fifo")) {
            path = dir_.filePath(QStringLiteral("fifo.ini"));
            // A FIFO at the settings path is not a regular file; the write must raise rather than
            // replace it.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == QLatin1String("unreadable")) {
            // Permission bits do not stop root from reading, so this row cannot make the file
            // unreadable there.
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            path = Write(QStringLiteral("unreadable.ini"), "[ini]\nrowsperpage=30\n");
            // Owner write only, so the file exists but opening it for reading fails.
            QFile::setPermissions(path, QFile::WriteOwner);
        }
        ProfileFile settings(path);
        try {
            settings.WriteString(QStringLiteral("ini"), QStringLiteral("startup"),
                                 QStringLiteral("1"));
            QFAIL("the write was taken as done");
        } catch (const AppError& error) {
            QVERIFY2(error.Message().contains(path), qPrintable(error.Message()));
        }
        // The FIFO must still be there, not a regular file put in its place.
        if (kind == QLatin1String("fifo"))
            QVERIFY(!QFileInfo(path).isFile());
        if (kind == QLatin1String("unreadable")) {
            // Read permission is given back only to compare the bytes with those written before.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(Read(path), QByteArray("[ini]\nrowsperpage=30\n"));
        }
    }
};

// Runs the cases under a QCoreApplication, as nothing here needs widgets.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
