// The whole road on a real X server: the toolbar follows a compose page in a windowed
// Chromium; a click on "Email animations" and one on a picture put the picture at the caret;
// the letter chooser, opened through its hidden button, writes a letter with its background
// into the compose editor.

#include "app/UFormaddin.h"
#include "app/ximage.h"
#include "dom/CallGuard.h"
#include "library/CategoryTreeView.h"
#include "library/Fpicture.h"
#include "library/ULetter.h"
#include "mail/TrackingState.h"
#include "platform/QtClipboard.h"
#include "store/Globals.h"
#include "store/PicturePage.h"
#include "support/BrowserProcess.h"
#include "support/ShownTab.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// After every Qt header: the X headers define names Qt uses.
#include "support/PointerOverPage.h"

namespace {

const char* ComposePage = R"(<!doctype html><title>Gmail - Compose Mail</title>
<body><div id="msg" contenteditable="true"><p id="para">Dear friend</p></div>
<p id="outside">plain</p>
<script>getSelection().collapse(document.getElementById('para').firstChild, 4);</script>
</body>)";

const char* CategoryPage = R"(<!doctype html><body style="margin:0">
<a id="star" href="star.png"><img src="star.png" width="60" height="60"></a></body>)";

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void Picture(const QString& path, const QColor& colour) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

// A click as the user's mouse makes it, at a point of the screen.
void Click(QPoint at) {
    Display* display = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, 30);
    XTestFakeButtonEvent(display, 1, False, 30);
    XFlush(display);
    XCloseDisplay(display);
}

QVariant RunScript(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 30000) ? result : QVariant();
}

} // namespace

class TestLibraryEndToEnd : public QObject {
    Q_OBJECT

    // In the letter chooser: waits for the preview, selects `letter`, sees `title` and clicks "Ok".
    void ChooseLetter(TFLetter* chooser, const QString& letter, const QString& title) {
        QVERIFY(QTest::qWaitFor([chooser] { return chooser->PreviewReady; }, 30000));
        for (int i = 0; i < chooser->TreeView1->Tree().Count(); ++i)
            if (chooser->TreeView1->Tree().Node(i).text == letter)
                chooser->TreeView1->setCurrentItem(chooser->TreeView1->Item(i));
        QCOMPARE(chooser->windowTitle(), title);
        QTest::mouseClick(chooser->bsSkinButton1, Qt::LeftButton);
    }

    platform::QtClipboard clipboard_;

private Q_SLOTS:
    // The program's own clipboard, as the program uses it: letters go in by the browser's paste.
    void initTestCase() { platform::UseClipboard(&clipboard_); }
    void picturesAndLettersGoIntoTheComposePage() {
        QTemporaryDir app;
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        AppDir = app.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(qEnvironmentVariable("STELVARO_APPDIR") + QStringLiteral("Demo.so"),
                            AppDir + QStringLiteral("Demo.so")));
        Write(AppDir + QStringLiteral("picture/Icons/index.htm"), CategoryPage);
        Picture(AppDir + QStringLiteral("picture/Icons/star.png"), Qt::yellow);
        QTemporaryDir letterSource;
        Picture(letterSource.filePath(QStringLiteral("sky.png")), Qt::cyan);
        QDir().mkpath(AppDir + QStringLiteral("Letter/Cards"));
        WritePicturePageFile(AppDir + QStringLiteral("Letter/Cards/Sky"),
                             {QStringLiteral("<p id=\"greeting\">Blue skies</p>"),
                              QStringLiteral("background-image: url([@path@]sky.png); color: navy"),
                              {}},
                             {letterSource.filePath(QStringLiteral("sky.png"))});
        Write(AppDir + QStringLiteral("Letter/Cards/Broken"), "not a letter");
        Write(AppDir + QStringLiteral("compose.html"), ComposePage);

        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        BrowserProcess browser(
            QUrl::fromLocalFile(AppDir + QStringLiteral("compose.html")).toString(), true);
        QVERIFY2(browser.Started(), "chromium did not start");
        QVERIFY(MovePointerOverPageUntil([&] { return toolbar.Tracker->ClientKnown; }));

        ShownTab shown;
        QVERIFY(shown.Attach(browser.Endpoint()));
        const auto mail = [&shown](const QString& script) {
            return shown.Run(script);
        };

