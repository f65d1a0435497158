// Tables and pictures put into compose pages of three kinds by the browser's own paste and
// drop: a plain editable area, an editor that keeps its own model and uploads pictures, and
// editors in a same-origin frame and a nested one. The browser runs windowed, so the X11
// clipboard (ours while we paste) is the one it reads.

#include "dom/AutomationError.h"
#include "dom/Document.h"
#include "mail/MailEditor.h"
#include "mail/MailInsert.h"
#include "mail/MailLetter.h"
#include "mail/MailTracker.h"
#include "mail/TrackingState.h"
#include "platform/DevToolsPage.h"
#include "platform/QtClipboard.h"
#include "store/Globals.h"
#include "support/BrowserProcess.h"
#include "support/BrowserWindowBounds.h"
#include "support/FakeWindowSystem.h"
#include "support/LoopbackServer.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr platform::WindowId Mail = 0x1000000;

const QString Table = QStringLiteral(
    "<table id=\"t1\" border=\"1\"><tbody><tr><td>Äpfel – 3 €</td><td>3</td></tr></tbody></table>");

// Each of `parts` occurs in `text`, in this order.
bool InOrder(const QString& text, const QStringList& parts) {
    qsizetype at = 0;
    for (const QString& part : parts) {
        at = text.indexOf(part, at);
        if (at < 0)
            return false;
        at += part.size();
    }
    return true;
}

// A clipboard that claims to hold whatever HTML is asked of it, so nothing is lent: the
// browser's paste then brings what the X11 clipboard really holds.
class ClaimingClipboard : public platform::Clipboard {
public:
    QByteArray Data(const QString&) override { return Table.toUtf8(); }
    QMap<QString, QByteArray> Contents() override { return {}; }
    void SetContents(const QMap<QString, QByteArray>&) override {}
};

} // namespace

class TestMailInsert : public QObject {
    Q_OBJECT
private:
    QTemporaryDir app_;
    std::unique_ptr<LoopbackServer> server_;
    std::unique_ptr<BrowserProcess> browser_;
    std::unique_ptr<FakeWindowSystem> windows_;
    platform::QtClipboard clipboard_;
    std::shared_ptr<platform::DevToolsConnection> connection_;
    std::shared_ptr<platform::DevToolsPage> page_; // the test's own road into the tab
    QString picture_;

    // Runs a script in the page's own world and gives its value as text.
    QString Page(const QString& script) {
        return page_->EvaluateNow(false, script, 10000).value.toVariant().toString();
    }
    QString Sent() { return Page(QStringLiteral("sent()")); }
    int Pastes() { return Page(QStringLiteral("String(window.pastes)")).toInt(); }

    void Load(const QString& name) {
        page_->Call(QStringLiteral("Page.navigate"),
                    {{QLatin1String("url"), server_->Address(name)}}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            Page(QStringLiteral("String(document.readyState == 'complete' && "
                                "!!window.editorDocument && !!editorDocument() && "
                                "editorDocument().readyState == 'complete' && "
                                "!!editorDocument().getElementById('first'))")),
            QStringLiteral("true"), 30000);
    }

    // Gives the editor the focus as a click would and selects `from`..`to` of the text of
    // the element `id` in the editor's document.
    void Select(const QString& id, int from, int to) {
        Page(
            QStringLiteral("(() => { const d = editorDocument();"
                           " for (let w = d.defaultView; w.frameElement; w = w.parent)"
                           "  w.frameElement.focus();"
                           " const e = d.getElementById('%1');"
                           " (e.closest('[contenteditable]') || d.body).focus();"
                           " d.getSelection().setBaseAndExtent(e.firstChild, %2, e.firstChild, %3);"
                           "})()")
                .arg(id)
                .arg(from)
                .arg(to));
    }

