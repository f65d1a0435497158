// The picture and letter choosers on real pages (Qt WebEngine): which page a category shows,
// which clicks pick a picture, and letters loaded into the preview, whole or damaged.

#include "library/CategoryTreeView.h"
#include "library/Fpicture.h"
#include "library/ULetter.h"
#include "mail/TrackingState.h"
#include "store/Globals.h"
#include "store/PicturePage.h"
#include "store/ScratchFolder.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Always writes a 20x10 PNG, whatever the extension, so "cat.gif" really holds PNG bytes.
void WritePicture(const QString& path, const QColor& colour) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG")); // any name: the engine looks at the bytes
}

// runJavaScript answers asynchronously, so the event loop is spun for up to 30 seconds until the
// callback has run. On timeout it returns a text value, so comparisons fail with a readable value
// instead of an empty one.
QVariant RunScript(dom::WebBrowser* browser, const QString& script) {
    QVariant result;
    bool done = false;
    browser->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return QStringLiteral("<no answer>");
    return result;
}

// Makes the item of the first node with that text current, which fires the tree's change handling.
// If no node matches, the test fails.
void Select(CategoryTreeView* tree, const QString& text) {
    for (int i = 0; i < tree->Tree().Count(); ++i)
        if (tree->Tree().Node(i).text == text) {
            tree->setCurrentItem(tree->Item(i));
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no node ") + text));
}

QString PageUrl(dom::WebBrowser* browser) {
    return browser->page()->url().toString();
}

// Connects before waiting, so a load that finishes during the wait is seen, but one that finished
// before the call is missed. The connection is dropped because the lambda refers to a local
// variable.
bool Loaded(dom::WebBrowser* browser) {
    bool complete = false;
    const QMetaObject::Connection c =
        QObject::connect(browser->page(), &QWebEnginePage::loadFinished, [&] { complete = true; });
    const bool ok = QTest::qWaitFor([&] { return complete; }, 30000);
    QObject::disconnect(c);
    return ok;
}

} // namespace

class TestChoosers : public QObject {
    Q_OBJECT

