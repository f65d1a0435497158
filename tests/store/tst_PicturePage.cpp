/*
 * Tests the picture-page library. WritePicturePageFile packs markup, style and picture files into
 * one record file. ReadPicturePageFile unpacks the pictures into the scratch folder and replaces
 * each [@path@] marker in the texts with that folder's path. UnpackPicturePage unpacks into a
 * chosen folder and leaves the texts as stored. FileNameOfPath reduces a path or address to its
 * last name. Pages built byte by byte with RecordBytes cover a texts-only page, repeated names,
 * hostile names and a cut-short file. The scratch folder is placed under a private runtime folder
 * before any case runs.
 */
#include "StoreTestSupport.h"
#include "store/AppError.h"
#include "store/PicturePage.h"
#include "store/RecordStream.h"
#include "store/ScratchFolder.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

class TestPicturePage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fileNameOfPath_data();
    void fileNameOfPath();
    void roundTrip();
    void textsOnly();
    void lastPictureOfANameWins();
    void hostileName_data();
    void hostileName();
    void damagedFile();

private:
    // The tests append file names straight to this path, so it ends with a separator.
    QString Scratch() const { return GetStaTempDir(); }
    QString In(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QTemporaryDir runtime;
};

void TestPicturePage::initTestCase() {
    // The scratch folder lives in the runtime folder: give the test one of its own.
    QVERIFY(runtime.isValid());
    // initTestCase runs before every other slot, so the scratch folder is under runtime before any
    // case asks for it; the next line checks this.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QVERIFY(Scratch().startsWith(runtime.path()));
}

void TestPicturePage::fileNameOfPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("local path") << "/tmp/My Pics/a b.gif"
                                << "a b.gif";
    QTest::newRow("Windows path") << "C:\\My Pics\\a b.gif"
                                  << "a b.gif";
    QTest::newRow("web address") << "http://host/pics/web.gif"
                                 << "web.gif";
    QTest::newRow("after a colon") << "mailto:x"
                                   << "x";
    QTest::newRow("bare name") << "grüße.png"
                               << "grüße.png";
    QTest::newRow("folder") << "/tmp/dir/"
                            << "";
}

void TestPicturePage::fileNameOfPath() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(FileNameOfPath(path), name);
}

void TestPicturePage::roundTrip() {
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("My Pics")));
    const QString a = In(QStringLiteral("My Pics/a b.gif"));
    const QString b = In(QStringLiteral("My Pics/grüße.png"));
    SaveStreamToFile("GIF89a first", a);
    // The length 12 is passed because the literal holds a NUL, at which a plain C string would
    // end.
    SaveStreamToFile(QByteArray("\x89PNG\0second", 12), b);
    const PicturePage written{
        QStringLiteral("<img src=\"[@path@]a b.gif\"><img src=\"[@path@]grüße.png\">"),
        QStringLiteral("background-image: url(\"[@path@]grüße.png\");"),
        {}};
    const QString file = In(QStringLiteral("page.dat"));
    // The pictures are passed as full paths; the reads below show each is stored under its file
    // name alone.
    WritePicturePageFile(file, written, {a, b});

    PicturePage read;
    ReadPicturePageFile(file, read);
    const QString s = Scratch();
    // Every [@path@] marker in the markup became the scratch path, so each reference points at an
    // unpacked picture.
    QCOMPARE(read.markup, QStringLiteral("<img src=\"") + s +
                              QStringLiteral("a b.gif\"><img src=\"") + s +
                              QStringLiteral("grüße.png\">"));
    QCOMPARE(read.style,
             QStringLiteral("background-image: url(\"") + s + QStringLiteral("grüße.png\");"));
    QCOMPARE(read.pictures, QStringList({QStringLiteral("a b.gif"), QStringLiteral("grüße.png")}));
    QCOMPARE(LoadWholeFile(s + QStringLiteral("a b.gif")), QByteArray("GIF89a first"));
    QCOMPARE(LoadWholeFile(s + QStringLiteral("grüße.png")), QByteArray("\x89PNG\0second", 12));

    // Unpacked elsewhere, the texts stay as stored.
    PicturePage stored;
    UnpackPicturePage(file, In(QStringLiteral("My Pics/")), stored);
    QCOMPARE(stored.markup, written.markup);
    QCOMPARE(stored.style, written.style);
}

