#include "store/PicturePage.h"
#include "store/RecordStream.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QDir>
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

private:
    // Runs the tool; returns its exit code and keeps its error output.
    int Tool(const QStringList& args) {
        QProcess tool;
        tool.start(qEnvironmentVariable("STELVARO_TOOL"), args);
        if (!tool.waitForFinished(60000))
            return -1;
        errors = QString::fromUtf8(tool.readAllStandardError());
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
    QString In(const QString& name) const { return dir.filePath(name); }
    void Put(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(In(name)).path());
        SaveStreamToFile(bytes, In(name));
    }

    QTemporaryDir dir;
    QString errors;
};

void TestPageTool::writeThenRead() {
    Put(QStringLiteral("src/markup.html"), "<table id=o_table><tr><td><img src=\"images.jpg\"></td>"
                                           "<td background='back 1.gif'>x</td></tr></table>");
    Put(QStringLiteral("src/style.css"), "background-image: url(\"back 1.gif\");");
    Put(QStringLiteral("src/images.jpg"), "JPEG");
    Put(QStringLiteral("src/back 1.gif"), QByteArray("GIF\0", 4));
    QCOMPARE(Tool({QStringLiteral("page-write"), In(QStringLiteral("src")),
                   In(QStringLiteral("style.dat"))}),
             0);

    PicturePage page;
    UnpackPicturePage(In(QStringLiteral("style.dat")), In(QStringLiteral("src/")), page);
    QCOMPARE(page.markup,
             QStringLiteral("<table id=o_table><tr><td><img src=\"[@path@]images.jpg\">"
                            "</td><td background='[@path@]back 1.gif'>x</td></tr>"
                            "</table>"));
    QCOMPARE(page.style, QStringLiteral("background-image: url(\"[@path@]back 1.gif\");"));
    QCOMPARE(page.pictures,
             QStringList({QStringLiteral("back 1.gif"), QStringLiteral("images.jpg")}));

    QCOMPARE(Tool({QStringLiteral("page-read"), In(QStringLiteral("style.dat")),
                   In(QStringLiteral("out"))}),
             0);
    QCOMPARE(QString::fromUtf8(LoadWholeFile(In(QStringLiteral("out/markup.html")))), page.markup);
    QCOMPARE(QString::fromUtf8(LoadWholeFile(In(QStringLiteral("out/style.css")))), page.style);
    QCOMPARE(LoadWholeFile(In(QStringLiteral("out/back 1.gif"))), QByteArray("GIF\0", 4));
    QCOMPARE(LoadWholeFile(In(QStringLiteral("out/images.jpg"))), QByteArray("JPEG"));

    // What page-read unpacks, page-write stores again byte for byte.
    QCOMPARE(Tool({QStringLiteral("page-write"), In(QStringLiteral("out")),
                   In(QStringLiteral("again.dat"))}),
             0);
    QCOMPARE(LoadWholeFile(In(QStringLiteral("again.dat"))),
             LoadWholeFile(In(QStringLiteral("style.dat"))));
}

void TestPageTool::references_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("stored");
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
    const QString folder = QStringLiteral("refs/") + QTest::currentDataTag() + QLatin1Char('/');
    Put(folder + QStringLiteral("markup.html"), markup.toUtf8());
    Put(folder + QStringLiteral("a.gif"), "a");
    Put(folder + QStringLiteral("my pic.gif"), "m");
    QCOMPARE(Tool({QStringLiteral("page-write"), In(folder), In(folder + QStringLiteral("p.dat"))}),
             0);
    PicturePage page;
    UnpackPicturePage(In(folder + QStringLiteral("p.dat")), In(folder), page);
    QCOMPARE(page.markup, stored);
    QCOMPARE(page.style, QString());
}

void TestPageTool::hostileName() {
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    WriteTextRecord(stream, QStringLiteral("m"));
    WriteTextRecord(stream, QStringLiteral("s"));
    WriteTextRecord(stream, QStringLiteral("../outside.gif"));
    WriteTextRecord(stream, QStringLiteral("evil"));
    SaveStreamToFile(bytes, In(QStringLiteral("hostile.dat")));

    QCOMPARE(Tool({QStringLiteral("page-read"), In(QStringLiteral("hostile.dat")),
                   In(QStringLiteral("unpacked"))}),
             1);
    QVERIFY2(errors.contains(QLatin1String("../outside.gif")), qPrintable(errors));
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
    QVERIFY(!QFile::exists(In(QStringLiteral("outside.gif"))));
}

void TestPageTool::missingMarkup() {
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("empty")));
    QCOMPARE(Tool({QStringLiteral("page-write"), In(QStringLiteral("empty")),
                   In(QStringLiteral("empty.dat"))}),
             1);
    QVERIFY2(errors.contains(QLatin1String("Cannot open file")), qPrintable(errors));
    QVERIFY(!QFile::exists(In(QStringLiteral("empty.dat"))));
}

QTEST_GUILESS_MAIN(TestPageTool)
#include "tst_PageTool.moc"
