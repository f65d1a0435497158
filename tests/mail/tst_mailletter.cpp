// Writing a letter into a real browser's compose page: the editing host the caret is in takes
// the letter block, the page around the editor stays as it was.

#include "dom/AutomationError.h"
#include "mail/MailEditor.h"
#include "mail/MailLetter.h"
#include "mail/TrackingState.h"
#include "store/Globals.h"
#include "support/ComposeTab.h"
#include "support/FakeWindowSystem.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr platform::WindowId Mail = 0x1000000;

// Editable div holding a paragraph and a table, followed by a paragraph outside the editor that
// each row checks is left as it was.
const char* EditorPage =
    R"(<div id="msg" contenteditable="true"><p id="para">Hello</p><table><tr><td>t</td></tr></table></div><p id="outside">plain</p>)";
// Editor that already holds a block with id OTABLELETTER__ after a paragraph "keep", which must
// survive when only the block's content is written.
const char* BlockPage =
    R"(<div id="msg" contenteditable="true"><p id="keep">Keep</p><div id="OTABLELETTER__"><p id="para">old</p></div></div><p id="outside">plain</p>)";
// No element here is editable, so the row using this page turns designMode on and the body becomes
// the editing host.
const char* FramePage = R"(<p id="para">Hello</p><p id="outside">plain</p>)";

} // namespace

class TestMailLetter : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The browser tab the tests script; Run evaluates a script in the page and returns its result
    // as a string.
    ComposeTab tab_;
    // Held by pointer so cleanupTestCase can drop it after the mail document and before the tab
    // closes.
    std::unique_ptr<FakeWindowSystem> windows_;

    QString Page(const QString& script) { return tab_.Run(script); }

