// The structure editor on a real window: what it shows for a structure text, what "Ok" and
// "Cancel" hand back, and its fields following the form's width.

#include "store/Globals.h"
#include "tables/Ftructu.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestStructureEditor : public QObject {
    Q_OBJECT

private slots:
    // PendingHtml is a global that the editor reads when it is built and writes when it closes, so
    // it is cleared after each row to keep one row's text from reaching the next.
    void cleanup() { PendingHtml.clear(); }

    void okHandsBackTheCaptions_data() {
        QTest::addColumn<QString>("structure");
        // Keys count from 1 like the labels, so key 1 is Fields[0].
        QTest::addColumn<QMap<int, QString>>("edits"); // field number -> new text
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QString>("result");
        QTest::newRow("unchanged round trip")
            << "Name\r\nPrice\r\n-|\r\n"
            << QMap<int, QString>{} << false << "Name\r\nPrice\r\n-|\r\n";
        // Field 3 stays empty and captions end at the first empty field, so "D" in field 4 is not
        // handed back. The box starts unticked for the empty structure, so no "-|" line is added.
        QTest::newRow("fields 1, 2 and 4 filled")
            << "" << QMap<int, QString>{{1, "A"}, {2, "B"}, {4, "D"}} << false << "A\r\nB\r\n";
        // A field holding only a blank counts as empty, so "C" after it is dropped too. The box
        // starts ticked because of "-|", and one click unticks it, so the marker line goes as
        // well.
        QTest::newRow("a caption removed drops those after it")
            << "A\r\nB\r\nC\r\n-|\r\n"
            << QMap<int, QString>{{2, " "}} << true << "A\r\n";
    }
    void okHandsBackTheCaptions() {
        QFETCH(QString, structure);
        using Edits = QMap<int, QString>;
        QFETCH(Edits, edits);
        QFETCH(bool, untick);
        QFETCH(QString, result);

        PendingHtml = structure;
        TFStruct editor;
        // Building the editor takes the text out of PendingHtml; only "Ok" puts a result back.
        QVERIFY(PendingHtml.isEmpty());
        editor.show();
        QCOMPARE(editor.Fields.size(), qsizetype(40));
        QCOMPARE(editor.Labels[39]->text(), QStringLiteral("40"));
        QCOMPARE(editor.CheckBox1->isChecked(), structure.contains(QLatin1String("-|")));
        if (structure.startsWith(QLatin1String("Name"))) {
            QCOMPARE(editor.Fields[0]->text(), QStringLiteral("Name"));
            QCOMPARE(editor.Fields[1]->text(), QStringLiteral("Price"));
            QVERIFY(editor.Fields[2]->text().isEmpty()); // the line "-|" is no caption
        }
        for (auto edit = edits.cbegin(); edit != edits.cend(); ++edit) {
            // Without clear() the typed keys would be added to the text the field already shows.
            editor.Fields[edit.key() - 1]->clear();
            QTest::keyClicks(editor.Fields[edit.key() - 1], edit.value());
        }
        if (untick)
            QTest::mouseClick(editor.CheckBox1, Qt::LeftButton);
        // "Ok" hides the form and writes the captions, one per line with CRLF, into PendingHtml.
        QTest::mouseClick(editor.bsSkinButton1, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(PendingHtml, result);
    }

    void cancelHandsBackNothing() {
        PendingHtml = QStringLiteral("Name\r\n-|\r\n");
        TFStruct editor;
        editor.show();
        editor.Fields[0]->setText(QStringLiteral("Changed"));
        // Cancel hides the form without writing, so the edit to field 1 and the structure handed
        // in are both gone and PendingHtml stays empty.
        QTest::mouseClick(editor.bsSkinButton2, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QVERIFY(PendingHtml.isEmpty());
    }

    // The four columns share the form's width when it changes.
    void fieldsFollowTheWidth() {
        TFStruct editor;
        editor.show();
        QCOMPARE(editor.width(), 612);
        // The form is 612 wide at first. Widening it by 188 to 800 makes every field 47 wider (188
        // / 4, from 123 to 170), and the last column moves 3 × 47 = 141 to the right (449 to 590).
        QCOMPARE(editor.Fields[39]->geometry(), QRect(449, 330, 123, 20));
        editor.resize(800, 402);
        QCOMPARE(editor.Fields[39]->geometry(), QRect(590, 330, 170, 20));
        // Labels keep their width of 20; only their position follows the columns.
        QCOMPARE(editor.Labels[10]->geometry(), QRect(190, 60, 20, 20));
        QVERIFY(editor.rect().contains(editor.Fields[39]->geometry()));
    }
};

QTEST_MAIN(TestStructureEditor)
#include "tst_StructureEditor.moc"
