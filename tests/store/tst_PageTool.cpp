/*
 * Runs the external content tool, whose path comes from the STELVARO_TOOL environment variable,
 * through its page-write and page-read commands. page-write packs a folder's markup.html,
 * style.css and pictures into one page file, marking picture references in the texts with
 * [@path@]. page-read unpacks a page file into a folder. Results are checked with the library's
 * UnpackPicturePage and LoadWholeFile. The hostile cases check that names, links and clashing
 * files never make the tool read or write outside its folder. All files live in one temporary
 * folder, and Tool keeps the last run's error output in errors.
 */
#include "store/PicturePage.h"
#include "store/RecordStream.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The content tool's page-write and page-read, run as the content build runs them.
class TestPageTool : public QObject {
    Q_OBJECT

private slots:
    void writeThenRead();
    void references_data();
    void references();
    void hostileName();
    void missingMarkup();
    void refusedPageLeavesTheFolderAsItWas();
    void readReplacesLinksInTheFolder_data();
    void readReplacesLinksInTheFolder();
    void writeStaysInTheFolder_data();
    void writeStaysInTheFolder();
    void writeDoesNotPackItsOwnOutput();

private:
    // A picture page file: markup, style, then pairs of a picture name and its content.
    QString Page(const QString& name, const QStringList& pictures) const {
        // Page builds the file directly with record writes rather than through page-write, so a
        // test can give it picture names the tool would never produce.
        QByteArray bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        WriteTextRecord(stream, QStringLiteral("m"));
        WriteTextRecord(stream, QStringLiteral("s"));
        for (const QString& picture : pictures) {
            WriteTextRecord(stream, picture);
            WriteTextRecord(stream, QStringLiteral("content"));
        }
        SaveStreamToFile(bytes, In(name));
        return In(name);
    }
    QStringList Entries(const QString& folder) const {
        // Hidden and system entries are listed too, so any stray side file in the folder shows up.
        return QDir(In(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static QByteArray Content(const QString& path) {
        QFile file(path);
        // The marker "<missing>" stands for an absent file and differs from every content these
        // tests write.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Runs the tool; returns its exit code and keeps its error output.
    int Tool(const QStringList& args) {
        QProcess tool;
        // The tool gets 60 seconds. A timeout returns -1 before errors is updated, so errors then
        // still holds the previous run's output.
        tool.start(qEnvironmentVariable("STELVARO_TOOL"), args);
        if (!tool.waitForFinished(60000))
            return -1;
        errors = QString::fromUtf8(tool.readAllStandardError());
        // A crash also gives -1, which matches neither the 0 nor the 1 the tests expect.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
    QString In(const QString& name) const { return dir.filePath(name); }
    void Put(const QString& name, const QByteArray& bytes) const {
        // mkpath creates the parent folders, so nested names such as src/markup.html can be
        // written in one call.
        QDir().mkpath(QFileInfo(In(name)).path());
        SaveStreamToFile(bytes, In(name));
    }

    QTemporaryDir dir;
    QString errors;
};

void TestPageTool::writeThenRead() {
    // Both kinds of reference appear: a double-quoted img src and a single-quoted background
    // attribute whose name contains a blank.
    Put(QStringLiteral("src/markup.html"), "<table id=o_table><tr><td><img src=\"images.jpg\"></td>"
                                           "<td background='back 1.gif'>x</td></tr></table>");
    Put(QStringLiteral("src/style.css"), "background-image: url(\"back 1.gif\");");
    Put(QStringLiteral("src/images.jpg"), "JPEG");
    // The GIF content ends in a NUL byte, which shows pictures travel as binary and are not cut at
    // a zero.
    Put(QStringLiteral("src/back 1.gif"), QByteArray("GIF\0", 4));
    QCOMPARE(Tool({QStringLiteral("page-write"), In(QStringLiteral("src")),
                   In(QStringLiteral("style.dat"))}),
             0);

    PicturePage page;
    // Unpacking with UnpackPicturePage keeps the [@path@] markers exactly as stored, which is what
    // the comparisons below expect.
    UnpackPicturePage(In(QStringLiteral("style.dat")), In(QStringLiteral("src/")), page);
    QCOMPARE(page.markup,
             QStringLiteral("<table id=o_table><tr><td><img src=\"[@path@]images.jpg\">"
                            "</td><td background='[@path@]back 1.gif'>x</td></tr>"
                            "</table>"));
    QCOMPARE(page.style, QStringLiteral("background-image: url(\"[@path@]back 1.gif\");"));
    // The expected order puts back 1.gif first, even though the markup names images.jpg first.
    QCOMPARE(page.pictures,
             QStringList({QStringLiteral("back 1.gif"), QStringLiteral("images.jpg")}));

    QCOMPARE(Tool({QStringLiteral("page-read"), In(QStringLiteral("style.dat")),
                   In(QStringLiteral("out"))}),
             0);
    // page-read writes the texts with their markers still in place, equal to what
    // UnpackPicturePage returned.
    QCOMPARE(QString::fromUtf8(LoadWholeFile(In(QStringLiteral("out/markup.html")))), page.markup);
    QCOMPARE(QString::fromUtf8(LoadWholeFile(In(QStringLiteral("out/style.css")))), page.style);
    QCOMPARE(LoadWholeFile(In(QStringLiteral("out/back 1.gif"))), QByteArray("GIF\0", 4));
    QCOMPARE(LoadWholeFile(In(QStringLiteral("out/images.jpg"))), QByteArray("JPEG"));

    // What page-read unpacks, page-write stores again byte for byte.
    QCOMPARE(Tool({QStringLiteral("page-write"), In(QStringLiteral("out")),
                   In(QStringLiteral("again.dat"))}),
             0);
    // Byte-equal page files show that page-write's output depends only on what the folder holds.
    QCOMPARE(LoadWholeFile(In(QStringLiteral("again.dat"))),
             LoadWholeFile(In(QStringLiteral("style.dat"))));
}

void TestPageTool::references_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("stored");
    // The rows fix what page-write marks: an exact picture name in a src attribute or a url(), in
    // either letter case, with %20 turned into a blank. It leaves alone a name that only ends in a
    // picture's name, a path into a subfolder, plain text, and a reference already marked.
    QTest::newRow("unquoted") << "<img src=a.gif>"
                              << "<img src=[@path@]a.gif>";
    QTest::newRow("upper-case attribute") << "<IMG SRC=\"a.gif\">"
                                          << "<IMG SRC=\"[@path@]a.gif\">";
    QTest::newRow("blank as %20") << "<img src=\"my%20pic.gif\">"
                                  << "<img src=\"[@path@]my pic.gif\">";
    QTest::newRow("style url") << "<div style=\"background:url('a.gif')\">"
                               << "<div style=\"background:url('[@path@]a.gif')\">";
    QTest::newRow("other picture's name inside") << "<img src=\"xa.gif\">"
                                                 << "<img src=\"xa.gif\">";
    QTest::newRow("in a folder") << "<img src=\"sub/a.gif\">"
                                 << "<img src=\"sub/a.gif\">";
    QTest::newRow("text, not a reference") << "<p>a.gif</p>"
                                           << "<p>a.gif</p>";
    QTest::newRow("marked already") << "<img src=\"[@path@]a.gif\">"
                                    << "<img src=\"[@path@]a.gif\">";
}

void TestPageTool::references() {
    QFETCH(QString, markup);
    QFETCH(QString, stored);
    // Each row works in its own folder named after its data tag, so rows never see one another's
    // files.
    const QString folder = QStringLiteral("refs/") + QTest::currentDataTag() + QLatin1Char('/');
    Put(folder + QStringLiteral("markup.html"), markup.toUtf8());
    // Both pictures exist in every row's folder, so a reference left unmarked is never for want of
    // the file.
    Put(folder + QStringLiteral("a.gif"), "a");
    Put(folder + QStringLiteral("my pic.gif"), "m");
    QCOMPARE(Tool({QStringLiteral("page-write"), In(folder), In(folder + QStringLiteral("p.dat"))}),
             0);
    PicturePage page;
    UnpackPicturePage(In(folder + QStringLiteral("p.dat")), In(folder), page);
    QCOMPARE(page.markup, stored);
    // No style.css is put in these folders, and the stored style is the empty text.
    QCOMPARE(page.style, QString());
}

void TestPageTool::hostileName() {
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    WriteTextRecord(stream, QStringLiteral("m"));
    WriteTextRecord(stream, QStringLiteral("s"));
    // The picture name climbs out of the target folder with ../.
    WriteTextRecord(stream, QStringLiteral("../outside.gif"));
    WriteTextRecord(stream, QStringLiteral("evil"));
    SaveStreamToFile(bytes, In(QStringLiteral("hostile.dat")));

    QCOMPARE(Tool({QStringLiteral("page-read"), In(QStringLiteral("hostile.dat")),
                   In(QStringLiteral("unpacked"))}),
             1);
    QVERIFY2(errors.contains(QLatin1String("../outside.gif")), qPrintable(errors));
    // The refusal prints exactly one line of error output.
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
    // Following ../ from the unpacked folder would have put outside.gif in the temporary folder's
    // root.
    QVERIFY(!QFile::exists(In(QStringLiteral("outside.gif"))));
}

void TestPageTool::missingMarkup() {
    // The folder holds no markup.html, so page-write must fail when it opens that file and must
    // leave no page file behind.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("empty")));
    QCOMPARE(Tool({QStringLiteral("page-write"), In(QStringLiteral("empty")),
                   In(QStringLiteral("empty.dat"))}),
             1);
    QVERIFY2(errors.contains(QLatin1String("Cannot open file")), qPrintable(errors));
    QVERIFY(!QFile::exists(In(QStringLiteral("empty.dat"))));
}

// A picture that would take the place of the page's own text is found before anything is
// written: the pictures before it are not unpacked either.
void TestPageTool::refusedPageLeavesTheFolderAsItWas() {
    Put(QStringLiteral("kept/markup.html"), "old");
    // The second picture's name is markup.html, the name of the page's own markup file.
    const QString page = Page(QStringLiteral("clash.dat"),
                              {QStringLiteral("fine.gif"), QStringLiteral("markup.html")});
    QCOMPARE(Tool({QStringLiteral("page-read"), page, In(QStringLiteral("kept"))}), 1);
    QVERIFY2(errors.contains(QLatin1String("markup.html")), qPrintable(errors));
    // Not even fine.gif, which comes before the clash, is written: the folder holds only the old
    // markup, with its old content.
    QCOMPARE(Entries(QStringLiteral("kept")), QStringList{QStringLiteral("markup.html")});
    QCOMPARE(Content(In(QStringLiteral("kept/markup.html"))), QByteArray("old"));
}

// A link planted in DIR, to a file outside or to nothing, is replaced, never written through.
void TestPageTool::readReplacesLinksInTheFolder_data() {
    QTest::addColumn<QString>("linked");
    QTest::newRow("picture, existing target") << "a.gif";
    QTest::newRow("markup, existing target") << "markup.html";
    QTest::newRow("style, dangling") << "style.css";
}
void TestPageTool::readReplacesLinksInTheFolder() {
    QFETCH(QString, linked);
    const QString folder = QStringLiteral("links/") + QTest::currentDataTag() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(In(folder)));
    // The link target sits beside the row folder, named victim- plus the linked name. In the
    // dangling row that target is never created.
    const QString outside = In(folder + QStringLiteral("../victim-") + linked);
    if (!QByteArray(QTest::currentDataTag()).endsWith("dangling"))
        Put(folder + QStringLiteral("../victim-") + linked, "precious");
    const QByteArray before = Content(outside);
    // QFile::link makes the entry folder+linked a symbolic link to the target outside the folder.
    QVERIFY(QFile::link(outside, In(folder + linked)));
    // The page holds markup m, style s and the picture a.gif, so page-read writes all three names
    // that the rows link.
    QCOMPARE(Tool({QStringLiteral("page-read"),
                   Page(QStringLiteral("a.dat"), {QStringLiteral("a.gif")}), In(folder)}),
             0);
    // The entry is now a regular file, and the comparison below shows the link target kept its
    // bytes, or stayed absent.
    QVERIFY(!QFileInfo(In(folder + linked)).isSymLink());
    QCOMPARE(Content(outside), before);
}

// Links in DIR that lead out of it are refused: nothing outside DIR goes into the page file.
void TestPageTool::writeStaysInTheFolder_data() {
    QTest::addColumn<QString>("linked");
    QTest::newRow("picture") << "secret.gif";
    QTest::newRow("markup") << "markup.html";
}
void TestPageTool::writeStaysInTheFolder() {
    QFETCH(QString, linked);
    const QString folder = QStringLiteral("out/") + QTest::currentDataTag() + QLatin1Char('/');
    Put(folder + QStringLiteral("markup.html"), "<img src=a.gif>");
    Put(folder + QStringLiteral("a.gif"), "a");
    // secret.txt lies in out/, outside the row's folder, so a link to it leads out of the folder.
    Put(QStringLiteral("out/secret.txt"), "secret");
    // In the markup row a real markup.html already exists and must go before the link can take its
    // name.
    QFile::remove(In(folder + linked));
    QVERIFY(QFile::link(In(QStringLiteral("out/secret.txt")), In(folder + linked)));
    // The page file goes beside the row folder, not inside it, named after the linked entry.
    const QString file = In(folder + QStringLiteral("../") + linked + QStringLiteral(".dat"));
    QCOMPARE(Tool({QStringLiteral("page-write"), In(folder), file}), 1);
    QVERIFY2(errors.contains(linked), qPrintable(errors));
    QVERIFY(!QFile::exists(file));
}

// FILE in DIR: written twice, the second page holds the same pictures as the first.
void TestPageTool::writeDoesNotPackItsOwnOutput() {
    Put(QStringLiteral("own/markup.html"), "<img src=a.gif>");
    Put(QStringLiteral("own/a.gif"), "a");
    // The second run finds the first run's page.dat inside the folder it packs.
    for (int run = 0; run < 2; ++run)
        QCOMPARE(Tool({QStringLiteral("page-write"), In(QStringLiteral("own")),
                       In(QStringLiteral("own/page.dat"))}),
                 0);
    PicturePage page;
    QVERIFY(QDir().mkpath(In(QStringLiteral("unpacked"))));
    UnpackPicturePage(In(QStringLiteral("own/page.dat")), In(QStringLiteral("unpacked/")), page);
    // Only a.gif is packed: the earlier page.dat was not taken in as a picture.
    QCOMPARE(page.pictures, QStringList{QStringLiteral("a.gif")});
}

QTEST_GUILESS_MAIN(TestPageTool)
#include "tst_PageTool.moc"
