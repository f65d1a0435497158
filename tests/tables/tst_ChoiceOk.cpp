// The column selection on the real engine: switching columns and the picture, and what
// "Copy to clipboard" and "Cancel" leave for the mail.

#include "EventLoopWait.h"
#include "platform/QtClipboard.h"
#include "store/Globals.h"
#include "tables/ColumnSelection.h"
#include "tables/Uchoiceok.h"

#include "dom/WebBrowser.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one record as the mail holds it: an outer table with a picture cell, and an inner table
// "o_table<id>" whose rows are Name, Colour and Price, with `name` as the Name value. For id 7
// this gives "pic7.jpg" and "o_table7".
QString RecordTable(int id, const QString& name) {
    return QStringLiteral("<table><tbody><tr><td><img src=\"pic%1.jpg\"></td><td><table "
                          "id=\"o_table%1\"><tbody><tr><td>Name</td><td>%2</td></tr><tr><td>"
                          "Colour</td><td>red</td></tr><tr><td>Price</td><td>2</td></tr></tbody>"
                          "</table></td></tr></tbody></table>")
        .arg(id)
        .arg(name);
}

// Another table of the mail's markup: never touched.
const QString Other = QStringLiteral("<table id=\"other\"><tbody><tr><td>keep</td></tr><tr><td>"
                                     "rows</td></tr></tbody></table>");

} // namespace

// Every test opens a fresh column selection on two record tables around `Other`, and waits until
// its page is ready.
class TestChoiceOk : public QObject {
    Q_OBJECT

    platform::QtClipboard clipboard_;

    QTemporaryDir dir_;

    // Made in `init` and destroyed in `cleanup`, so every test starts from a new dialog with all
    // items ticked.
    std::unique_ptr<TFChoiceOk> dialog_;

    dom::Document Page() const { return dialog_->WebBrowser1->Document(); }

    // These set the check state directly, as a user's click would. The checks that follow expect
    // the page to follow the change.
    void Untick(int item) { dialog_->CheckListBox1->item(item)->setCheckState(Qt::Unchecked); }
    void Tick(int item) { dialog_->CheckListBox1->item(item)->setCheckState(Qt::Checked); }

    // Reads the inline "display" style of the given row of table "o_table<id>". The result is an
    // empty string when the row has no such style.
    QString RowDisplay(int id, int row) const {
        return Page()
            .GetElementById(QStringLiteral("o_table%1").arg(id))
            .Row(row)
            .Style(QStringLiteral("display"));
    }

private slots:
    void initTestCase() { platform::UseClipboard(&clipboard_); }
    void init() {
        AppDir = dir_.path() + QLatin1Char('/');
        // Name, Colour and Price become items 0 to 2. The "-|" line gives no item of its own;
        // "Picture" is item 3.
        DialogArgument = QStringLiteral("Name\r\nColour\r\nPrice\r\n-|\r\n");
        PendingHtml = RecordTable(7, QStringLiteral("Apple")) + Other +
                      RecordTable(9, QStringLiteral("Plum"));
        dialog_ = std::make_unique<TFChoiceOk>();
        dialog_->show();
        QVERIFY(WaitInLoop([this] { return dialog_->PageReady(); }));
    }
    void cleanup() { dialog_.reset(); }

    // The "-|" line never becomes an item. "Picture" is appended in every row, even when the
    // structure is empty.
    void itemsFollowTheStructure_data() {
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("pictures") << "A\r\nB\r\n-|\r\n" << QStringList{"A", "B", "Picture"};
        QTest::newRow("no pictures") << "A\r\nB\r\n" << QStringList{"A", "B", "Picture"};
        QTest::newRow("empty") << "" << QStringList{"Picture"};
    }
    void itemsFollowTheStructure() {
        QFETCH(QString, structure);
        QFETCH(QStringList, items);
        QCOMPARE(ColumnItems(structure), items);
    }

    void theDialogShowsTheTablesAllTicked() {
        QCOMPARE(dialog_->CheckListBox1->count(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dialog_->CheckListBox1->item(i)->checkState(), Qt::Checked);
        QCOMPARE(dialog_->CheckListBox1->item(3)->text(), QStringLiteral("Picture"));
        // Five tables: two outer record tables, their two inner tables, and `Other`.
        QCOMPARE(Page().Tags(QStringLiteral("table")).size(), size_t(5));
    }

    void aColumnIsHiddenInEveryTableAndShownAgain() {
        // Item 1 is Colour. Unticking it hides row 1 of every record's inner table only: the Name
        // row and `Other`'s row 1 get no display style.
        Untick(1);
        QCOMPARE(RowDisplay(7, 1), QStringLiteral("none"));
        QCOMPARE(RowDisplay(9, 1), QStringLiteral("none"));
        QCOMPARE(RowDisplay(7, 0), QString());
        QCOMPARE(
            Page().GetElementById(QStringLiteral("other")).Row(1).Style(QStringLiteral("display")),
            QString());
        Tick(1);
        QCOMPARE(RowDisplay(7, 1), QString());
        QCOMPARE(RowDisplay(9, 1), QString());
    }

    // Item 3 is Picture, so the img elements go. Price is unticked and then ticked again, so it
    // stays in both records.
    void copyRemovesWhatIsSwitchedOff() {
        Untick(1);
        Untick(3);
        Untick(2);
        Tick(2); // shown again before copying: kept
        dialog_->bsSkinButton1->click();
        QVERIFY(!dialog_->isVisible());
        QVERIFY(!PendingHtml.contains(QLatin1String("Colour")));
        QVERIFY(!PendingHtml.contains(QLatin1String("<img")));
        QCOMPARE(PendingHtml.count(QLatin1String(">Price<")), 2);
        QCOMPARE(PendingHtml.count(QLatin1String(">Name<")), 2);
        QVERIFY(PendingHtml.contains(Other));
        // No hidden row and no leftover "display" style remain in the markup. It equals the page
        // body, so the removal is done on the page itself.
        QVERIFY(!PendingHtml.contains(QLatin1String("display")));
        QCOMPARE(PendingHtml, Page().Body().InnerHtml());
    }

    // With everything ticked, the copied markup equals the original record tables and `Other`
    // exactly; nothing else is rewritten.
    void allTickedCopiesTheTablesAsShown() {
        const QString shown = Page().Body().InnerHtml();
        dialog_->bsSkinButton1->click();
        QCOMPARE(PendingHtml, shown);
        QCOMPARE(PendingHtml, RecordTable(7, QStringLiteral("Apple")) + Other +
                                  RecordTable(9, QStringLiteral("Plum")));
    }

    void cancelAndClosingLeaveNothing_data() {
        QTest::addColumn<bool>("viaButton");
        QTest::newRow("Cancel") << true;
        QTest::newRow("window closed") << false;
    }
    // The Cancel button and closing the window have the same effect: the dialog hides and
    // PendingHtml is emptied.
    void cancelAndClosingLeaveNothing() {
        QFETCH(bool, viaButton);
        if (viaButton)
            dialog_->bsSkinButton2->click();
        else
            dialog_->close();
        QVERIFY(!dialog_->isVisible());
        QVERIFY(PendingHtml.isEmpty());
    }
};

// The dialog and its web page need a full QApplication.
QTEST_MAIN(TestChoiceOk)
#include "tst_ChoiceOk.moc"
