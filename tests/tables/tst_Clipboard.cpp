// The X11 clipboard as another client sees it: what "Copy to clipboard" offers and its bytes.

#include "EventLoopWait.h"
#include "platform/QtClipboard.h"
#include "store/Globals.h"
#include "tables/Uchoiceok.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the clipboard with xclip while our event loop serves it.
QByteArray ReadBack(const QString& target) {
    // xclip asks this process for the selection, so the wait must keep the event loop running for
    // Qt to answer. A blocking wait would stall both processes.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), target});
    // After 30 seconds the whole run ends, because no later check could succeed.
    if (!QTest::qWaitFor([&xclip] { return xclip.state() == QProcess::NotRunning; }, 30000))
        qFatal("xclip did not answer");
    return xclip.readAllStandardOutput();
}

// What X and Qt add to every selection, whatever it holds.
const QSet<QByteArray> Standard{"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"};

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT

    platform::QtClipboard clipboard_;

    QTemporaryDir dir_;
private slots:
    void initTestCase() { platform::UseClipboard(&clipboard_); }
    void htmlIsTheOnlyFormat() {
        // Entities, quotes and non-ASCII characters make sure the bytes read back are the exact
        // UTF-8 of the string, with nothing escaped or re-encoded.
        const QString html = QStringLiteral("<table id=\"o_table3\"><tbody><tr><td>Bühl &amp; "
                                            "&lt;script&gt; \"q\" 'a' €</td></tr></tbody></table>");
        copyToClipboard(html);
        QCOMPARE(ReadBack(QStringLiteral("text/html")), html.toUtf8());
        // xclip prints one target per line. Empty lines and the standard targets are dropped, so
        // only what the copy itself offers is compared.
        const QList<QByteArray> targets = ReadBack(QStringLiteral("TARGETS")).split('\n');
        QSet<QByteArray> offered;
        for (const QByteArray& target : targets)
            if (!target.isEmpty() && !Standard.contains(target))
                offered.insert(target);
        QCOMPARE(offered, QSet<QByteArray>{"text/html"});
    }

    void copyFromTheDialogOrNothingOnCancel() {
        AppDir = dir_.path() + QLatin1Char('/');
        DialogArgument = QStringLiteral("Name\r\n");
        const QString table = QStringLiteral("<table><tbody><tr><td></td><td><table "
                                             "id=\"o_table1\"><tbody><tr><td>Name</td><td>a "
                                             "&lt;b&gt;</td></tr></tbody></table></td></tr></tbody>"
                                             "</table>");
        // One dialog is shown twice: first to copy, then to cancel.
        TFChoiceOk dialog;
        for (const bool copy : {true, false}) {
            // The clipboard is reset to the plain text "before" each round. The cancel round can
            // then prove, by reading it back as UTF8_STRING, that the clipboard was left
            // untouched.
            auto* before = new QMimeData;
            before->setText(QStringLiteral("before"));
            QGuiApplication::clipboard()->setMimeData(before);
            PendingHtml = table;
            dialog.show();
            // The buttons are pressed only after the page is ready, because the copied markup
            // comes from the page.
            QVERIFY(WaitInLoop([&dialog] { return dialog.PageReady(); }));
            (copy ? dialog.bsSkinButton1 : dialog.bsSkinButton2)->click();
            if (copy) {
                QCOMPARE(PendingHtml, table);
                QCOMPARE(ReadBack(QStringLiteral("text/html")), PendingHtml.toUtf8());
            } else {
                QVERIFY(PendingHtml.isEmpty());
                QCOMPARE(ReadBack(QStringLiteral("UTF8_STRING")), QByteArray("before"));
            }
        }
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_Clipboard.moc"
