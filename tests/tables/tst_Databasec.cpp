// The table chooser as a user drives it, on the real chooser page and bundled table styles.

#include "ChooserFixture.h"
#include "dom/AutomationError.h"
#include "platform/QtClipboard.h"
#include "tables/ChooserMarkup.h"
#include "tables/UDatabasec.h"
#include "tables/Uchoiceok.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>

namespace {

// Name and Colour, followed by the "-|" line. Both CurrentStructure and DialogArgument are
// compared against this text.
const QString FruitStructure = QStringLiteral("Name\r\nColour\r\n-|\r\n");
// Stored as a record's Name value. Its onerror handler would change the page title if it ever
// became an element.
const QString Hostile = QStringLiteral("<img src=x onerror=\"document.title='hacked'\">");

// Returns nullptr when no item matches. Passing that to setCurrentItem leaves no category
// selected.
QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// runJavaScript does not wait for the script. Callers wait for its effect with QTRY_… or qWait.
void RunScript(TDatabasec& chooser, const QString& script) {
    chooser.WebBrowser1->page()->runJavaScript(script);
}

// Ticks record `id`'s Select box as a click would.
void Tick(TDatabasec& chooser, int id) {
    // A click rather than setting `checked`, because the box's onclick is what sets its value to
    // the record id (see the RecordBlock markup).
    RunScript(chooser, QStringLiteral("document.querySelector('#d%1 input').click()").arg(id));
}

// Answers the column selection once it shows its page: `answer` presses its buttons.
void WhenColumnsShown(const std::function<void(TFChoiceOk&)>& answer) {
    // The timer lives on the heap and deletes itself once it has answered, so it can outlast this
    // call. It polls every 50 ms until the global FChoiceOk is visible and its page is ready. The
    // tests set it up before the click that opens the dialog, and check the results as soon as
    // that click returns.
    auto* poll = new QTimer;
    poll->setInterval(50);
    // `poll` and `answer` are captured by value, because this function has returned by the time
    // the timer fires.
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (!FChoiceOk->isVisible() || !FChoiceOk->PageReady())
            return;
        poll->stop();
        poll->deleteLater();
        answer(*FChoiceOk);
    });
    poll->start();
}

} // namespace

// Every test gets Fruit (three records, one with the picture "apple.jpg") and Books, empty
// hand-over texts, and its own column selection behind FChoiceOk.
class TestDatabasec : public QObject {
    Q_OBJECT

    platform::QtClipboard clipboard_;

    std::unique_ptr<ChooserFolder> folder_;
    std::unique_ptr<TFChoiceOk> choiceOk_;
    QList<int> fruit_;

    // Every later step drives the page, so a page that does not load within 60 seconds ends the
    // run.
    std::unique_ptr<TDatabasec> Open() {
        auto chooser = std::make_unique<TDatabasec>();
        chooser->show();
        if (!QTest::qWaitFor([&] { return chooser->PageLoaded(); }, 60000))
            qFatal("the chooser page did not load");
        return chooser;
    }

    // Selecting a tree node is what loads the category. The tests read ResultCount straight after
    // this call.
    static void Select(TDatabasec& chooser, const QString& category) {
        chooser.TreeView1->setCurrentItem(Node(chooser.TreeView1, category));
    }

    static dom::Document Page(const TDatabasec& chooser) { return chooser.WebBrowser1->Document(); }

private slots:
    void initTestCase() { platform::UseClipboard(&clipboard_); }
    void init() {
        folder_ = std::make_unique<ChooserFolder>();
        fruit_ = folder_->MakeCategory(QStringLiteral("Fruit"), FruitStructure,
                                       {{QStringLiteral("Apple"), QStringLiteral("red")},
                                        {QStringLiteral("xxabcxxABC"), QStringLiteral("green")},
                                        {Hostile, QStringLiteral("</table>")}},
                                       {QStringLiteral("apple.jpg")});
        folder_->MakeCategory(QStringLiteral("Books"), QStringLiteral("Title\r\nAuthor\r\n"),
                              {{QStringLiteral("Faust"), QStringLiteral("Goethe")}});
        PendingHtml.clear();
        DialogArgument.clear();
        CurrentDbPath.clear();
        CurrentStructure.clear();
        choiceOk_ = std::make_unique<TFChoiceOk>();
        // The chooser's Ok reaches the column selection through this global, so it points at the
        // test's own dialog.
        FChoiceOk = choiceOk_.get();
    }
    void cleanup() {
        // The global is cleared before the dialog is destroyed, so it never points at a deleted
        // object.
        FChoiceOk = nullptr;
        choiceOk_.reset();
        folder_.reset();
    }

