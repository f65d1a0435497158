/*
 * Tests the stationery package: dom::SaveStationeryPackage writes the EditorArea element of a page
 * to a file, and LoadPackageIntoElement and LoadPackageIntoBody put it into another page,
 * unpacking pictures into the GetStaTempDir scratch folder. layoutFromAPage rebuilds the expected
 * records with RecordBytes and compares them with the decompressed file, which pins down the order
 * of every field. The loading tests remove the source pictures first and then check markup,
 * background style or attributes, and that the page really shows the unpacked pictures.
 */
#include "PageFixture.h"
#include "dom/AutomationError.h"
#include "dom/Stationery.h"
#include "store/ScratchFolder.h"
#include "store/StationeryPackage.h"
#include "store/StoreTestSupport.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QImage>

class TestStationery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutFromAPage_data();
    void layoutFromAPage();
    void intoAnElementOnAnotherMachine();
    void intoTheBody();
    void withoutABackgroundClearsTheOldOne();
    void withoutEditorArea();

private:
    // A real picture, so the page can show it.
    QString Picture(const QString& name, Qt::GlobalColor colour) {
        // An 8 × 8 PNG, so ShownWidth can expect a natural width of 8 once the page has loaded it.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = page.Path(name);
        QDir().mkpath(QFileInfo(path).path());
        if (!image.save(path, "PNG"))
            qFatal("cannot write a test picture");
        return path;
    }
    // A picture's natural width as the page has it (0 when it did not load).
    int ShownWidth(int index) {
        // Polls for up to 5 s, as a picture may load after the page; the wait's own result is
        // dropped because the caller compares the width, and 0 means it never loaded.
        int width = 0;
        (void)QTest::qWaitFor(
            [&] {
                width = page.browser.Document()
                            .Images()
                            .at(std::size_t(index))
                            .Property(QStringLiteral("naturalWidth"))
                            .toInt();
                return width > 0;
            },
            5000);
        return width;
    }
    // Saves the page shown from `html` as a package.
    QString SavePage(const QString& html) {
        // QVERIFY returns from a void function, so this helper, which returns the file, stops the
        // run with qFatal instead.
        if (!page.LoadHtml(html))
            qFatal("the page did not load");
        const QString file = page.Path(QStringLiteral("s.dat"));
        dom::SaveStationeryPackage(page.browser.Document(), file);
        return file;
    }

    QTemporaryDir runtime;
    PageFixture page;
};

