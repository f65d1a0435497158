// The table chooser opening the record and structure editors: its command links and its
// "Database Structure" button and menu item, driven as a user drives them.

#include "ChooserFixture.h"
#include "store/AppError.h"
#include "tables/Fitemedit.h"
#include "tables/Ftructu.h"
#include "tables/UDatabasec.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <functional>

namespace {

const QString FruitStructure = QStringLiteral("Name\r\nColour\r\n-|\r\n");

// Answers the next modal dialog of kind `Dialog` once it shows; `answered` tells afterwards.
template <typename Dialog> class WhenModal {
public:
    explicit WhenModal(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
        poll_.setInterval(50);
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll_.stop();
            answered = true;
            answer_(*dialog);
        });
        poll_.start();
    }
    bool answered = false;

private:
    std::function<void(Dialog&)> answer_;
    QTimer poll_;
};

// Clicks the page's link to `href` as the user would.
void ClickLink(TDatabasec& chooser, const QString& href) {
    chooser.WebBrowser1->page()->runJavaScript(
        QStringLiteral("document.querySelector('a[href=\"%1\"]').click()").arg(href));
}

} // namespace

class TestChooserEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<ChooserFolder> folder_;
    QList<int> fruit_;

    std::unique_ptr<TDatabasec> OpenOn(const QString& category) {
        auto chooser = std::make_unique<TDatabasec>();
        chooser->show();
        if (!QTest::qWaitFor([&] { return chooser->PageLoaded(); }, 60000))
            qFatal("the chooser page did not load");
        chooser->TreeView1->setCurrentItem(
            chooser->TreeView1->findItems(category, Qt::MatchExactly).value(0));
        return chooser;
    }

    RecordDatabase Fruit() const {
        return RecordDatabase(AppDir + QStringLiteral("tabledata/Fruit/data.db"));
    }

