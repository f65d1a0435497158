// "Email tables" from the toolbar's button to the compose page, on a real X server with the
// bundled content and a windowed Chromium: a category, a style, a search, two records ticked,
// one column switched off, and the two tables at the mail's caret; also when the settings file
// can be neither read nor written.

#include "app/UFormaddin.h"
#include "app/ximage.h"
#include "dom/CallGuard.h"
#include "dom/WebBrowser.h"
#include "platform/MessageBox.h"
#include "platform/QtClipboard.h"
#include "store/Globals.h"
#include "support/BrowserProcess.h"
#include "support/ComposeFolder.h"
#include "support/CopyFolder.h"
#include "support/ShownTab.h"
#include "tables/RecordDatabase.h"
#include "tables/UDatabasec.h"
#include "tables/Uchoiceok.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// After every Qt header: the X headers define names Qt uses.
#include "support/PointerOverPage.h"

namespace {

const QString HostileOrigin =
    QStringLiteral("Amalfi <img src=x onerror=\"document.title='hacked'\"></table>");

const char* ComposePage = R"(<!doctype html><title>Gmail - Compose Mail</title>
<body><div id="msg" contenteditable="true"><p id="para">Dear friend</p></div>
<script>getSelection().collapse(document.getElementById('para').firstChild, 4);</script>
</body>)";

// Runs `step` once `ready` holds, polling from the event loop (the dialogs run modally).
void When(const std::function<bool()>& ready, const std::function<void()>& step) {
    auto* poll = new QTimer;
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, [poll, ready, step] {
        if (dom::InPageCall() || !ready())
            return; // like a user's click, never inside a page call

        poll->stop();
        poll->deleteLater();
        step();
    });
    poll->start();
}

} // namespace

class TestTablesEndToEnd : public QObject {
    Q_OBJECT

    platform::QtClipboard clipboard_;
private Q_SLOTS:
    void initTestCase() { platform::UseClipboard(&clipboard_); }
    void cleanup() { platform::SetMessageSink({}); }