    void recordBlockIsWrittenPieceByPiece() {
        QCOMPARE(RecordBlock(12, 3, QStringLiteral("<table></table>")),
                 QStringLiteral(
                     "<div id=d12><hr><font size=\"1\" face=\"Verdana\"><div style=\"padding:0px "
                     "4px 0px 4px;height:10px\">Select<input name=checkbox3 type=\"checkbox\" "
                     "value=\"off\" onclick=\"if(this.checked){ this.value='12';} else{ "
                     "this.value='off';}\" >&nbsp;&nbsp;&nbsp;&nbsp;<a "
                     "href=\"http://edit12end\">Edit</a>&nbsp;<a "
                     "href=\"http://delete12end\">Delete</a>&nbsp;<a "
                     "href=\"http://copy12end\">Copy</a>&nbsp;<a "
                     "href=\"http://new12end\">New</a></div></font><div "
                     "id=div12><table></table></div></div>"));
    }

    void aCategoryAppliesTheFirstStyleAndSearches() {
        auto chooser = Open();
        Select(*chooser, QStringLiteral("Fruit"));
        // Selecting a category applies the first style, whose name becomes the window title, and
        // fills CurrentStructure and CurrentDbPath.
        QCOMPARE(chooser->ResultCount(), 3);
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Blue cards"));
        QCOMPARE(CurrentStructure, FruitStructure);
        QCOMPARE(CurrentDbPath, AppDir + QStringLiteral("tabledata/Fruit/data.db"));

        // The page holds exactly the record block around the record's table.
        const dom::Document page = Page(*chooser);
        const QString id = QString::number(fruit_[0]);
        const QString table = page.GetElementById(QStringLiteral("div") + id).InnerHtml();
        QVERIFY(table.contains(QStringLiteral("id=\"o_table") + id + QLatin1Char('"')));
        // CanonicalMarkup serialises the expected block the way the page does, so the two sides
        // are compared on equal terms.
        QCOMPARE(page.GetElementById(QStringLiteral("d") + id).OuterHtml(),
                 page.CanonicalMarkup(RecordBlock(fruit_[0], 1, table)));

        // A hostile value is text: no element came of it and no script of it ran.
        QCOMPARE(page.Tags(QStringLiteral("img")).size(), size_t(3));
        // The title is still "Tables", so the hostile onerror handler never ran. The next check
        // finds its markup and the "</table>" value as plain text inside the record.
        QCOMPARE(page.Title(), QStringLiteral("Tables"));
        const QString hostile =
            page.GetElementById(QStringLiteral("div") + QString::number(fruit_[2])).InnerText();
        QVERIFY2(hostile.contains(Hostile) && hostile.contains(QLatin1String("</table>")),
                 qPrintable(hostile));
    }

    void searchHighlightsAndSaysWhenNothingMatches() {
        auto chooser = Open();
        Select(*chooser, QStringLiteral("Fruit"));
        chooser->Edit2->setText(QStringLiteral("abc"));
        chooser->bsSkinButton3->click();
        // "abc" matches only the record "xxabcxxABC", in any case. Each match is wrapped in a red
        // font element and keeps its own case.
        QCOMPARE(chooser->ResultCount(), 1);
        const dom::Document page = Page(*chooser);
        const QString found =
            page.GetElementById(QStringLiteral("div") + QString::number(fruit_[1])).InnerHtml();
        QVERIFY2(found.contains(QLatin1String("xx<font color=\"#FF0000\">abc</font>xx<font "
                                              "color=\"#FF0000\">ABC</font>")),
                 qPrintable(found));

        chooser->Edit2->setText(QStringLiteral("<b>zz</b>"));
        chooser->bsSkinButton3->click();
        QCOMPARE(chooser->ResultCount(), 0);
        const QString area = page.GetElementById(QStringLiteral("Otable")).InnerHtml();
        QVERIFY2(area.contains(QLatin1String("Your search - <b>&lt;b&gt;zz&lt;/b&gt;</b> - did not "
                                             "match any records.<br><a href=\"http://newend\">New "
                                             "a record</a>")),
                 qPrintable(area));
        QVERIFY(page.Tags(QStringLiteral("table")).empty());
        // With no table on the page the next search applies the first style again, once.
        chooser->Edit2->clear();
        // An empty search matches all three records again.
        chooser->bsSkinButton3->click();
        QCOMPARE(chooser->ResultCount(), 3);
    }

    void aSearchAskedBeforeThePageLoadedRunsOnceItHas() {
        TDatabasec chooser;
        Select(chooser, QStringLiteral("Fruit"));
        // The search is asked for before the page exists, so it waits. Once the page loads, the
        // style is applied and the search runs, within 60 seconds.
        chooser.bsSkinButton3Click();
        QVERIFY(!chooser.PageLoaded());
        chooser.show();
        QTRY_COMPARE_WITH_TIMEOUT(chooser.ResultCount(), 3, 60000);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Blue cards"));
    }