    // A key with an editing command, as the user's keyboard would give it.
    void Key(const QString& key, int code, const QString& command) {
        QJsonObject event{{QLatin1String("key"), key},
                          {QLatin1String("windowsVirtualKeyCode"), code},
                          {QLatin1String("modifiers"), 2}};
        QJsonObject down = event;
        down.insert(QLatin1String("type"), QStringLiteral("keyDown"));
        down.insert(QLatin1String("commands"), QJsonArray{command});
        event.insert(QLatin1String("type"), QStringLiteral("keyUp"));
        page_->CallAll({{QStringLiteral("Input.dispatchKeyEvent"), down},
                        {QStringLiteral("Input.dispatchKeyEvent"), event}},
                       10000);
    }

    // The user copies "Regards" in the browser: the browser owns the clipboard.
    void UserCopies() {
        Page(QStringLiteral("(() => { const d = editorDocument(); const p = d.body.querySelector"
                            "('p:last-of-type'); d.getSelection().selectAllChildren(p); })()"));
        Key(QStringLiteral("c"), 67, QStringLiteral("copy"));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("Regards"),
                                  10000);
    }

    // Follows the editor as the tracking step does when the pointer rests on the window.
    void Track() {
        MailTracker tracker(0);
        tracker.Track();
    }

    void Pages() {
        QTest::addColumn<QString>("page");
        for (const char* page : {"plain.html", "model.html", "frame.html", "nested.html"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }

private Q_SLOTS:
    void initTestCase() {
        AppDir = app_.path() + QLatin1Char('/');
        platform::UseClipboard(&clipboard_);
        QVERIFY(QDir(app_.path()).mkpath(QStringLiteral("picture")));
        picture_ = AppDir + QStringLiteral("picture/sun.png");
        QImage sun(40, 30, QImage::Format_RGB32);
        sun.fill(Qt::yellow);
        QVERIFY(sun.save(picture_));
        server_ = std::make_unique<LoopbackServer>(QFINDTESTDATA("pages"));
        browser_ = std::make_unique<BrowserProcess>(QStringLiteral("about:blank"), true);
        QVERIFY2(browser_->Started(), "chromium did not start");
        connection_ = platform::DevToolsConnection::To(browser_->Endpoint(), 10000);
        QVERIFY(connection_);
        const QRect bounds = BrowserWindowBounds(*connection_);
        page_ = platform::DevToolsPage::ShownIn(connection_, bounds, QString(), 10000);
        QVERIFY(page_);
        windows_ = std::make_unique<FakeWindowSystem>();
        windows_->windows[Mail] = {0,
                                   QStringLiteral("Chromium"),
                                   QStringLiteral("browser"),
                                   QStringLiteral("Compose - Chromium"),
                                   browser_->Pid(),
                                   bounds};
        windows_->pointer = Mail;
    }

    void cleanupTestCase() {
        MailDocument.reset();
        CaretBlock.reset();
        MailRange.reset();
        page_.reset();
        connection_.reset();
        browser_.reset();
        platform::UseClipboard(nullptr);
    }

    void tableAtTheCaret_data() { Pages(); }
    void tableAtTheCaret() {
        QFETCH(QString, page);
        Load(page);
        if (QTest::currentTestFailed())
            return;
        UserCopies();
        Select(QStringLiteral("first"), 11, 11); // after "Dear friend"
        Track();
        // The document of the editor, in its frame where there is one.
        QVERIFY(MailDocument);
        QCOMPARE(MailDocument->GetElementById(QStringLiteral("first")).InnerText(),
                 QStringLiteral("Dear friend, here it is."));
        const QString before = Sent();
        const int pastes = Pastes();

        QVERIFY(InsertHtmlIntoMail(Table));
        const QString sent = Sent();
        // (An editable area splits the paragraph around the table, as for a user's paste.)
        QVERIFY2(
            InOrder(sent, {QStringLiteral("Dear friend"), Table, QStringLiteral(", here it is.")}),
            qPrintable(sent));
        // The browser's own paste took it, from the clipboard we lent.
        QCOMPARE(Pastes(), pastes + 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Regards"));

        // One undo step takes it out again.
        Key(QStringLiteral("z"), 90, QStringLiteral("undo"));
        QTRY_COMPARE_WITH_TIMEOUT(Sent(), before, 10000);
    }

    void tableOverTheSelection_data() { Pages(); }
    void tableOverTheSelection() {
        QFETCH(QString, page);
        Load(page);
        if (QTest::currentTestFailed())
            return;
        Select(QStringLiteral("first"), 5, 11); // "friend"
        Track();
        QVERIFY(InsertHtmlIntoMail(Table));
        const QString sent = Sent();
        QVERIFY2(InOrder(sent, {QStringLiteral("Dear"), Table, QStringLiteral(", here it is.")}),
                 qPrintable(sent));
        QVERIFY(!sent.contains(QLatin1String("friend")));
    }

    void pictureArrives_data() { Pages(); }
    void pictureArrives() {
        QFETCH(QString, page);
        Load(page);
        if (QTest::currentTestFailed())
            return;
        UserCopies();
        Select(QStringLiteral("first"), 4, 4); // after "Dear"
        Track();
        const qsizetype uploads = server_->uploads.size();

        QVERIFY(InsertPictureIntoMail(picture_));
        if (page == QLatin1String("model.html")) {
            // The page uploaded the file and sends its address.
            QCOMPARE(server_->uploads.size(), uploads + 1);
            QFile file(picture_);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(server_->uploads.last().bytes, file.readAll());
            const QString address = server_->Address(server_->uploads.last().path.mid(1));
            QTRY_VERIFY2_WITH_TIMEOUT(
                Sent().contains(QStringLiteral("Dear<img src=\"") + address + QLatin1String("\">")),
                qPrintable(Sent()), 10000);
        } else {
            // Takes no file: the picture itself, shown in the mail.
            QCOMPARE(server_->uploads.size(), uploads);
            QVERIFY2(Sent().contains(QLatin1String("Dear<img src=\"data:image/png;base64,")),
                     qPrintable(Sent().left(200)));
            QTRY_COMPARE_WITH_TIMEOUT(
                Page(QStringLiteral("(() => { const i = editorDocument().images[0];"
                                    " return i.complete + ' ' + i.naturalWidth; })()")),
                QStringLiteral("true 40"), 10000);
        }
        // What the user had copied is still there.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Regards"));
    }

    // A page whose upload ends long after the drop gets the picture once: from its upload,
    // with no copy of ours beside it.
    void aSlowUploadGoesInOnce() {
        Load(QStringLiteral("model.html?slow=4000"));
        if (QTest::currentTestFailed())
            return;
        Select(QStringLiteral("first"), 4, 4);
        Track();
        const qsizetype uploads = server_->uploads.size();
        QVERIFY(InsertPictureIntoMail(picture_));
        QTRY_COMPARE_WITH_TIMEOUT(server_->uploads.size(), uploads + 1, 15000);
        const QString address = server_->Address(server_->uploads.last().path.mid(1));
        QTRY_VERIFY2_WITH_TIMEOUT(Sent().contains(address), qPrintable(Sent()), 10000);
        QCOMPARE(Sent().count(QLatin1String("<img")), 1);
    }

    void aPasteOfSomethingElseIsStopped() {
        Load(QStringLiteral("plain.html"));
        if (QTest::currentTestFailed())
            return;
        UserCopies(); // the X11 clipboard holds "Regards", not our table
        Select(QStringLiteral("first"), 4, 4);
        Track();
        const int pastes = Pastes();
        ClaimingClipboard claiming;
        platform::UseClipboard(&claiming);
        const bool inserted = InsertHtmlIntoMail(Table);
        platform::UseClipboard(&clipboard_);
        QVERIFY(inserted);
        // The page never saw that paste; the table went in at the caret all the same.
        QCOMPARE(Pastes(), pastes);
        const QString sent = Sent();
        QVERIFY2(InOrder(sent, {QStringLiteral("Dear"), Table, QStringLiteral("friend")}),
                 qPrintable(sent));
        QCOMPARE(sent.count(QLatin1String("Regards")), 1);
    }

    // A letter replaces the editor's whole content as a user's select-all and paste would, so
    // what the page sends holds it with its style; a second letter with the caret in the block
    // replaces only the block. The user's clipboard is left as it was.
    void letterIsPasted_data() { Pages(); }
    void letterIsPasted() {
        QFETCH(QString, page);
        Load(page);
        if (QTest::currentTestFailed())
            return;
        UserCopies();
        Select(QStringLiteral("first"), 4, 4);
        Track();
        const int pastes = Pastes();
        const QString style = QStringLiteral("background-color: rgb(255, 238, 204);");

        QVERIFY(WriteLetterIntoMail(QStringLiteral("<p>Happy birthday</p>"), style, false));
        QString sent = Sent();
        QVERIFY2(InOrder(sent, {QStringLiteral("id=\"OTABLELETTER__\""), style,
                                QStringLiteral("<p>Happy birthday</p>")}),
                 qPrintable(sent));
        QVERIFY2(!sent.contains(QLatin1String("Dear friend")) &&
                     !sent.contains(QLatin1String("Regards")),
                 qPrintable(sent));
        QCOMPARE(Pastes(), pastes + 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Regards"));

        Page(QStringLiteral("(() => { const d = editorDocument();"
                            " const p = d.getElementById('OTABLELETTER__').firstElementChild;"
                            " (p.closest('[contenteditable]') || d.body).focus();"
                            " d.getSelection().collapse(p.firstChild, 3); })()"));
        Track();
        QVERIFY(WriteLetterIntoMail(QStringLiteral("<p>Many happy returns</p>"), style, true));
        sent = Sent();
        QVERIFY2(InOrder(sent, {QStringLiteral("id=\"OTABLELETTER__\""), style,
                                QStringLiteral("<p>Many happy returns</p>")}),
                 qPrintable(sent));
        QVERIFY2(!sent.contains(QLatin1String("Happy birthday")), qPrintable(sent));
        QVERIFY2(sent.count(QLatin1String("OTABLELETTER__")) == 1, qPrintable(sent));
        QCOMPARE(Pastes(), pastes + 2);
    }

    // The mail's body for a letter: the editor, never the compose page around it.
    void editingHostIsTheMailsBody_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("host");
        QTest::newRow("plain") << QStringLiteral("plain.html") << QStringLiteral("DIV editor");
        QTest::newRow("frame") << QStringLiteral("frame.html") << QStringLiteral("BODY ");
        QTest::newRow("nested") << QStringLiteral("nested.html") << QStringLiteral("BODY ");
    }
    void editingHostIsTheMailsBody() {
        QFETCH(QString, page);
        QFETCH(QString, host);
        Load(page);
        if (QTest::currentTestFailed())
            return;
        Select(QStringLiteral("first"), 2, 2);
        Track();
        // The page moved the selection out of the editor meanwhile: the editor's caret is used.
        Page(QStringLiteral("getSelection().removeAllRanges()"));
        const std::shared_ptr<dom::Element> found = MailEditingHost();
        QCOMPARE(found->TagName() + QLatin1Char(' ') + found->Id(), host);
        QVERIFY(found->InnerHtml().contains(QLatin1String("Dear friend")));
    }

    void caretFollowedIntoFrames_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("frame") << QStringLiteral("frame.html");
        QTest::newRow("nested") << QStringLiteral("nested.html");
    }
    void caretFollowedIntoFrames() {
        QFETCH(QString, page);
        Load(page);
        if (QTest::currentTestFailed())
            return;
        Select(QStringLiteral("inblock"), 2, 2);
        MailTracker tracker(0);
        // The tab's title with the frame's caret chain.
        QCOMPARE(tracker.Track(), QStringLiteral("Yahoo Web Mail"));
        QVERIFY(CaretBlock);
        QCOMPARE(CaretBlock->Id(), QStringLiteral("OTABLE_letter"));
        QCOMPARE(MailDocument->Body().ContentEditable(), QStringLiteral("inherit"));

        // Back in the page's own document, the tracking follows it out of the frame.
        Page(QStringLiteral("document.activeElement.blur(); document.body.focus();"
                            "getSelection().collapse(document.body, 0)"));
        tracker.Track();
        QVERIFY_THROWS_EXCEPTION(dom::AutomationError,
                                 MailDocument->GetElementById(QStringLiteral("inblock")));
    }
};

QTEST_MAIN(TestMailInsert)
#include "tst_mailinsert.moc"
