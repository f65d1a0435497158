// The tracking step and the paste, with windows laid out by the test over a real browser page.

#include "app/UFormaddin.h"
#include "app/ximage.h"
#include "dom/CallGuard.h"
#include "dom/Document.h"
#include "mail/MailEditor.h"
#include "mail/TrackingState.h"
#include "platform/MessageBox.h"
#include "store/Globals.h"
#include "support/ComposeTab.h"
#include "support/FakeWindowSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Far above the numbers the offscreen platform gives the toolbar's own windows.
constexpr platform::WindowId Mail = 0x1000000;
// Chooser window of class TDatabasec; its child at Chooser + 1 is the preview editor, and a test
// names it as Tracker->ChooserWindow.
constexpr platform::WindowId Chooser = 0x2000000;
// Same browser pid but class ATH_Note and bounds that match no tab, so no page can be found for
// it.
constexpr platform::WindowId OtherBrowser = 0x3000000;

// The title feeds the title rules for the hint. The editable div nests otable_outer around
// OTABLE_inner so that a caret in "deep" can show which block is picked, and "outside" lies
// outside the editor.
const char* ComposePage = R"(<!doctype html><title>Gmail - Compose Mail</title>
<body><div id="msg" contenteditable="true"><p id="para">Hello</p>
<div id="otable_outer"><div id="OTABLE_inner"><span id="deep">x</span></div></div></div>
<p id="outside">plain</p></body>)";

} // namespace

class TestTracking : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    ComposeTab tab_;
    std::unique_ptr<FakeWindowSystem> windows_;
    // Texts the program would show the user, collected through the message sink set in init.
    QStringList messages_;
    // Made afresh in init for each test, so tracker state never carries over.
    std::unique_ptr<TFormaddin> toolbar_;

    QString Page(const QString& script) { return tab_.Run(script); }
    // Collapses the caret at the given offset inside the first text node of the element with that
    // id.
    void CaretIn(const QString& id, int offset) {
        Page(QStringLiteral("getSelection().collapse(document.getElementById('%1').firstChild, %2)")
                 .arg(id)
                 .arg(offset));
    }
    // Button 5's hint is where the tests read which client the tracker identified.
    QString Hint() const { return toolbar_->Button(5)->Hint; }