    QTemporaryDir app_;
    // Given to the web engine as XDG_RUNTIME_DIR, so its runtime files go to a folder of this
    // test's own.
    QTemporaryDir runtime_;

private slots:
    // Runs once for all tests. It builds a picture library with one category that has a page, one
    // empty category and one loose file at the root.
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        AppDir = app_.path() + QLatin1Char('/');
        const QString pictures = AppDir + QStringLiteral("picture/");
        Write(pictures + QStringLiteral("animals/index.htm"),
              "<!doctype html><body><a id=more href=\"more.htm\">more</a> "
              "<a id=cat href=\"cat.gif\"><img src=\"cat.gif\"></a></body>");
        Write(pictures + QStringLiteral("animals/more.htm"), "<!doctype html><body>more</body>");
        WritePicture(pictures + QStringLiteral("animals/cat.gif"), Qt::red);
        QDir().mkpath(pictures + QStringLiteral("empty"));
        Write(pictures + QStringLiteral("readme.txt"), "x");
    }

    void categoryPage_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("page"); // the end of the page's address
        QTest::newRow("category with its page") << "animals"
                                                << "/picture/animals/index.htm";
        // A folder without "index.htm" and a plain file both leave the browser on a blank page.
        QTest::newRow("category without a page") << "empty"
                                                 << "about:blank";
        QTest::newRow("file in the library") << "readme.txt"
                                             << "about:blank";
    }
    void categoryPage() {
        QFETCH(QString, node);
        QFETCH(QString, page);
        TFormpicture chooser;
        chooser.show();
        Select(chooser.TreeView1, node);
        // The window title follows the selected node's text.
        QCOMPARE(chooser.windowTitle(), node);
        QTRY_VERIFY_WITH_TIMEOUT(PageUrl(chooser.WebBrowser1).endsWith(page), 30000);
    }

    void clicksInTheCategoryPage() {
        // The first category shows from the start.
        TFormpicture chooser;
        chooser.show();
        QCOMPARE(chooser.windowTitle(), QStringLiteral("animals"));
        // Waiting for readyState "complete" makes sure the click below hits a loaded document with
        // its links.
        QTRY_VERIFY_WITH_TIMEOUT(
            PageUrl(chooser.WebBrowser1).endsWith(QLatin1String("index.htm")) &&
                RunScript(chooser.WebBrowser1, QStringLiteral("document.readyState")) ==
                    QStringLiteral("complete"),
            30000);

        // A link to another page of the category is followed.
        RunScript(chooser.WebBrowser1, QStringLiteral("document.getElementById('more').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(PageUrl(chooser.WebBrowser1).endsWith(QLatin1String("more.htm")),
                                 30000);
        // Changing to node 0 brings the category's own page back, so the picture click below lands
        // on "index.htm".
        chooser.ShellTreeView1Change(0);
        QVERIFY(Loaded(chooser.WebBrowser1));

        // A picture with no mail to take it: the chooser stays open on the same page.
        MailDocument.reset();
        RunScript(chooser.WebBrowser1, QStringLiteral("document.getElementById('cat').click()"));
        // Gives any navigation or closing time to happen before the test checks that none did.
        QTest::qWait(500);
        QVERIFY(chooser.isVisible());
        QVERIFY(PageUrl(chooser.WebBrowser1).endsWith(QLatin1String("index.htm")));
        // The page still has its one picture, so the click did not swap the page for the image
        // itself.
        QCOMPARE(RunScript(chooser.WebBrowser1, QStringLiteral("document.images.length")).toInt(),
                 1);
    }

    void letters_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("caption");
        // The expected style is the browser's serialised cssText, with quotes and a trailing
        // semicolon added to what the letter stored.
        QTest::addColumn<QString>("markup"); // the preview's body, the scratch folder as "@"
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("picturesShown");
        QTest::newRow("text only") << "Plain"
                                   << "Plain"
                                   << "<p>Hello</p>"
                                   << "color: red;" << 0;
        QTest::newRow("pictures and a background") << "Dots"
                                                   << "Dots"
                                                   << "<p><img src=\"@dot.png\"></p>"
                                                   << "background-image: url(\"@paper.png\");" << 1;
        QTest::newRow("damaged") << "Damaged"
                                 << "The current letter is invalid"
                                 << "<p>Hello</p>"
                                 << "" << 0;
    }
    void letters() {
        QFETCH(QString, letter);
        QFETCH(QString, caption);
        QFETCH(QString, markup);
        QFETCH(QString, style);
        QFETCH(int, picturesShown);
        const QString root = AppDir + QStringLiteral("Letter/");
        QDir().mkpath(root + QStringLiteral("Cards"));
        QTemporaryDir source;
        WritePicture(source.filePath(QStringLiteral("dot.png")), Qt::blue);
        WritePicture(source.filePath(QStringLiteral("paper.png")), Qt::yellow);
        // Each letter is stored as markup, style and a list of picture files. The "[@path@]" marks
        // in the file are read back as the scratch folder's path.
        WritePicturePageFile(root + QStringLiteral("Cards/Plain"),
                             {QStringLiteral("<p>Hello</p>"), QStringLiteral("color: red;"), {}},
                             {});
        WritePicturePageFile(root + QStringLiteral("Cards/Dots"),
                             {QStringLiteral("<p><img src=\"[@path@]dot.png\"></p>"),
                              QStringLiteral("background-image: url([@path@]paper.png)"),
                              {}},
                             {source.filePath(QStringLiteral("dot.png")),
                              source.filePath(QStringLiteral("paper.png"))});
        // Cut short inside the style record: the markup was read, the rest was not.
        QFile whole(root + QStringLiteral("Cards/Plain"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        Write(root + QStringLiteral("Cards/Damaged"), whole.readAll().chopped(3));

        TFLetter chooser;
        chooser.show();
        // The preview must be ready before a letter is selected. letterBeforeThePreviewIsReady
        // covers the other order.
        QTRY_VERIFY_WITH_TIMEOUT(chooser.PreviewReady, 30000);
        Select(chooser.TreeView1, QStringLiteral("Cards"));
        // Selecting a category keeps the generic title, and only a letter changes it.
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Choose a letter"));
        Select(chooser.TreeView1, letter);
        QCOMPARE(chooser.windowTitle(), caption);
        const dom::Element body = chooser.WebBrowser1->Document().Body();
        const QString scratch = GetStaTempDir();
        // The damaged row expects "<p>Hello</p>" as the body and an empty style, which matches the
        // markup record being read while the style record is not.
        QCOMPARE(body.InnerHtml(), QString(markup).replace(QLatin1Char('@'), scratch));
        QCOMPARE(body.Style(QStringLiteral("cssText")),
                 QString(style).replace(QLatin1Char('@'), scratch));
        // The pictures really show: read from the scratch folder into the blank preview.
        QTRY_COMPARE_WITH_TIMEOUT(
            RunScript(chooser.WebBrowser1,
                      QStringLiteral("[...document.images].filter(i => i.naturalWidth > 0).length"))
                .toInt(),
            picturesShown, 30000);

        // "Ok" with no mail window: the letter is remembered and the chooser closes.
        MailDocument.reset();
        QString chosen;
        chooser.OnLetterChosen = [&chosen](const QString& name) {
            chosen = name;
        };
        // This is the "Ok" handler. The chosen name reaches OnLetterChosen and the window is
        // hidden.
        chooser.bsSkinButton1Click();
        QCOMPARE(chosen, letter);
        QVERIFY(!chooser.isVisible());
    }

    void menuCommandsOnTheTree() {
        const QString root = AppDir + QStringLiteral("Letter/");
        QDir().mkpath(root + QStringLiteral("Menu"));
        for (const char* name : {"Menu/First", "Menu/Second", "Menu/Third"})
            WritePicturePageFile(root + QLatin1String(name), {QStringLiteral("<p>x</p>"), {}, {}},
                                 {});
        TFLetter chooser;
        CategoryTreeView* tree = chooser.TreeView1;
        // Each widget item must show its node's text and carry its own index as user data. After a
        // delete or insert in the middle, stale indexes would break this.
        const auto inStep = [tree] {
            for (int i = 0; i < tree->Tree().Count(); ++i)
                if (tree->Item(i)->text(0) != tree->Tree().Node(i).text ||
                    tree->Item(i)->data(0, Qt::UserRole).toInt() != i)
                    return false;
            return tree->Tree().Count() > 0;
        };

        // Renamed in place from the menu: the file follows and the caption shows the name;
        // a name that would leave the folder keeps the old label.
        const struct {
            const char* typed;
            const char* label;
        } edits[] = {{"Blue", "Blue"}, {"../Out", "Blue"}, {"   ", "Blue"}};
        Select(tree, QStringLiteral("First"));
        for (const auto& edit : edits) {
            // The menu command opens an inline QLineEdit. Return commits it, and QTRY allows the
            // commit to arrive through the event loop.
            tree->Rename1Click();
            auto* editor = tree->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText(QLatin1String(edit.typed));
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(tree->currentItem()->text(0), QLatin1String(edit.label));
            QCOMPARE(chooser.windowTitle(), QLatin1String(edit.label));
        }
        QVERIFY(QFile::exists(root + QStringLiteral("Menu/Blue")));
        QVERIFY(!QFile::exists(root + QStringLiteral("Out")));

        // Deleting a letter in the middle and adding a category keep items and nodes in step.
        Select(tree, QStringLiteral("Second"));
        tree->Delete1Click();
        QVERIFY(!QFile::exists(root + QStringLiteral("Menu/Second")));
        QVERIFY(inStep());
        const int added = tree->Tree().Count();
        tree->NewCartory1Click();
        // A new category is appended, so its node index is the count before the command.
        QCOMPARE(tree->Tree().Node(added).text, QStringLiteral("new Folder1"));
        QVERIFY(inStep());
        Select(tree, QStringLiteral("Third"));
        // After the delete shifted the nodes, the path of "Third" is still built from the right
        // node and parent.
        QCOMPARE(tree->SelectedPath(), root + QStringLiteral("Menu/Third"));
    }

    void letterBeforeThePreviewIsReady() {
        const QString root = AppDir + QStringLiteral("Letter/");
        WritePicturePageFile(root + QStringLiteral("Cards/Early"),
                             {QStringLiteral("<p>Early</p>"), QString(), {}}, {});
        TFLetter chooser;
        Select(chooser.TreeView1, QStringLiteral("Early"));
        // Before the window is shown and the preview is ready, selecting a letter leaves the title
        // unchanged.
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Choose a letter"));
        chooser.show();
        QTRY_VERIFY_WITH_TIMEOUT(chooser.PreviewReady, 30000);
        // Clearing the current item first makes the second selection a real change, so the letter
        // is loaded once the preview is ready.
        chooser.TreeView1->setCurrentItem(nullptr);
        Select(chooser.TreeView1, QStringLiteral("Early"));
        QCOMPARE(chooser.WebBrowser1->Document().Body().InnerHtml(),
                 QStringLiteral("<p>Early</p>"));
    }
};

// A full application is needed because the choosers are widgets with a web engine view.
QTEST_MAIN(TestChoosers)
#include "tst_choosers.moc"
