/*
 * Tests dom::CollectPictures and dom::LoadPicturePage on pages loaded into a PageFixture browser.
 * CollectPictures is expected to list image sources in document order and then the body
 * background, and to rewrite each img src to a "[@path@]" marker plus the bare file name.
 * pageFileIntoALivePage writes that list and the marked markup with WritePicturePageFile, then
 * loads the file into another page and expects the pictures unpacked into the GetStaTempDir
 * scratch folder.
 */
#include "PageFixture.h"
#include "dom/Pictures.h"
#include "store/AppError.h"
#include "store/PicturePage.h"
#include "store/ScratchFolder.h"
#include "store/WholeFile.h"

#include <QDir>

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void collectPictures();
    void background_data();
    void background();
    void pageFileIntoALivePage();

private:
    // Writes content under the fixture's folder and returns the full path; the bytes are no real
    // picture, as only paths and copied bytes are checked.
    QString Picture(const QString& name, const QByteArray& content) {
        const QString path = page.Path(name);
        SaveStreamToFile(content, path);
        return path;
    }

    // Lives for the whole run, since XDG_RUNTIME_DIR is pointed into it.
    QTemporaryDir runtime;
    PageFixture page;
};

void TestPictures::initTestCase() {
    // The scratch folder lives in the runtime folder: give the test one of its own.
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A folder name with a blank, so plain relative and percent-encoded sources must resolve to
    // the same paths.
    QVERIFY(QDir(page.dir.path()).mkdir(QStringLiteral("My Pics")));
}

void TestPictures::collectPictures() {
    const QString a = Picture(QStringLiteral("My Pics/a b.gif"), "a");
    const QString b = Picture(QStringLiteral("My Pics/grüße #1.png"), "b");
    const QString back = Picture(QStringLiteral("My Pics/back 1.gif"), "back");
    // The web picture's address is never fetched: nothing listens on port 1.
    QVERIFY(page.LoadHtml(QStringLiteral(
        "<body style=\"background-image: url('My Pics/back 1.gif')\">"
        "<table id=Otable><tr><td><img id=a src=\"My Pics/a b.gif\"></td>"
        "<td><img id=web src=\"http://127.0.0.1:1/pics/web.gif?x=1\"></td></tr></table>"
        "<img id=b src=\"My%20Pics/gr%C3%BC%C3%9Fe%20%231.png\"></body>")));
    const dom::Document doc = page.browser.Document();

    QStringList list;
    dom::CollectPictures(list, doc);
    // The body background comes last although it is first in the markup; b's percent-encoded src
    // decodes to the file written with umlauts and '#', and the web address is listed as written.
    QCOMPARE(list,
             QStringList({a, QStringLiteral("http://127.0.0.1:1/pics/web.gif?x=1"), b, back}));
    // Each src now holds the marker and the name alone: the folder and host are dropped, the web
    // address keeps its query and b's escapes are decoded.
    QCOMPARE(doc.GetElementById(QStringLiteral("a")).GetAttribute(QStringLiteral("src")),
             QStringLiteral("[@path@]a b.gif"));
    QCOMPARE(doc.GetElementById(QStringLiteral("web")).GetAttribute(QStringLiteral("src")),
             QStringLiteral("[@path@]web.gif?x=1"));
    QCOMPARE(doc.GetElementById(QStringLiteral("b")).GetAttribute(QStringLiteral("src")),
             QStringLiteral("[@path@]grüße #1.png"));
    // The stored markup carries the marker.
    QVERIFY(doc.GetElementById(QStringLiteral("Otable"))
                .InnerHtml()
                .contains(QLatin1String("<img id=\"a\" src=\"[@path@]a b.gif\">")));
}