private Q_SLOTS:
    void initTestCase() {
        AppDir = dir_.path() + QLatin1Char('/');
        const QString failed = tab_.Open(dir_.path(), ComposePage);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        windows_ = std::make_unique<FakeWindowSystem>();
        windows_->windows[Mail] = {0,
                                   QStringLiteral("Chromium"),
                                   QStringLiteral("browser"),
                                   QStringLiteral("Gmail - Compose Mail - Chromium"),
                                   tab_.browser->Pid(),
                                   tab_.bounds};
        // The chooser's preview: an editor window of its own, inside the chooser.
        windows_->windows[Chooser] = {
            0,         QStringLiteral("TDatabasec"), QStringLiteral("browser"),
            QString(), tab_.browser->Pid(),          QRect(5, 5, 10, 10)};
        // Parent field set to Chooser: a child window inside the chooser's rectangle, standing for
        // its preview editor.
        windows_->windows[Chooser + 1] = {Chooser,   QString(),           QStringLiteral("browser"),
                                          QString(), tab_.browser->Pid(), QRect(6, 6, 5, 5)};
        // A browser window whose page cannot be had.
        windows_->windows[OtherBrowser] = {
            0,         QStringLiteral("ATH_Note"), QStringLiteral("browser"),
            QString(), tab_.browser->Pid(),        QRect(1, 2, 3, 4)};
    }

    // Resets every global the tracker writes, so each test starts with no document, caret block or
    // pending HTML, and checks that no editor window is left over.
    void init() {
        messages_.clear();
        platform::SetMessageSink([this](const QString& text) { messages_ << text; });
        MailDocument.reset();
        CaretBlock.reset();
        PendingHtml.clear();
        // Some tests switch the window class to ATH_Note; it is set back here.
        windows_->windows[Mail].className = QStringLiteral("Chromium");
        toolbar_ = std::make_unique<TFormaddin>();
        QCOMPARE(EditorWindow, 0u);
        // loadingDocumentIsNotRead replaces the document through document.open, so the compose
        // page is reloaded and the wait lasts until it is complete again.
        if (Page(QStringLiteral("String(!!document.getElementById('para'))")) !=
            QLatin1String("true")) {
            // A test replaced the document: load the compose page again.
            Page(QStringLiteral("location.reload()"));
            QTRY_COMPARE_WITH_TIMEOUT(
                Page(QStringLiteral("String(!!document.getElementById('para') && "
                                    "document.readyState == 'complete')")),
                QStringLiteral("true"), 30000);
        }
        // The paste tests change this paragraph's text; it is set back to "Hello" before each
        // test.
        Page(QStringLiteral("document.getElementById('para').innerHTML = 'Hello'"));
    }

    void cleanup() {
        toolbar_.reset();
        platform::SetMessageSink({});
    }

    void cleanupTestCase() {
        windows_.reset();
        tab_.Close();
    }

    // With the caret in "para", inside the editable div, one ue_active over Mail sets the editor
    // window, reads the document, records the top window's class and identifies a client.
    void identifiesTheClientFromTheCaret() {
        CaretIn(QStringLiteral("para"), 2);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QCOMPARE(EditorWindow, Mail);
        QVERIFY(MailDocument);
        QCOMPARE(toolbar_->Tracker->TopClassName, QStringLiteral("Chromium"));
        QVERIFY(toolbar_->Tracker->ClientKnown);
        QCOMPARE(Hint(), QStringLiteral("Gmail"));
        QVERIFY(wf_isoe());

        // Outside the editable block there is no "DIV true": no client, but it stays known.
        auto fresh = std::make_unique<TFormaddin>();
        // The old toolbar is destroyed only after the new one has taken its place, so the second
        // half starts with an unidentified tracker.
        toolbar_.swap(fresh);
        fresh.reset();
        CaretIn(QStringLiteral("outside"), 1);
        toolbar_->ue_active();
        QVERIFY(!toolbar_->Tracker->ClientKnown);
        QCOMPARE(Hint(), QStringLiteral("No email client activate"));
    }

    // With the caret on the html element itself, only the window class and page title are left to
    // decide the client; the class is set to ATH_Note first.
    void caretDirectlyInHtmlGivesClassAndTitleOnly() {
        windows_->windows[Mail].className = QStringLiteral("ATH_Note");
        windows_->pointer = Mail;
        Page(QStringLiteral("getSelection().collapse(document.documentElement, 0)"));
        toolbar_->ue_active();
        // "ATH_Note|Gmail - Compose Mail": the starts-with rule for the class holds.
        QCOMPARE(Hint(), QStringLiteral("Outlook Express"));
    }

    // The caret in "deep" lies in both OTABLE blocks; the inner one must become CaretBlock.
    void innermostOtableBlockIsTheCaretBlock() {
        CaretIn(QStringLiteral("deep"), 1);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QVERIFY(CaretBlock);
        QCOMPARE(CaretBlock->Id(), QStringLiteral("OTABLE_inner"));
        // Back in a plain paragraph the block stays as it was.
        CaretIn(QStringLiteral("para"), 1);
        toolbar_->ue_active();
        QCOMPARE(CaretBlock->Id(), QStringLiteral("OTABLE_inner"));
    }

    void chooserPreviewIsSkippedButClearsTheClass() {
        windows_->windows[Mail].className = QStringLiteral("ATH_Note");
        CaretIn(QStringLiteral("para"), 1);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QCOMPARE(Hint(), QStringLiteral("Outlook Express"));

        // The tracker is told that Chooser is the chooser; the pointer then goes over its child
        // preview window.
        toolbar_->Tracker->ChooserWindow = Chooser;
        windows_->pointer = Chooser + 1;
        toolbar_->ue_active();
        // The preview is skipped, so the editor window stays Mail, but the recorded top class is
        // cleared.
        QCOMPARE(EditorWindow, Mail);
        QVERIFY(toolbar_->Tracker->TopClassName.isEmpty());

        // Over the same editor again: the signature starts with "|", only title rules match.
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QCOMPARE(Hint(), QStringLiteral("Gmail"));
    }

    void notOverAnEditorNothingChanges() {
        // The pointer is over the toolbar's own window, which is no editor, so no state may
        // change.
        windows_->pointer = static_cast<platform::WindowId>(toolbar_->winId());
        toolbar_->ue_active();
        QCOMPARE(EditorWindow, 0u);
        QVERIFY(!MailDocument);
        QVERIFY(!toolbar_->Tracker->ClientKnown);
    }

    // After the first ue_active the window is tracked, but the caret in "outside" leaves the
    // client unknown.
    void loadingDocumentIsNotRead() {
        CaretIn(QStringLiteral("outside"), 1);
        windows_->pointer = Mail;
        toolbar_->ue_active(); // tracked, not yet identified (no caret in the editable block)
        // document.open leaves the document in the "loading" state until close, so the second
        // ue_active must not read it; after close and "complete" it does.
        Page(QStringLiteral("document.open(); document.write('<title>Gmail - Compose Mail</title>"
                            "<div id=\"m\" contenteditable=\"true\"><p id=\"q\">ab</p></div>'); "
                            "getSelection().collapse(document.getElementById('q').firstChild, 1)"));
        QCOMPARE(Page(QStringLiteral("document.readyState")), QStringLiteral("loading"));
        toolbar_->ue_active();
        QVERIFY(!toolbar_->Tracker->ClientKnown);
        Page(QStringLiteral("document.close()"));
        QTRY_COMPARE_WITH_TIMEOUT(Page(QStringLiteral("document.readyState")),
                                  QStringLiteral("complete"), 30000);
        toolbar_->ue_active();
        QVERIFY(toolbar_->Tracker->ClientKnown);
    }

    void pastesAtTheCaretAndOverTheSelection() {
        CaretIn(QStringLiteral("para"), 2);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QVERIFY(toolbar_->Tracker->ClientKnown);

        // Caret at offset 2 in "Hello": the fragment lands between "He" and "llo", PendingHtml is
        // consumed and MailRange is kept.
        PendingHtml = QStringLiteral("<b>T</b>");
        toolbar_->PasteIntoMail();
        QVERIFY(PendingHtml.isEmpty());
        QCOMPARE(Page(QStringLiteral("document.getElementById('para').innerHTML")),
                 QStringLiteral("He<b>T</b>llo"));
        QVERIFY(MailRange);

        // "ell" selected: replaced by the fragment.
        Page(QStringLiteral("document.getElementById('para').innerHTML = 'Hello';"
                            "getSelection().setBaseAndExtent(document.getElementById('para')"
                            ".firstChild, 1, document.getElementById('para').firstChild, 4)"));
        // The selection covers offsets 1 to 4, "ell", which the fragment replaces; &quot; is read
        // back as a plain quote in innerHTML, giving H<i>'"</i>o.
        PendingHtml = QStringLiteral("<i>'&quot;</i>");
        toolbar_->PasteIntoMail();
        QVERIFY(PendingHtml.isEmpty());
        QCOMPARE(Page(QStringLiteral("document.getElementById('para').innerHTML")),
                 QStringLiteral("H<i>'\"</i>o"));
    }

    void nothingIsPastedUntilAClientIsKnown() {
        CaretIn(QStringLiteral("outside"), 1);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QVERIFY(!toolbar_->Tracker->ClientKnown);
        // With no known client the paste is refused: PendingHtml is kept, the page is untouched
        // and exactly one message is shown.
        PendingHtml = QStringLiteral("<b>T</b>");
        toolbar_->PasteIntoMail();
        QCOMPARE(PendingHtml, QStringLiteral("<b>T</b>"));
        QCOMPARE(Page(QStringLiteral("document.getElementById('outside').innerHTML")),
                 QStringLiteral("plain"));
        // The user hears why, and how to let the toolbar follow the mail.
        QCOMPARE(messages_.size(), 1);
    }

    void aClosedWindowOrAnotherWindowsDocumentGetsNothing() {
        CaretIn(QStringLiteral("para"), 2);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QVERIFY(toolbar_->Tracker->ClientKnown);
        // Kept so that identity can be compared after the pointer returns to Mail.
        const std::shared_ptr<dom::Document> mailDocument = MailDocument;

        // Another browser window whose page cannot be had: the old document stays, unused.
        windows_->pointer = OtherBrowser;
        // The editor window follows the pointer to OtherBrowser, but with no page for it the old
        // document stays and wf_isoe is false, so the paste is refused.
        toolbar_->ue_active();
        QCOMPARE(EditorWindow, OtherBrowser);
        QVERIFY(MailDocument);
        QVERIFY(!wf_isoe());
        PendingHtml = QStringLiteral("<b>T</b>");
        toolbar_->PasteIntoMail();
        QCOMPARE(PendingHtml, QStringLiteral("<b>T</b>"));

        // Back to the mail window, which then closes.
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QVERIFY(wf_isoe());
        QCOMPARE(MailDocument, mailDocument); // the tab's one document, its handles intact
        // Taking the window out of the fake table stands for its closing; it is put back at the
        // end so that later tests find Mail again.
        const auto closed = windows_->windows.take(Mail);
        QVERIFY(!wf_isoe());
        // With Mail gone, wf_isoe is false, so the paste leaves PendingHtml and the paragraph
        // unchanged.
        toolbar_->PasteIntoMail();
        QCOMPARE(PendingHtml, QStringLiteral("<b>T</b>"));
        QCOMPARE(Page(QStringLiteral("document.getElementById('para').innerHTML")),
                 QStringLiteral("Hello"));
        windows_->windows[Mail] = closed;
    }

    // With background false the new tab comes to the front of the same window; the compose page
    // turning hidden shows it is no longer shown, and the next ue_active reads the new tab's
    // document.
    void followsTheTabShownInTheWindow() {
        CaretIn(QStringLiteral("para"), 2);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        QVERIFY(wf_isoe());
        const std::shared_ptr<dom::Document> first = MailDocument;

        // A second tab comes to the front of the same window.
        const platform::DevToolsReply created =
            tab_.connection->Call(QStringLiteral("Target.createTarget"),
                                  {{QLatin1String("url"), QStringLiteral("about:blank#second")},
                                   {QLatin1String("newWindow"), false},
                                   {QLatin1String("background"), false}},
                                  QString(), 5000);
        QVERIFY(created.ok);
        QTRY_COMPARE_WITH_TIMEOUT(Page(QStringLiteral("document.visibilityState")),
                                  QStringLiteral("hidden"), 30000);
        toolbar_->ue_active();
        QVERIFY(MailDocument != first);
        QCOMPARE(MailDocument->Url(), QStringLiteral("about:blank#second"));

        // It closes: the window's remaining tab is followed again.
        tab_.connection->Call(
            QStringLiteral("Target.closeTarget"),
            {{QLatin1String("targetId"), created.result.value(QLatin1String("targetId"))}},
            QString(), 5000);
        // Once the second tab is closed the attached page goes away; the next ue_active attaches
        // to the remaining compose tab again.
        QTRY_VERIFY_WITH_TIMEOUT(!MailPageAttached(), 30000);
        toolbar_->ue_active();
        QVERIFY(MailPageAttached());
        QVERIFY(MailDocument->Url().endsWith(QLatin1String("compose.html")));
    }

    void aNoticeDuringAPageCallWaitsForIt() {
        CaretIn(QStringLiteral("para"), 2);
        windows_->pointer = Mail;
        {
            // While a CallScope is open a page call counts as in progress, so both ue_active calls
            // are held back and EditorWindow stays 0.
            dom::CallScope call;
            toolbar_->ue_active();
            toolbar_->ue_active();
            QCOMPARE(EditorWindow, 0u);
        }
        // After the scope ends the held-back tracking runs on its own, within the 30 second wait.
        QTRY_COMPARE_WITH_TIMEOUT(EditorWindow, Mail, 30000);
        QVERIFY(toolbar_->Tracker->ClientKnown);
    }

    void localPicturesTravelAsData() {
        QFile picture(dir_.filePath(QStringLiteral("p.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // The bytes start like a PNG file but are not an image; the test only checks that they
        // travel unchanged as base64 in a data URL.
        picture.write("\x89PNG fake");
        picture.close();
        CaretIn(QStringLiteral("para"), 0);
        windows_->pointer = Mail;
        toolbar_->ue_active();
        PendingHtml = QStringLiteral("<img id=\"pic\" src=\"%1\">").arg(picture.fileName());
        toolbar_->PasteIntoMail();
        QVERIFY(PendingHtml.isEmpty());
        QCOMPARE(Page(QStringLiteral("document.getElementById('pic').getAttribute('src')")),
                 QStringLiteral("data:image/png;base64,") +
                     QString::fromLatin1(QByteArray("\x89PNG fake").toBase64()));
    }
};

// QTEST_MAIN, not the GUI-less form, since TFormaddin is a widget with a window id.
QTEST_MAIN(TestTracking)
#include "tst_tracking.moc"