    void commandLinksAreKeptFromTheNetwork_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("Edit") << "edit";
        QTest::newRow("Copy") << "copy";
        QTest::newRow("New") << "new";
    }
    void commandLinksAreKeptFromTheNetwork() {
        QFETCH(QString, link);
        auto chooser = Open();
        Select(*chooser, QStringLiteral("Fruit"));
        const QString url = chooser->WebBrowser1->url().toString();
        // The record editor the link opens is cancelled.
        bool cancelled = false;
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, &cancel, [&] {
            if (auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                cancelled = true;
                editor->reject();
            }
        });
        cancel.start(50);
        RunScript(
            *chooser,
            QStringLiteral("document.querySelector('a[href^=\"http://%1\"]').click()").arg(link));
        QTRY_VERIFY_WITH_TIMEOUT(cancelled, 30000);
        QCOMPARE(chooser->WebBrowser1->url().toString(), url);
        QCOMPARE(chooser->ResultCount(), 3);
        QVERIFY(DialogArgument.isEmpty());
        QVERIFY(PendingHtml.isEmpty());
    }

    void deleteHidesTheBlockAndLeavesTheDatabaseFree() {
        auto chooser = Open();
        Select(*chooser, QStringLiteral("Fruit"));
        const QString id = QString::number(fruit_[0]);
        // The record is ticked before it is deleted, so the later "Ok" checks whether ticked
        // tables survive a delete.
        Tick(*chooser, fruit_[0]);
        RunScript(*chooser, QStringLiteral(
                                "document.querySelector('a[href^=\"http://delete%1end\"]').click()")
                                .arg(id));
        const dom::Document page = Page(*chooser);
        QTRY_COMPARE_WITH_TIMEOUT(
            page.GetElementById(QStringLiteral("d") + id).Style(QStringLiteral("display")),
            QStringLiteral("none"), 30000);
        // The record's rows are gone from the database, and its picture is gone from
        // "databasepic".
        QVERIFY(RecordRows(CurrentDbPath, fruit_[0]).isEmpty());
        QVERIFY(QDir(AppDir + QStringLiteral("databasepic")).entryList(QDir::Files).isEmpty());

        // Ticked before, so "Ok" still takes its table.
        WhenColumnsShown([](TFChoiceOk& columns) { columns.bsSkinButton1->click(); });
        // Ok hides the chooser, so it is shown again before the next category is selected.
        chooser->bsSkinButton1->click();
        QVERIFY(PendingHtml.contains(QStringLiteral("id=\"o_table") + id + QLatin1Char('"')));

        // The next category is read at once.
        chooser->show();
        // The Books category is searched as soon as it is selected, without a further step.
        Select(*chooser, QStringLiteral("Books"));
        QCOMPARE(chooser->ResultCount(), 1);
        QVERIFY(Page(*chooser)
                    .GetElementById(QStringLiteral("Otable"))
                    .InnerHtml()
                    .contains(QLatin1String("Faust")));
    }

    void okCollectsTheTickedTablesInPageOrder() {
        auto chooser = Open();
        QStringList written;
        // Replaces the settings writer, so the test can see what would be stored: only the chosen
        // style, under section "default" and key "ini".
        chooser->WriteSetting = [&written](const QString& s, const QString& k, const QString& v) {
            written << s << k << v;
        };
        Select(*chooser, QStringLiteral("Fruit"));
        chooser->TreeView2->setCurrentItem(Node(chooser->TreeView2, QStringLiteral("Compact")));
        chooser->Edit2->setText(QStringLiteral("abc"));
        // Searching "abc" and then searching everything rebuilds the page, so the ticks are made
        // on fresh blocks.
        chooser->bsSkinButton3->click();
        chooser->Edit2->clear();
        chooser->bsSkinButton3->click();
        // Ticked in reverse order. The 300 ms wait lets the asynchronous clicks run.
        Tick(*chooser, fruit_[2]);
        Tick(*chooser, fruit_[1]);
        QTest::qWait(300);

        QString shown;
        WhenColumnsShown([&shown](TFChoiceOk& columns) {
            shown = columns.WebBrowser1->Document().Body().InnerHtml();
            columns.bsSkinButton1->click();
        });
        chooser->bsSkinButton1->click();
        QVERIFY(!chooser->isVisible());
        QCOMPARE(DialogArgument, FruitStructure);
        QCOMPARE(written, QStringList({"default", "ini", "Compact"}));
        // The tables come in page order whatever order they were ticked in. The unticked first
        // record is left out. The copy equals what the column selection showed, since all of its
        // items stay ticked.
        const int second =
            int(PendingHtml.indexOf(QStringLiteral("o_table") + QString::number(fruit_[1])));
        const int third =
            int(PendingHtml.indexOf(QStringLiteral("o_table") + QString::number(fruit_[2])));
        QVERIFY(second >= 0 && third > second);
        QVERIFY(!PendingHtml.contains(QLatin1String("o_table") + QString::number(fruit_[0])));
        QCOMPARE(PendingHtml, shown);
    }

    void okTakesTheValuesAsWrittenAfterAHighlightedSearch() {
        auto chooser = Open();
        Select(*chooser, QStringLiteral("Fruit"));
        chooser->Edit2->setText(QStringLiteral("abc"));
        chooser->bsSkinButton3->click();
        Tick(*chooser, fruit_[1]);
        QTest::qWait(300);
        WhenColumnsShown([](TFChoiceOk& columns) { columns.bsSkinButton1->click(); });
        chooser->bsSkinButton1->click();
        // The value is copied as written; the red font elements of the highlighted search are not.
        QVERIFY2(PendingHtml.contains(QLatin1String(">xxabcxxABC<")), qPrintable(PendingHtml));
        QVERIFY(!PendingHtml.contains(QLatin1String("<font"), Qt::CaseInsensitive));
    }

    void okWithNothingTickedPastesNothing() {
        auto chooser = Open();
        Select(*chooser, QStringLiteral("Fruit"));
        // With nothing ticked, the chooser hides, the column selection never shows, and nothing is
        // handed over.
        chooser->bsSkinButton1->click();
        QVERIFY(!chooser->isVisible());
        QVERIFY(PendingHtml.isEmpty());
        QVERIFY(!FChoiceOk->isVisible());
    }

    void renamedLabelsAreFileNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        // Blanks only, "..", a path, and the name of an existing category are all refused; the
        // label then goes back to "Fruit".
        QTest::newRow("a new name") << "Fruit and nuts"
                                    << "Fruit and nuts";
        QTest::newRow("blanks") << "   "
                                << "Fruit";
        QTest::newRow("up a folder") << ".."
                                     << "Fruit";
        QTest::newRow("a path") << "../../Fruit"
                                << "Fruit";
        QTest::newRow("an existing category") << "Books"
                                              << "Fruit";
    }
    // The shown category keeps working under its new name: the next search finds its records.
    void renamedLabelsAreFileNames() {
        QFETCH(QString, typed);
        QFETCH(QString, label);
        auto chooser = Open();
        QTreeWidgetItem* node = Node(chooser->TreeView1, QStringLiteral("Fruit"));
        chooser->TreeView1->setCurrentItem(node);
        QCOMPARE(chooser->ResultCount(), 3);
        chooser->Rename1Click();
        // Setting the text ends the in-place edit that Rename1Click started. The folder, the title
        // and CurrentDbPath follow the accepted name; Books is untouched.
        node->setText(0, typed); // the in-place edit ends with this text
        QCOMPARE(node->text(0), label);
        QCOMPARE(chooser->windowTitle(), label);
        const QString folder = AppDir + QStringLiteral("tabledata/") + label;
        QVERIFY(QFileInfo(folder + QStringLiteral("/data.db")).isFile());
        QVERIFY(QFileInfo(AppDir + QStringLiteral("tabledata/Books/data.db")).isFile());
        QCOMPARE(CurrentDbPath, folder + QStringLiteral("/data.db"));
        chooser->Edit2->setText(QStringLiteral("apple"));
        chooser->bsSkinButton3Click();
        QCOMPARE(chooser->ResultCount(), 1);
    }

    void structureCommandsWithoutACategoryDoNothing() {
        // No category is selected and the page is never shown. Neither structure command hands
        // anything over, or writes "data_struct" at the root that an empty folder path would give.
        TDatabasec chooser;
        chooser.bsSkinButton4Click();
        chooser.TreeView1->setCurrentItem(nullptr);
        chooser.DatabaseStruct1Click();
        QVERIFY(PendingHtml.isEmpty());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/data_struct")));
    }

    void aStyleWithoutTemplateTableIsReported() {
        // "Zero" is a style whose markup has no template table.
        folder_->WriteStyle(QStringLiteral("Zero"),
                            QStringLiteral("<table><tr><td>x</td></tr></table>"));
        auto chooser = Open();
        Select(*chooser, QStringLiteral("Fruit"));
        auto* node = new QTreeWidgetItem(chooser->TreeView2, {QStringLiteral("Zero")});
        // The window title has already changed to "Zero" when the error is thrown.
        QVERIFY_THROWS_EXCEPTION(dom::AutomationError, chooser->TreeView2Change(node));
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Zero"));
    }
};

// The chooser, its dialogs and its web pages need a full QApplication.
QTEST_MAIN(TestDatabasec)
#include "tst_Databasec.moc"