private slots:
    void initTestCase() {
        // The trailing slash matters because file names are appended straight to AppDir, as in
        // "paper.png" below.
        AppDir = dir_.path() + QLatin1Char('/');
        // This 4x4 picture is the file that the letter's img and its background style both point
        // to; the rows expect it to come back inlined as a base64 PNG data URL.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(AppDir + QStringLiteral("paper.png")));
        const QString failed =
            tab_.Open(dir_.path(), "<!doctype html><title>Compose</title><body></body>");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        windows_ = std::make_unique<FakeWindowSystem>();
        // Fake top-level window carrying the browser's pid and the tab's bounds, so
        // GetDocumentFromWindow can find the tab behind this window id.
        windows_->windows[Mail] = {0,
                                   QStringLiteral("Chromium"),
                                   QStringLiteral("browser"),
                                   QStringLiteral("Compose - Chromium"),
                                   tab_.browser->Pid(),
                                   tab_.bounds};
        // The rows assume this state: the page attached as the mail document, Mail as the editor
        // window, and wf_isoe reporting true.
        MailPage mail;
        QVERIFY(GetDocumentFromWindow(Mail, mail));
        EditorWindow = Mail;
        SetMailDocument(mail, Mail);
        QVERIFY(wf_isoe());
    }

    void cleanupTestCase() {
        // The global document is released before the fake windows and the tab it was read from go
        // away.
        MailDocument.reset();
        windows_.reset();
        tab_.Close();
    }

    void write_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("designMode");
        QTest::addColumn<QString>("caretIn");
        QTest::addColumn<bool>("blockOnly");
        // The value WriteLetterIntoMail must return; blockOnly above is passed as its third
        // argument.
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("host");      // the element that must hold the letter
        QTest::addColumn<QString>("hostStart"); // its markup's start afterwards
        // Caret in "para" inside msg: the letter block, with its background made a data URL,
        // replaces all of msg, including the table.
        QTest::newRow("editor: text and table replaced")
            << EditorPage << false << "para" << false << true << "msg"
            << R"(<div id="OTABLELETTER__" style="background-image: url(&quot;data:image/png;base64,)";
        // With blockOnly the "keep" paragraph stays first and only the existing block is
        // rewritten.
        QTest::newRow("existing block: only its content")
            << BlockPage << false << "para" << true << true << "msg"
            << R"(<p id="keep">Keep</p><div id="OTABLELETTER__" style="background-image: url(&quot;data:image/png;base64,)";
        QTest::newRow("editable document: its body")
            << FramePage << true << "para" << false << true << "body"
            << R"(<div id="OTABLELETTER__" style="background-image: url(&quot;data:image/png;base64,)";
        // Caret in "outside" is not in any editing host: nothing is written and msg still starts
        // with its own paragraph.
        QTest::newRow("caret outside the editor")
            << EditorPage << false << "outside" << false << false << "msg"
            << R"(<p id="para">Hello</p>)";
    }
    void write() {
        QFETCH(QString, page);
        QFETCH(bool, designMode);
        QFETCH(QString, caretIn);
        QFETCH(bool, blockOnly);
        QFETCH(bool, written);
        QFETCH(QString, host);
        QFETCH(QString, hostStart);
        // Each row rebuilds the body, clears any body style left by the previous row and collapses
        // the caret after the first character of caretIn. The page is made a JS string literal by
        // serialising a one-element JSON array: toJson gives "[\n    \"...\"\n]\n", and
        // mid(1).chopped(2) drops the "[" and the "]\n", leaving the quoted string wrapped in
        // harmless whitespace.
        Page(QStringLiteral("document.designMode = '%1'; document.body.removeAttribute('style');"
                            "document.body.innerHTML = %2; getSelection().collapse("
                            "document.getElementById('%3').firstChild, 1)")
                 .arg(designMode ? QStringLiteral("on") : QStringLiteral("off"),
                      QString::fromUtf8(QJsonDocument(QJsonArray{page}).toJson()).mid(1).chopped(2),
                      caretIn));
        const QString html = QStringLiteral("<p>Dear friend</p><img src=\"") + AppDir +
                             QStringLiteral("paper.png\">");
        const QString style =
            QStringLiteral("background-image: url(\"") + AppDir + QStringLiteral("paper.png\");");

        // WriteLetterIntoMail reads the picture from its local path; the checks below expect its
        // bytes inlined.
        QCOMPARE(WriteLetterIntoMail(html, style, blockOnly), written);

        const QString hostExpr = host == QLatin1String("body")
                                     ? QStringLiteral("document.body")
                                     : QStringLiteral("document.getElementById('%1')").arg(host);
        const QString markup = Page(hostExpr + QStringLiteral(".innerHTML"));
        // Printing the markup on failure shows exactly where the expected start diverged.
        QVERIFY2(markup.startsWith(hostStart), qPrintable(markup));
        if (written) {
            // The letter's picture came along as data, and the block closes the letter.
            QVERIFY2(markup.contains(
                         QLatin1String("<p>Dear friend</p><img src=\"data:image/png;base64,")),
                     qPrintable(markup));
            // Exactly one block afterwards: rewriting an existing block must not add a second one.
            QCOMPARE(Page(QStringLiteral("document.querySelectorAll('#OTABLELETTER__').length")),
                     QStringLiteral("1"));
        }
        // The page around the editor is untouched: its body keeps no style, "outside" stays.
        QCOMPARE(Page(QStringLiteral("document.body.getAttribute('style')")), QString());
        // When the body is the host, "outside" sits inside the host itself, so it is not checked.
        if (host != QLatin1String("body"))
            QCOMPARE(Page(QStringLiteral("document.getElementById('outside').outerHTML")),
                     QStringLiteral("<p id=\"outside\">plain</p>"));
    }

    // Asking for the block only when the editor has none must throw AutomationError and leave the
    // editor's markup exactly as it was.
    void blockOnlyWithoutABlockFails() {
        Page(QStringLiteral(
            "document.designMode = 'off'; document.body.innerHTML = "
            "'<div id=msg contenteditable=true><p id=para>Hello</p></div>';"
            "getSelection().collapse(document.getElementById('para').firstChild, 1)"));
        QVERIFY_THROWS_EXCEPTION(dom::AutomationError,
                                 WriteLetterIntoMail(QStringLiteral("<p>x</p>"), QString(), true));
        QCOMPARE(Page(QStringLiteral("document.getElementById('msg').innerHTML")),
                 QStringLiteral("<p id=\"para\">Hello</p>"));
    }
};

// No GUI is needed here because no toolbar widget is made in this file.
QTEST_GUILESS_MAIN(TestMailLetter)
#include "tst_mailletter.moc"
