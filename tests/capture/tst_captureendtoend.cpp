// The user's road on a real X server: the toolbar follows a compose page in Chromium, its
// "Capture screen to email" button freezes the screen, two presses mark a region, and
// "Paste to Email" puts the picture into the page at the caret. A second capture goes in
// beside the first without changing it.

#include "CaptureDriver.h"
#include "app/UFormaddin.h"
#include "app/ximage.h"
#include "capture/fchoiceu.h"
#include "store/Globals.h"
#include "support/BrowserProcess.h"
#include "support/ComposeFolder.h"
#include "support/ShownTab.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

namespace {

const char* ComposePage = R"(<!doctype html><title>Gmail - Compose Mail</title>
<body style="margin:0;background:#3a7"><div id="msg" contenteditable="true" style="height:90vh">
<p id="para">Dear friend</p></div>
<script>getSelection().collapse(document.getElementById('para').firstChild, 4);</script>
</body>)";

QPoint Centre(const QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

} // namespace

class TestCaptureEndToEnd : public QObject {
    Q_OBJECT
private:
    // Clicks the toolbar's capture button, marks `region` with two presses and pastes.
    bool CaptureAndPaste(TFormaddin& toolbar, QRect region) {
        TFimage* preview = CapturePreview();
        {
            CaptureDriver driver(
                {{InputStep::Move, region.x() + 40, region.y() + 40},
                 {InputStep::Press, region.x(), region.y(), 1},
                 {InputStep::Move, region.right(), region.bottom()},
                 {InputStep::Press, region.x() + region.width(), region.y() + region.height(), 1}});
            // Without a window manager the browser's window was mapped above the toolbar.
            toolbar.raise();
            QTest::qWait(100);
            ClickAt(Centre(toolbar.Button(3)));
            if (!QTest::qWaitFor([&] { return preview->isVisible(); }, 30000))
                return false;
        }
        if (preview->Picture().size() != region.size())
            return false;
        QTest::qWait(200);
        ClickAt(Centre(preview->bsSkinButton1));
        return QTest::qWaitFor([&] { return !preview->isVisible(); }, 30000);
    }

private Q_SLOTS:
    void capturesIntoTheComposePage() {
        const ComposeFolder app(ComposePage);
        QVERIFY(app.Ready());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(app.Path()));

        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        BrowserProcess browser(app.PageUrl(), true);
        QVERIFY2(browser.Started(), "chromium did not start");

        // The pointer moves over the page until the toolbar knows the client.
        const QDeadlineTimer deadline(60000);
        for (int step = 0; !toolbar.Tracker->ClientKnown && !deadline.hasExpired(); ++step)
            MovePointer(QPoint(400 + step % 2 * 10, 300));
        QVERIFY(toolbar.Tracker->ClientKnown);

        ShownTab shown;
        QVERIFY(shown.Attach(browser.Endpoint()));
        const auto evaluate = [&](const char* script) {
            return shown.Value(QString::fromLatin1(script));
        };

        QVERIFY(CaptureAndPaste(toolbar, QRect(300, 200, 60, 40)));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate("document.images.length").toInt() == 1, 10000);
        const QString html = evaluate("document.getElementById('para').innerHTML").toString();
        QVERIFY2(html.startsWith(QLatin1String("Dear<img src=\"data:image/jpeg;base64,")),
                 qPrintable(html.left(80)));
        const QString first = evaluate("document.images[0].src").toString();

        QVERIFY(CaptureAndPaste(toolbar, QRect(420, 260, 30, 20)));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate("document.images.length").toInt() == 2, 10000);
        QCOMPARE(evaluate("document.images[0].src").toString(), first);
        const QJsonArray sizes =
            evaluate("[...document.images].map(i => [i.naturalWidth, i.naturalHeight])").toArray();
        QCOMPARE(sizes, QJsonArray({QJsonArray{60, 40}, QJsonArray{30, 20}}));
    }
};

QTEST_MAIN(TestCaptureEndToEnd)
#include "tst_captureendtoend.moc"