// Three ways to name the same existing file are listed; a missing file, none and an empty style
// are not.
void TestPictures::background_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("listed");
    QTest::newRow("relative") << "background-image: url('My Pics/bg.gif')" << true;
    QTest::newRow("absolute path")
        << QString(QStringLiteral("background-image: url('") +
                   page.Path(QStringLiteral("My Pics/bg.gif")) + QStringLiteral("')"))
        << true;
    QTest::newRow("file address") << QString(QStringLiteral("background-image: url('") +
                                             QUrl::fromLocalFile(
                                                 page.Path(QStringLiteral("My Pics/bg.gif")))
                                                 .toString(QUrl::FullyEncoded) +
                                             QStringLiteral("')"))
                                  << true;
    QTest::newRow("missing file") << "background-image: url('My Pics/none.gif')" << false;
    QTest::newRow("none") << "background-image: none" << false;
    QTest::newRow("no style") << "" << false;
}

void TestPictures::background() {
    QFETCH(QString, style);
    QFETCH(bool, listed);
    const QString bg = Picture(QStringLiteral("My Pics/bg.gif"), "bg");
    QVERIFY(page.LoadHtml(QStringLiteral("<body style=\"%1\"><img src=\"x.gif\">").arg(style)));
    QStringList list;
    dom::CollectPictures(list, page.browser.Document());
    // x.gif was never written yet is always expected first: an img source is listed whether or not
    // its file exists, while the background is listed only when it does.
    QStringList expected{page.Path(QStringLiteral("x.gif"))};
    if (listed)
        expected << bg;
    QCOMPARE(list, expected);
}

void TestPictures::pageFileIntoALivePage() {
    const QString a = Picture(QStringLiteral("My Pics/a b.gif"), "GIF89a");
    QVERIFY(page.LoadHtml(QStringLiteral("<body style=\"color: red\"><div id=Otable>"
                                         "<img src=\"My Pics/a b.gif\"><b>T</b></div>")));
    dom::Document doc = page.browser.Document();
    QStringList list;
    dom::CollectPictures(list, doc);
    // The area's markup already carries the markers CollectPictures wrote; the body's cssText goes
    // along and the third member is left default.
    const PicturePage written{doc.GetElementById(QStringLiteral("Otable")).InnerHtml(),
                              doc.Body().Style(QStringLiteral("cssText")),
                              {}};
    const QString file = page.Path(QStringLiteral("style.dat"));
    WritePicturePageFile(file, written, list);

    QVERIFY(page.LoadHtml(QStringLiteral("<body><div id=area>old</div>")));
    doc = page.browser.Document();
    // The markers must turn into the scratch folder path, replacing the area's old content, and
    // the body must get the stored style.
    dom::LoadPicturePage(file, doc.GetElementById(QStringLiteral("area")), doc.Body());
    const QString scratch = GetStaTempDir();
    QCOMPARE(doc.GetElementById(QStringLiteral("area")).InnerHtml(),
             QStringLiteral("<img src=\"") + scratch + QStringLiteral("a b.gif\"><b>T</b>"));
    QCOMPARE(doc.Body().Style(QStringLiteral("cssText")), QStringLiteral("color: red;"));
    QCOMPARE(LoadWholeFile(scratch + QStringLiteral("a b.gif")), QByteArray("GIF89a"));
    // The unpacked picture is what the page now shows.
    QCOMPARE(doc.Images().at(0).Property(QStringLiteral("src")).toString(),
             QUrl::fromLocalFile(scratch + QStringLiteral("a b.gif")).toString(QUrl::FullyEncoded));

    // A damaged file leaves the elements as they are.
    QByteArray cut = LoadWholeFile(file);
    // Two bytes short, the file no longer loads: AppError is expected and the body must keep its
    // style.
    cut.chop(2);
    SaveStreamToFile(cut, file);
    QVERIFY_THROWS_EXCEPTION(AppError, dom::LoadPicturePage(file, doc.Body(), doc.Body()));
    QCOMPARE(doc.Body().Style(QStringLiteral("cssText")), QStringLiteral("color: red;"));
}

QTEST_MAIN(TestPictures)
#include "tst_Pictures.moc"