private slots:
    void init() {
        folder_ = std::make_unique<ChooserFolder>();
        fruit_ = folder_->MakeCategory(QStringLiteral("Fruit"), FruitStructure,
                                       {{QStringLiteral("Apple"), QStringLiteral("red")},
                                        {QStringLiteral("Lime"), QStringLiteral("green")}});
        folder_->MakeCategory(QStringLiteral("Books"), QStringLiteral("Title\r\nAuthor\r\n"),
                              {{QStringLiteral("Faust"), QStringLiteral("Goethe")}});
        PendingHtml.clear();
        DialogArgument.clear();
        CurrentDbPath.clear();
        CurrentStructure.clear();
    }
    void cleanup() { folder_.reset(); }

    // Each link opens the record editor on its record; what "Ok" stored appears at the next
    // search, and the hand-over texts are empty afterwards.
    void linksOpenTheRecordEditor_data() {
        QTest::addColumn<QString>("link"); // "edit", "copy", "new" or "new a record"
        QTest::addColumn<int>("records");  // found by the next search
        QTest::newRow("Edit") << "edit" << 2;
        QTest::newRow("Copy") << "copy" << 3;
        QTest::newRow("New") << "new" << 3;
        QTest::newRow("New a record") << "new a record" << 3;
    }
    void linksOpenTheRecordEditor() {
        QFETCH(QString, link);
        QFETCH(int, records);
        auto chooser = OpenOn(QStringLiteral("Fruit"));
        QCOMPARE(chooser->ResultCount(), 2);
        const int apple = fruit_[0];
        QString href = QStringLiteral("http://%1%2end").arg(link).arg(apple);
        if (link == QLatin1String("new a record")) {
            chooser->Edit2->setText(QStringLiteral("nothing like it"));
            chooser->bsSkinButton3Click();
            QCOMPARE(chooser->ResultCount(), 0);
            href = QStringLiteral("http://newend");
        }

        QString shownFirst;
        WhenModal<TItemedit> editor([&](TItemedit& dialog) {
            shownFirst = dialog.Fields[0]->text();
            dialog.Fields[1]->setText(QStringLiteral("yellow"));
            dialog.bsSkinButton1->click();
        });
        ClickLink(*chooser, href);
        QTRY_VERIFY_WITH_TIMEOUT(editor.answered, 30000);
        QTRY_VERIFY(!QApplication::activeModalWidget() ||
                    QApplication::activeModalWidget() == chooser.get());
        QCOMPARE(shownFirst, link == QLatin1String("edit") || link == QLatin1String("copy")
                                 ? QStringLiteral("Apple")
                                 : QString());
        QVERIFY(PendingHtml.isEmpty());
        QVERIFY(DialogArgument.isEmpty());

        RecordDatabase db = Fruit();
        const QList<int> yellow = db.SearchRecordIds(QStringLiteral("yellow"));
        QCOMPARE(yellow.size(), qsizetype(1));
        QCOMPARE(yellow.first() == apple, link == QLatin1String("edit"));
        QCOMPARE(db.ReadRecordGroups(apple).values.value(1),
                 link == QLatin1String("edit") ? QStringLiteral("yellow") : QStringLiteral("red"));

        chooser->Edit2->clear();
        chooser->bsSkinButton3Click();
        QCOMPARE(chooser->ResultCount(), records);
    }

    // The button edits the selected category's structure: a change is stored, the style is
    // applied to the new captions and the search runs; "Cancel" stores nothing. A structure
    // that cannot be stored is reported, neither shown nor left to go into the mail.
    void structureButton_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("storable");
        QTest::newRow("Ok") << true << true;
        QTest::newRow("Cancel") << false << true;
        QTest::newRow("Ok, not storable") << true << false;
    }
    void structureButton() {
        QFETCH(bool, ok);
        QFETCH(bool, storable);
        auto chooser = OpenOn(QStringLiteral("Fruit"));
        const QString file = AppDir + QStringLiteral("tabledata/Fruit/data_struct");
        bool ticked = false;
        WhenModal<TFStruct> editor([&](TFStruct& dialog) {
            ticked = dialog.CheckBox1->isChecked();
            dialog.Fields[1]->setText(QStringLiteral("Kind"));
            if (!storable) // a folder in the file's place
                QVERIFY(QFile::remove(file) && QDir().mkpath(file + QStringLiteral("/x")));
            (ok ? dialog.bsSkinButton1 : dialog.bsSkinButton2)->click();
        });
        if (storable)
            chooser->bsSkinButton4->click();
        else
            QVERIFY_THROWS_EXCEPTION(AppError, chooser->bsSkinButton4Click());
        QVERIFY(editor.answered);
        QVERIFY(ticked);
        QVERIFY(PendingHtml.isEmpty());
        const bool changed = ok && storable;
        const QString expected =
            changed ? QStringLiteral("Name\r\nKind\r\n-|\r\n") : FruitStructure;
        if (storable)
            QCOMPARE(LoadCompressedText(file), expected);
        QCOMPARE(CurrentStructure, expected);
        QCOMPARE(chooser->ResultCount(), 2);
        const QString page = chooser->WebBrowser1->Document().Body().InnerText();
        QCOMPARE(page.contains(QLatin1String("Kind")), changed);
    }

    // The menu item stores the structure of the category under the mouse; the selected
    // category's structure takes effect when it is selected again.
    void structureMenuItem() {
        auto chooser = OpenOn(QStringLiteral("Books"));
        WhenModal<TFStruct> editor([&](TFStruct& dialog) {
            QCOMPARE(dialog.Fields[1]->text(), QStringLiteral("Author"));
            QVERIFY(!dialog.CheckBox1->isChecked());
            dialog.Fields[2]->setText(QStringLiteral("Year"));
            dialog.bsSkinButton1->click();
        });
        chooser->DatabaseStruct1->trigger();
        QVERIFY(editor.answered);
        QCOMPARE(LoadCompressedText(AppDir + QStringLiteral("tabledata/Books/data_struct")),
                 QStringLiteral("Title\r\nAuthor\r\nYear\r\n"));
        QCOMPARE(CurrentStructure, QStringLiteral("Title\r\nAuthor\r\n"));
        QVERIFY(PendingHtml.isEmpty());
    }
};

QTEST_MAIN(TestChooserEditors)
#include "tst_ChooserEditors.moc"