void TestPicturePage::textsOnly() {
    PicturePage read;
    // The page has two text records, markup and an empty style, and no pictures; it reads with an
    // empty picture list.
    ReadPicturePageFile(RecordBytes()
                            .Text(QStringLiteral("<p>x</p>"))
                            .Text(QString())
                            .Save(In(QStringLiteral("texts.dat"))),
                        read);
    QCOMPARE(read.markup, QStringLiteral("<p>x</p>"));
    QCOMPARE(read.style, QString());
    QVERIFY(read.pictures.isEmpty());
}

void TestPicturePage::lastPictureOfANameWins() {
    PicturePage read;
    ReadPicturePageFile(RecordBytes()
                            .Text(QStringLiteral("m"))
                            .Text(QStringLiteral("s"))
                            .Text(QStringLiteral("same.gif"))
                            .File("one")
                            .Save(In(QStringLiteral("one.dat"))),
                        read);
    // The second page repeats the picture name, and its content overwrites the first copy in the
    // scratch folder.
    ReadPicturePageFile(RecordBytes()
                            .Text(QStringLiteral("m"))
                            .Text(QStringLiteral("s"))
                            .Text(QStringLiteral("same.gif"))
                            .File("two")
                            .Save(In(QStringLiteral("two.dat"))),
                        read);
    QCOMPARE(LoadWholeFile(Scratch() + QStringLiteral("same.gif")), QByteArray("two"));
}

void TestPicturePage::hostileName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../escaped.gif";
    QTest::newRow("deeper parent") << "x/../../escaped.gif";
    // An absolute path into the test folder, which exists, is refused like the relative escapes.
    QTest::newRow("absolute") << QString(dir.path() + QStringLiteral("/escaped.gif"));
    QTest::newRow("backslash") << "..\\escaped.gif";
    QTest::newRow("dot dot") << "..";
    // The name holds a NUL character, which is refused as not a plain file name.
    QTest::newRow("NUL") << QStringLiteral("a%1.gif").arg(QChar(0));
}

void TestPicturePage::hostileName() {
    QFETCH(QString, name);
    // A valid picture, fine.gif, comes first and the hostile name second, so the read gets partway
    // before it fails.
    const QString file = RecordBytes()
                             .Text(QStringLiteral("[@path@]fine.gif"))
                             .Text(QString())
                             .Text(QStringLiteral("fine.gif"))
                             .File("ok")
                             .Text(name)
                             .File("evil")
                             .Save(In(QStringLiteral("hostile.dat")));
    PicturePage read;
    try {
        ReadPicturePageFile(file, read);
        QFAIL("no error");
    } catch (const AppError& e) {
        QVERIFY2(e.Message().contains(QLatin1String("not a plain file name")),
                 qPrintable(e.Message()));
    }
    // The two places a followed escape could have led to hold no file.
    QVERIFY(!QFile::exists(Scratch() + QStringLiteral("../escaped.gif")));
    QVERIFY(!QFile::exists(In(QStringLiteral("escaped.gif"))));
    // What came before the bad name was read.
    QCOMPARE(read.pictures, QStringList{QStringLiteral("fine.gif")});
    // The markup was already read, with its marker replaced, before the bad name stopped the read.
    QCOMPARE(read.markup, Scratch() + QStringLiteral("fine.gif"));
}

void TestPicturePage::damagedFile() {
    PicturePage read;
    QByteArray cut = LoadWholeFile(RecordBytes()
                                       .Text(QStringLiteral("[@path@]m"))
                                       .Text(QStringLiteral("style"))
                                       .Text(QStringLiteral("cut.gif"))
                                       .File("0123456789")
                                       .Save(In(QStringLiteral("whole.dat"))));
    // chop(3) cuts the last 3 of the picture's 10 content bytes.
    cut.chop(3);
    SaveStreamToFile(cut, In(QStringLiteral("cut.dat")));
    try {
        ReadPicturePageFile(In(QStringLiteral("cut.dat")), read);
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Stream read error"));
    }
    // The two texts before the cut were read in full, and the marker in the markup was replaced.
    QCOMPARE(read.markup, Scratch() + QStringLiteral("m"));
    QCOMPARE(read.style, QStringLiteral("style"));

    try {
        ReadPicturePageFile(In(QStringLiteral("missing.dat")), read);
        QFAIL("no error");
    } catch (const AppError& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("Cannot open file \"")),
                 qPrintable(e.Message()));
    }
    // A read that cannot even open its file leaves the page's markup empty, not holding the
    // previous file's text.
    QCOMPARE(read.markup, QString());
}

QTEST_GUILESS_MAIN(TestPicturePage)
#include "tst_PicturePage.moc"
