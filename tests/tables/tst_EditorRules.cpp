// The record and structure editors' rules: the structure text the caption fields make, and
// the values the record editor refuses before anything is written.

#include "tables/RecordEditorRules.h"
#include "tables/StructureEditorRules.h"

#include <QTest>

namespace {
// Pads the given list with empty strings up to StructureFieldCount, so the expected list has the
// same length as the list the rules make. A list already that long, or longer, is returned
// unchanged.
QStringList Fields(const QStringList& first) {
    QStringList fields = first;
    while (fields.size() < StructureFieldCount)
        fields.append(QString());
    return fields;
}
} // namespace

class TestEditorRules : public QObject {
    Q_OBJECT

private slots:
    // Each caption becomes one line ending in "\r\n". The first empty or all-blank field ends the
    // captions, and fields after it are dropped. Captions are not trimmed. The pictures flag adds
    // a final "-|\r\n" line, even when there are no captions.
    void structureText_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("text");
        QTest::newRow("captions and picture")
            << QStringList{"Name", "Price"} << true << "Name\r\nPrice\r\n-|\r\n";
        QTest::newRow("first empty field ends the captions")
            << QStringList{"A", "B", "", "D"} << false << "A\r\nB\r\n";
        QTest::newRow("a blank field ends them too")
            << QStringList{"A", "  ", "C"} << false << "A\r\n";
        QTest::newRow("captions kept as typed")
            << QStringList{" Name ", "Price"} << false << " Name \r\nPrice\r\n";
        QTest::newRow("picture without captions") << QStringList{} << true << "-|\r\n";
        QTest::newRow("nothing") << QStringList{} << false << "";
        // Fills all forty fields, C1 to C40, so no empty field cuts the list short. The expected
        // text is every caption on its own line, then the picture marker.
        QStringList forty;
        QString fortyText;
        for (int n = 1; n <= 40; ++n) {
            forty.append(QStringLiteral("C%1").arg(n));
            fortyText += QStringLiteral("C%1\r\n").arg(n);
        }
        QTest::newRow("all forty") << forty << true << fortyText + "-|\r\n";
    }
    void structureText() {
        QFETCH(QStringList, fields);
        QFETCH(bool, pictures);
        QFETCH(QString, text);
        // Fields pads each row's list, so the rule always gets the full field count.
        QCOMPARE(StructureTextOf(Fields(fields), pictures), text);
    }

    // This is the reverse direction, from text to fields. A "-|" line anywhere sets pictures, and
    // its own line stays an empty field in its place: "A", "-|", "B" gives "A", "", "B". Here an
    // empty line does not end the list. So text with gaps does not make a round trip through
    // structureText.
    void structureFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("captions and picture") << "Name\r\nPrice\r\n-|\r\n"
                                              << QStringList{"Name", "Price"} << true;
        QTest::newRow("marker not last still ticks") << "A\r\n-|\r\nB\r\n"
                                                     << QStringList{"A", "", "B"} << true;
        QTest::newRow("empty line kept as an empty field") << "A\r\n\r\nC\r\n"
                                                           << QStringList{"A", "", "C"} << false;
        // Empty text gives all-empty fields and no picture.
        QTest::newRow("no structure") << "" << QStringList{} << false;
    }
    void structureFields() {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QFETCH(bool, pictures);
        const StructureFields shown = StructureFieldsOf(text);
        QCOMPARE(shown.texts, Fields(fields));
        QCOMPARE(shown.pictures, pictures);
    }

    // Fields 1 to 10 fill the first column and 11 onward the next ones. Rows sit 30 apart from y
    // 60, so field 10 is at 60 + 9 × 30 = 330. Columns step by (width − 40) / 4: that is 143 for
    // 612 and 190 for 800, so field 40 starts at 3 × 143 = 429. The label is 20 wide, and the edit
    // follows it with width step − 20, for example 123.
    void structureLayout_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("label");
        QTest::addColumn<QRect>("edit");
        QTest::newRow("first") << 1 << 612 << QRect(0, 60, 20, 20) << QRect(20, 60, 123, 20);
        QTest::newRow("last of column 1")
            << 10 << 612 << QRect(0, 330, 20, 20) << QRect(20, 330, 123, 20);
        QTest::newRow("column 2") << 11 << 612 << QRect(143, 60, 20, 20) << QRect(163, 60, 123, 20);
        QTest::newRow("last") << 40 << 612 << QRect(429, 330, 20, 20) << QRect(449, 330, 123, 20);
        QTest::newRow("wider form")
            << 40 << 800 << QRect(570, 330, 20, 20) << QRect(590, 330, 170, 20);
    }
    void structureLayout() {
        QFETCH(int, field);
        QFETCH(int, width);
        QFETCH(QRect, label);
        QFETCH(QRect, edit);
        QCOMPARE(StructureLabelRect(field, width), label);
        QCOMPARE(StructureFieldRect(field, width), edit);
    }

    // Captions stop at the first empty line, and the "-|" line is never a caption. With no
    // structure at all, pictures stay true, unlike StructureFieldsOf, which gives false for empty
    // text.
    void recordFields_data() {
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("with pictures") << "Name\r\nColour\r\nPrice\r\n-|\r\n"
                                       << QStringList{"Name", "Colour", "Price"} << true;
        QTest::newRow("without") << "Name\r\nPrice\r\n" << QStringList{"Name", "Price"} << false;
        QTest::newRow("first empty line ends them") << "A\r\n\r\nC\r\n-|\r\n"
                                                    << QStringList{"A"} << true;
        QTest::newRow("no structure keeps the picture buttons") << "" << QStringList{} << true;
    }
    void recordFields() {
        QFETCH(QString, structure);
        QFETCH(QStringList, captions);
        QFETCH(bool, pictures);
        const RecordEditorFields fields = RecordEditorFieldsOf(structure);
        QCOMPARE(fields.captions, captions);
        QCOMPARE(fields.pictures, pictures);
    }

    // SlotTexts pads to RecordSlotCount and keeps the given texts in place, including an empty one
    // between others.
    void slotTexts() {
        const QStringList texts = SlotTexts({"a", "", "c"});
        QCOMPARE(texts.size(), RecordSlotCount);
        QCOMPARE(texts.mid(0, 3), (QStringList{"a", "", "c"}));
        QVERIFY(texts.last().isEmpty());
    }

    // A value may be up to 255 characters long. The refusal names the caption of the slot that
    // holds the value.
    void refusedValues_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QString>("message");
        const QStringList captions{"Name", "Price"};
        const QString longest(255, QLatin1Char('x'));
        QTest::newRow("255 characters fit") << QStringList{longest, "1"} << false << "";
        QTest::newRow("256 refused, named by caption")
            << QStringList{"a", longest + "x"} << false
            << "The value of \"Price\" is longer than 255 characters.";
        // Each emoji is two UTF-16 units, so this value is 510 QChars long. It is still accepted,
        // because the limit counts characters.
        QString wide;
        for (int i = 0; i < 255; ++i)
            wide += QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("characters, not UTF-16 units") << QStringList{wide} << false << "";
        // With a picture, slot 40 belongs to the picture. So a non-blank value there is refused,
        // named by that slot's caption.
        QStringList forty(40, QStringLiteral("v"));
        QTest::newRow("slot 40 without picture") << forty << false << "";
        QTest::newRow("slot 40 with picture")
            << forty << true
            << "The picture takes the place of \"C40\": a record with a picture keeps no value "
               "there. Empty that field to store the picture.";
        // A value of one space counts as empty, so the picture can take slot 40.
        forty.last() = QStringLiteral(" ");
        QTest::newRow("blank slot 40 with picture") << forty << true << "";
    }
    void refusedValues() {
        QFETCH(QStringList, values);
        QFETCH(bool, withPicture);
        QFETCH(QString, message);
        // Forty captions, one per slot, so each message can name any slot.
        QStringList captions{"Name", "Price"};
        for (int n = 3; n <= 40; ++n)
            captions.append(QStringLiteral("C%1").arg(n));
        // The length check comes first. The picture-slot check runs only when no overlong value
        // was found. An empty string means the values are accepted.
        QString refusal = OverlongValueMessage(captions, values);
        if (refusal.isEmpty())
            refusal = PictureSlotMessage(captions, values, withPicture);
        QCOMPARE(refusal, message);
    }
};

QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_EditorRules.moc"