void TestStationery::initTestCase() {
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

void TestStationery::layoutFromAPage_data() {
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("background");
    QTest::newRow("plain") << false << false;
    QTest::newRow("pictures") << true << false;
    QTest::newRow("pictures and background") << true << true;
}

void TestStationery::layoutFromAPage() {
    QFETCH(bool, pictures);
    QFETCH(bool, background);
    const QString a = Picture(QStringLiteral("pics/a.png"), Qt::red);
    const QString b = Picture(QStringLiteral("pics/b c.png"), Qt::blue);
    const QString back = Picture(QStringLiteral("pics/back.png"), Qt::green);
    // Background parts are set one by one so each becomes its own record; the colour is expected
    // back as "#FF8000".
    const QString style = background ? QStringLiteral("background-image: url('pics/back.png'); "
                                                      "background-position: right top; "
                                                      "background-repeat: repeat-y; "
                                                      "background-color: #ff8000")
                                     : QStringLiteral("color: red");
    const QString images =
        pictures ? QStringLiteral("<img src=\"pics/a.png\"><img src=\"pics/b c.png\">") : QString();
    const QString file =
        SavePage(QStringLiteral("<body><div id=EditorArea style=\"%1\"><p>Hello</p>%2</div></body>")
                     .arg(style, images));

    // Record order: each picture path, "body.html" and ":", each picture's bytes in the same
    // order, the area's markup, then the background's file name, position, repeat and colour, or
    // "nil" three times and an empty text without a background.
    RecordBytes expected;
    QStringList paths;
    if (pictures)
        paths << a << b;
    if (background)
        paths << back;
    for (const QString& path : std::as_const(paths))
        expected.Text(path);
    expected.Text(QStringLiteral("body.html")).Text(QStringLiteral(":"));
    for (const QString& path : std::as_const(paths))
        expected.File(LoadWholeFile(path));
    // Read after saving, so the markup already holds the "[@path@]" markers, as the last check
    // shows for "b c.png".
    const QString markup =
        page.browser.Document().GetElementById(QStringLiteral("EditorArea")).InnerHtml();
    expected.Text(markup);
    if (background)
        expected.Text(QStringLiteral("back.png"))
            .Text(QStringLiteral("right top"))
            .Text(QStringLiteral("repeat-y"))
            .Text(QStringLiteral("#FF8000"));
    else
        expected.Text(QStringLiteral("nil"))
            .Text(QStringLiteral("nil"))
            .Text(QStringLiteral("nil"))
            .Text(QString());
    // Decompress undoes the package's compression; comparing whole byte strings checks each field
    // and its order.
    QCOMPARE(Decompress(LoadWholeFile(file)), expected.Bytes());
    if (pictures)
        QVERIFY(markup.contains(QLatin1String("<img src=\"[@path@]b c.png\">")));
}

void TestStationery::intoAnElementOnAnotherMachine() {
    Picture(QStringLiteral("pics/a.png"), Qt::red);
    Picture(QStringLiteral("pics/back.png"), Qt::green);
    const QString file = SavePage(QStringLiteral(
        "<body><div id=EditorArea style=\"background: url('pics/back.png') center / auto repeat-x "
        "#0000ff\"><img src=\"pics/a.png\"> text</div></body>"));
    // Nothing of the first machine is left: its pictures and its scratch folder are gone.
    QVERIFY(QDir(page.Path(QStringLiteral("pics"))).removeRecursively());
    // With the scratch folder deleted too, the load has only the package to rebuild the pictures
    // from.
    DeleteDir(GetStaTempDir());

    // The target's id is in lower case while the load and the checks name "EditorArea"; both are
    // expected to find it.
    QVERIFY(page.LoadHtml(
        QStringLiteral("<body><div id=editorarea style=\"color: red\">old</div></body>")));
    const dom::Document doc = page.browser.Document();
    dom::LoadPackageIntoElement(doc, QStringLiteral("EditorArea"), file);
    const QString scratch = GetStaTempDir();
    const dom::Element area = doc.GetElementById(QStringLiteral("EditorArea"));
    QCOMPARE(area.InnerHtml(),
             QStringLiteral("<img src=\"") + scratch + QStringLiteral("a.png\"> text"));
    // The background image is the scratch folder as a file URL plus the name, while the img src
    // holds the plain path; the shorthand's colour reads back as rgb(0, 0, 255).
    QCOMPARE(area.Style(QStringLiteral("backgroundImage")),
             QStringLiteral("url(\"") + QUrl::fromLocalFile(scratch).toString(QUrl::FullyEncoded) +
                 QStringLiteral("back.png\")"));
    QCOMPARE(area.Style(QStringLiteral("backgroundRepeat")), QStringLiteral("repeat-x"));
    QCOMPARE(area.Style(QStringLiteral("backgroundColor")), QStringLiteral("rgb(0, 0, 255)"));
    // A width of 8 shows the unpacked file loaded, not only that src was rewritten.
    QCOMPARE(ShownWidth(0), 8);
    QVERIFY(QFile::exists(scratch + QStringLiteral("back.png")));
}

void TestStationery::intoTheBody() {
    Picture(QStringLiteral("pics/a.png"), Qt::red);
    Picture(QStringLiteral("pics/back.png"), Qt::green);
    const QString file = SavePage(
        QStringLiteral("<body><div id=EditorArea style=\"background-image: url('pics/back.png'); "
                       "background-color: rgb(1, 2, 3)\"><img src=\"pics/a.png\"></div></body>"));
    QVERIFY(page.LoadHtml(QStringLiteral("<body>blank</body>")));
    const dom::Document doc = page.browser.Document();
    // Into the body, the background goes into the background and bgcolor attributes instead of
    // style, with rgb(1, 2, 3) written as #010203.
    dom::LoadPackageIntoBody(doc, file);
    const QString scratch = GetStaTempDir();
    QCOMPARE(doc.Body().InnerHtml(),
             QStringLiteral("<img src=\"") + scratch + QStringLiteral("a.png\">"));
    QCOMPARE(doc.Body().GetAttribute(QStringLiteral("background")),
             scratch + QStringLiteral("back.png"));
    QCOMPARE(doc.Body().GetAttribute(QStringLiteral("bgcolor")), QStringLiteral("#010203"));
    QCOMPARE(ShownWidth(0), 8);
}

void TestStationery::withoutABackgroundClearsTheOldOne() {
    // Saved before any picture exists, so the package has no background; loading it over a styled
    // area must clear both image and colour.
    const QString file = SavePage(QStringLiteral("<body><div id=EditorArea>plain</div></body>"));
    Picture(QStringLiteral("pics/back.png"), Qt::green);
    QVERIFY(page.LoadHtml(QStringLiteral(
        "<body><div id=EditorArea style=\"background: url('pics/back.png') #ff0000\">x</div>")));
    const dom::Document doc = page.browser.Document();
    dom::LoadPackageIntoElement(doc, QStringLiteral("EditorArea"), file);
    const dom::Element area = doc.GetElementById(QStringLiteral("EditorArea"));
    QCOMPARE(area.InnerHtml(), QStringLiteral("plain"));
    QCOMPARE(area.Style(QStringLiteral("backgroundImage")), QString());
    QCOMPARE(area.Style(QStringLiteral("backgroundColor")), QString());
}

void TestStationery::withoutEditorArea() {
    Picture(QStringLiteral("pics/a.png"), Qt::red);
    QVERIFY(page.LoadHtml(QStringLiteral("<body><img src=\"pics/a.png\"></body>")));
    const dom::Document doc = page.browser.Document();
    const QString file = page.Path(QStringLiteral("none.dat"));
    // With no EditorArea the save throws, writes no file and leaves img sources without markers.
    QVERIFY_THROWS_EXCEPTION(dom::AutomationError, dom::SaveStationeryPackage(doc, file));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(doc.Images().at(0).GetAttribute(QStringLiteral("src")), QStringLiteral("pics/a.png"));
}

QTEST_MAIN(TestStationery)
#include "tst_Stationery.moc"