        // Two clicks: the toolbar's button, then the picture in the chooser's page.
        bool pictureClicked = false;
        QTimer picker;
        picker.setInterval(200);
        connect(&picker, &QTimer::timeout, [&] {
            TFormpicture* chooser = toolbar.PictureChooser();
            if (pictureClicked || !chooser || !chooser->isVisible())
                return;
            QWebEnginePage* page = chooser->WebBrowser1->page();
            if (!page->url().toString().endsWith(QLatin1String("index.htm")) ||
                RunScript(page, QStringLiteral("document.images[0] && "
                                               "document.images[0].complete"))
                        .toBool() != true)
                return;
            pictureClicked = true;
            Click(chooser->WebBrowser1->mapToGlobal(QPoint(30, 30)));
        });
        picker.start();
        // No window manager keeps the toolbar above the browser here.
        toolbar.raise();
        QTest::qWait(200);
        Click(toolbar.Button(2)->mapToGlobal(QPoint(12, 12)));
        QTRY_VERIFY_WITH_TIMEOUT(toolbar.PictureChooser() && pictureClicked &&
                                     !toolbar.PictureChooser()->isVisible(),
                                 60000);
        picker.stop();
        const QString withPicture =
            mail(QStringLiteral("document.getElementById('para').innerHTML"));
        QVERIFY2(withPicture.startsWith(QLatin1String("Dear<img")), qPrintable(withPicture));

        // The letter chooser through its (hidden) button. A damaged letter is said to be
        // invalid and "Ok" leaves the mail as it was.
        const auto editorHtml = [&] {
            return mail(QStringLiteral("document.getElementById('msg').innerHTML"));
        };
        const QString unchanged = editorHtml();
        QTimer::singleShot(0, [&] {
            ChooseLetter(toolbar.LetterChooser(), QStringLiteral("Broken"),
                         QStringLiteral("The current letter is invalid"));
            toolbar.LetterChooser()->reject(); // only when "Ok" left it open
        });
        toolbar.Image1Click();
        QCOMPARE(editorHtml(), unchanged);
        QTimer::singleShot(0, [&] {
            ChooseLetter(toolbar.LetterChooser(), QStringLiteral("Sky"), QStringLiteral("Sky"));
            toolbar.LetterChooser()->reject(); // only when "Ok" left it open
        });
        toolbar.Image1Click();
        QVERIFY(!toolbar.LetterChooser()->isVisible());
        const QString editor = editorHtml();
        QVERIFY2(
            editor.startsWith(QLatin1String("<div id=\"OTABLELETTER__\" style=\"background-image: "
                                            "url(&quot;data:image/png;base64,")),
            qPrintable(editor.left(200)));
        QVERIFY2(editor.contains(QLatin1String("color: navy;")), qPrintable(editor.left(300)));
        QVERIFY(editor.endsWith(QLatin1String("<p id=\"greeting\">Blue skies</p></div>")));
        QCOMPARE(mail(QStringLiteral("document.getElementById('outside').outerHTML")),
                 QStringLiteral("<p id=\"outside\">plain</p>"));
        QCOMPARE(mail(QStringLiteral("String(document.body.getAttribute('style'))")),
                 QStringLiteral("null"));

        // Opened again with the caret in the letter: the preview shows the mail's block, and
        // "Ok" writes only its content, never a second block inside it.
        mail(QStringLiteral("(() => { window.pasted = 0;"
                            " document.addEventListener('paste', () => ++window.pasted);"
                            " const p = document.getElementById('greeting');"
                            " document.getElementById('msg').focus();"
                            " getSelection().collapse(p.firstChild, 4); })()"));
        toolbar.Tracker->Track();
        QVERIFY(CaretBlock);
        // "Ok" as a user clicks it: once the chooser shows, never inside a page call.
        QTimer okay;
        okay.setInterval(100);
        connect(&okay, &QTimer::timeout, [&] {
            TFLetter* chooser = toolbar.LetterChooser();
            if (dom::InPageCall() || !chooser || !chooser->isVisible())
                return;
            okay.stop();
            QTest::mouseClick(chooser->bsSkinButton1, Qt::LeftButton);
            chooser->reject(); // only when "Ok" left it open
        });
        okay.start();
        toolbar.Image1Click();
        const QString again = editorHtml();
        QCOMPARE(again.count(QLatin1String("OTABLELETTER__")), 1);
        QVERIFY2(again.endsWith(QLatin1String("<p id=\"greeting\">Blue skies</p></div>")),
                 qPrintable(again.right(200)));
        QVERIFY2(again.contains(QLatin1String("color: navy;")), qPrintable(again.left(300)));
        QCOMPARE(mail(QStringLiteral("String(window.pasted)")), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestLibraryEndToEnd)
#include "tst_libraryendtoend.moc"