    void twoTablesWithoutAColumnReachTheCaret_data() {
        QTest::addColumn<bool>("settingsUsable");
        QTest::newRow("settings saved") << true;
        // A folder in the settings file's place: every read and write of it fails.
        QTest::newRow("settings unusable") << false;
    }
    void twoTablesWithoutAColumnReachTheCaret() {
        QFETCH(bool, settingsUsable);
        const ComposeFolder app(ComposePage);
        QVERIFY(app.Ready());
        // The bundled content beside it: categories, styles, the chooser page.
        CopyFolder(qEnvironmentVariable("STELVARO_APPDIR").chopped(1), app.Path());
        // A record value that is markup: it reaches the mail as text and runs nothing.
        {
            RecordDatabase fruit(app.Path() + QStringLiteral("/tabledata/Fruit/data.db"));
            const QList<int> lemon = fruit.SearchRecordIds(QStringLiteral("Lemon"));
            QCOMPARE(lemon.size(), 1);
            RecordGroups record = fruit.ReadRecordGroups(lemon[0]);
            record.values[3] = HostileOrigin;
            fruit.WriteRecord(WriteMode::Edit, lemon[0], record.values, QString(),
                              record.pictureName);
        }
        const QString settings = app.Path() + QStringLiteral("/Vizod.ini");
        QFile::remove(settings);
        if (!settingsUsable)
            QVERIFY(QDir().mkpath(settings + QStringLiteral("/x")));
        QStringList told;
        platform::SetMessageSink([&told](const QString& text) { told << text; });

        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        TFChoiceOk choiceOk;
        FChoiceOk = &choiceOk;
        BrowserProcess browser(app.PageUrl(), true);
        QVERIFY2(browser.Started(), "chromium did not start");

        QVERIFY(MovePointerOverPageUntil([&] { return toolbar.Tracker->ClientKnown; }));

        QStringList steps;
        When([&] { return toolbar.Databasec() && toolbar.Databasec()->PageLoaded(); },
             [&] {
                 TDatabasec& chooser = *toolbar.Databasec();
                 steps << QStringLiteral("chooser");
                 chooser.TreeView1->setCurrentItem(
                     chooser.TreeView1->findItems(QStringLiteral("Fruit"), Qt::MatchExactly)[0]);
                 chooser.TreeView2->setCurrentItem(chooser.TreeView2->findItems(
                     QStringLiteral("Parchment"), Qt::MatchExactly)[0]);
                 chooser.Edit2->setText(QStringLiteral("le"));
                 chooser.bsSkinButton3->click(); // Apple, Lemon, Plum ("purple")
                 chooser.WebBrowser1->page()->runJavaScript(QStringLiteral(
                     "for (const box of document.querySelectorAll('[type=checkbox]'))"
                     "  if (/Apple|Lemon/.test(box.closest('[id^=d]').textContent))"
                     "    box.click();"));
                 When([&chooser] { return chooser.ResultCount() > 0; },
                      [&chooser] {
                          QTimer::singleShot(500, &chooser,
                                             [&chooser] { chooser.bsSkinButton1->click(); });
                      });
             });
        When([&] { return choiceOk.isVisible() && choiceOk.PageReady(); },
             [&] {
                 steps << QStringLiteral("columns");
                 choiceOk.CheckListBox1->item(1)->setCheckState(Qt::Unchecked); // Colour
                 choiceOk.bsSkinButton1->click();
             });
        // A step that never comes closes the dialogs, so the test fails instead of waiting.
        QTimer giveUp;
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        giveUp.start(120000);
        QTest::mouseClick(toolbar.Button(0), Qt::LeftButton, {}, QPoint(5, 5));
        giveUp.stop();
        QCOMPARE(steps, QStringList({"chooser", "columns"}));
        QCOMPARE(toolbar.Tracker->ChooserWindow,
                 static_cast<std::uint32_t>(toolbar.Databasec()->winId()));
        QVERIFY(PendingHtml.isEmpty()); // pasted

        ShownTab shown;
        QVERIFY(shown.Attach(browser.Endpoint()));
        const QString html = shown.Run(QStringLiteral("document.getElementById('msg').innerHTML"));
        QVERIFY2(html.contains(QLatin1String("Dear")), qPrintable(html));
        QVERIFY2(html.indexOf(QLatin1String("Dear")) < html.indexOf(QLatin1String("<table")),
                 qPrintable(html));
        QCOMPARE(html.count(QRegularExpression(QStringLiteral("id=\"o_table\\d+\""))), 2);
        QVERIFY(html.contains(QLatin1String(">Apple<")));
        QVERIFY(html.contains(QLatin1String(">Lemon<")));
        QVERIFY(!html.contains(QLatin1String(">Plum<")));
        QVERIFY(!html.contains(QLatin1String("Colour")));
        QVERIFY(html.contains(QLatin1String(">Price per kg<")));
        QVERIFY2(html.contains(QLatin1String(
                     "Amalfi &lt;img src=x onerror=\"document.title='hacked'\"&gt;&lt;/table&gt;")),
                 qPrintable(html));
        QCOMPARE(shown.Run(
                     QStringLiteral("String(document.querySelectorAll('#msg img[src=x]').length)")),
                 QStringLiteral("0"));
        QVERIFY(shown.Run(QStringLiteral("document.title")) != QStringLiteral("hacked"));
        FChoiceOk = nullptr;
        toolbar.ReleaseChoosers();
        // The style taken is remembered, or the user was told it could not be.
        if (settingsUsable) {
            QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
            QFile file(settings);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("[default]"));
        } else {
            QVERIFY(!told.filter(QStringLiteral("cannot save")).isEmpty());
        }
    }
};

QTEST_MAIN(TestTablesEndToEnd)
#include "tst_tablesendtoend.moc"
