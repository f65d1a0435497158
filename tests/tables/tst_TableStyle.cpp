// Table styles and record rendering on the real chooser page in the HTML engine.

#include "ChooserFixture.h"
#include "dom/AutomationError.h"
#include "store/ScratchFolder.h"
#include "tables/ChooserMarkup.h"
#include "tables/StructureText.h"
#include "tables/TableStyle.h"

#include <QUrl>

namespace {

// An outer row whose first cell is the picture cell, the template table in the second.
QString StyleMarkup(int rows, bool placeholder = false) {
    // Each template row carries its own style on the row and on both cells, so copies of the rows
    // can be checked. The optional image uses the "[@path@]" token that a style's files are put
    // under.
    QString markup = QStringLiteral("<table><tr><td id=\"pic\">");
    if (placeholder)
        markup += QStringLiteral("<img src=\"[@path@]images.jpg\" width=\"20\">");
    markup += QStringLiteral("</td><td><table id=\"o_table\">");
    for (int i = 0; i < rows; ++i)
        markup += QStringLiteral("<tr style=\"color: red;\"><td style=\"font-weight: bold;\">"
                                 "cap</td><td style=\"color: blue;\">val</td></tr>");
    return markup + QStringLiteral("</table></td></tr></table>");
}

} // namespace

// Each test gets a fresh style folder and a browser freshly loaded with table.htm, so styles
// applied in one test do not carry over.
class TestTableStyle : public QObject {
    Q_OBJECT

    std::unique_ptr<ChooserFolder> folder_;
    std::unique_ptr<dom::WebBrowser> browser_;

    dom::Document Page() const { return browser_->Document(); }
    dom::Element Template() const { return Page().GetElementById(QStringLiteral("o_table")); }

private slots:
    void init() {
        folder_ = std::make_unique<ChooserFolder>();
        browser_ = std::make_unique<dom::WebBrowser>();
        browser_->resize(640, 480);
        browser_->show();
        QVERIFY(LoadPage(*browser_, AppDir + QStringLiteral("table.htm")));
    }
    void cleanup() {
        // Released in the reverse order of creation.
        browser_.reset();
        folder_.reset();
    }

    void applyStyle_data() {
        QTest::addColumn<int>("templateRows");
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QString>("pictureDisplay");
        // Two template rows are removed. The "-|" marker leaves the picture cell's display empty,
        // so the cell shows.
        QTest::newRow("3 captions into 5 rows, with pictures") << 5 << "A\r\nB\r\nC\r\n-|\r\n"
                                                               << "";
        // Five rows are added to the two. With no marker the picture cell is hidden with display
        // "none".
        QTest::newRow("7 captions into 2 rows") << 2 << "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\n"
                                                << "none";
        // No captions leave no template rows, and the picture cell's display stays empty.
        QTest::newRow("empty structure") << 2 << ""
                                         << "";
        // Only "A" is a caption, so two of the three rows go.
        QTest::newRow("captions end at an empty line") << 3 << "A\r\n\r\nB\r\n"
                                                       << "none";
    }
    void applyStyle() {
        QFETCH(int, templateRows);
        QFETCH(QString, structure);
        QFETCH(QString, pictureDisplay);
        const QString file = folder_->WriteStyle(QStringLiteral("s"), StyleMarkup(templateRows));
        StyleState state;
        ApplyStyle(Page(), file, structure, state);

        const QStringList captions = StructureCaptions(structure);
        const dom::Element t = Template();
        // After the style is applied, the template has exactly one row for each caption.
        QCOMPARE(t.RowCount(), captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            const dom::Element row = t.Row(i);
            QCOMPARE(row.Cell(0).InnerText(), captions[i]);
            // Rows added copy the look of the row above, cell by cell.
            QCOMPARE(row.CellCount(), 2);
            QCOMPARE(row.Style(QStringLiteral("cssText")), QStringLiteral("color: red;"));
            QCOMPARE(row.Cell(0).Style(QStringLiteral("cssText")),
                     QStringLiteral("font-weight: bold;"));
            QCOMPARE(row.Cell(1).Style(QStringLiteral("cssText")), QStringLiteral("color: blue;"));
            // Rows from the template keep their "val"; added rows get a one-character filler in
            // the value cell.
            QCOMPARE(row.Cell(1).InnerHtml(),
                     i < templateRows ? QStringLiteral("val") : QStringLiteral(" "));
        }
        QCOMPARE(Page().GetElementById(QStringLiteral("pic")).Style(QStringLiteral("display")),
                 pictureDisplay);
        // The state keeps the markup of the "Otable" element as it is after the style was applied.
        QCOMPARE(state.savedTemplate, Page().GetElementById(QStringLiteral("Otable")).InnerHtml());
        // The page's contract: the start form is hidden, the cell mark reset.
        QCOMPARE(Page()
                     .FormField(QStringLiteral("form1"), QStringLiteral("v"))
                     .Style(QStringLiteral("display")),
                 QStringLiteral("none"));
        // The cell mark is "-1".
        QCOMPARE(Page().FormField(QStringLiteral("Formdatabase"), QStringLiteral("cellid")).Value(),
                 QStringLiteral("-1"));
    }

    void bodyStyleGetsTheScratchFolder() {
        // The body style refers to "back.jpg" through the "[@path@]" token, so applying it copies
        // the file into the scratch folder and writes that folder into the style.
        const QString file =
            folder_->WriteStyle(QStringLiteral("paper"), StyleMarkup(1),
                                QStringLiteral("background-image: url(\"[@path@]back.jpg\");"),
                                {QStringLiteral("back.jpg")});
        StyleState state;
        ApplyStyle(Page(), file, QStringLiteral("A\r\n"), state);
        QVERIFY(QFile::exists(GetStaTempDir() + QStringLiteral("back.jpg")));
        const QString body = Page().Body().Style(QStringLiteral("backgroundImage"));
        QVERIFY2(body.contains(GetStaTempDir() + QStringLiteral("back.jpg")), qPrintable(body));
    }

    void styleWithoutTemplateTableFails() {
        // A first good style gives the state a template to fall back on.
        StyleState first;
        ApplyStyle(Page(), folder_->WriteStyle(QStringLiteral("good"), StyleMarkup(1)),
                   QStringLiteral("A\r\n"), first);
        StyleState state = first;
        const QString file = folder_->WriteStyle(
            QStringLiteral("bad"), QStringLiteral("<table><tr><td>x</td></tr></table>"));
        try {
            // The style has no table with id "o_table", so ApplyStyle throws an AutomationError
            // that names it.
            ApplyStyle(Page(), file, QStringLiteral("A\r\n"), state);
            QFAIL("no error");
        } catch (const dom::AutomationError& e) {
            QVERIFY2(e.Message().contains(QLatin1String("o_table")), qPrintable(e.Message()));
        }
        // The failed style leaves the state exactly as the good one set it.
        QCOMPARE(state.savedTemplate, first.savedTemplate);
    }

    void renderedTablesCarryIdsAndPictures() {
        // The template carries the placeholder image, and "images.jpg" is shipped with the style.
        const QString file = folder_->WriteStyle(QStringLiteral("pictured"), StyleMarkup(2, true),
                                                 {}, {QStringLiteral("images.jpg")});
        StyleState state;
        ApplyStyle(Page(), file, QStringLiteral("Name\r\nColour\r\n-|\r\n"), state);
        // The placeholder's source, after the token is replaced, is kept in the state so rendering
        // can find it in each copy.
        QVERIFY(state.templatePictureSource.endsWith(QLatin1String("/images.jpg")));

        // An empty file is enough, because only its existence decides whether the placeholder is
        // replaced.
        QFile picture(AppDir + QStringLiteral("databasepic/0123456789ABCDEF0123456789ABCDEF.jpg"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        // Each record is an id, its values and a picture name; an empty search text highlights
        // nothing.
        const QStringList tables = RenderRecords(
            Page(), state,
            {{17, {QStringLiteral("Apple"), QStringLiteral("red")}, QFileInfo(picture).fileName()},
             {18, {QStringLiteral("Plum")}, QStringLiteral("missing.jpg")}},
            QString());
        QCOMPARE(tables.size(), 2);
        // Each rendered table gets "o_table" followed by its record id, so no two copies share the
        // template's id.
        QVERIFY(tables[0].contains(QLatin1String("id=\"o_table17\"")));
        QVERIFY(!tables[0].contains(QLatin1String("id=\"o_table\"")));
        // An existing picture replaces the placeholder with the picture's file URL.
        QVERIFY(tables[0].contains(QLatin1String(" src=\"") +
                                   QUrl::fromLocalFile(picture.fileName()).toString() +
                                   QLatin1String("\"")));
        QVERIFY(!tables[0].contains(state.templatePictureSource));
        QVERIFY(tables[0].contains(QLatin1String(">Apple<")));
        // No picture file: the placeholder stays; a row beyond the values keeps its content.
        QVERIFY(tables[1].contains(QLatin1String("id=\"o_table18\"")));
        QVERIFY(tables[1].contains(state.templatePictureSource));
        QVERIFY(tables[1].contains(QLatin1String(">Plum<")));
        // "red" is Apple's value, still in the template's second row from record 17, because Plum
        // brings only one value.
        QVERIFY(tables[1].contains(QLatin1String(">red<")));
    }

    void valuesAreTextAndHighlighted_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("cell");
        // The search text is marked in red <font> tags.
        QTest::newRow("both letter cases") << "xxabcxxABC"
                                           << "abc"
                                           << "xx<font color=\"#FF0000\">abc</font>xx<font "
                                              "color=\"#FF0000\">ABC</font>";
        QTest::newRow("only another case: plain") << "ABC"
                                                  << "abc"
                                                  << "ABC";
        // Markup in a value is escaped to entities, so it shows as text.
        QTest::newRow("markup shown as text") << "<img src=x onerror=alert(1)>"
                                              << ""
                                              << "&lt;img src=x onerror=alert(1)&gt;";
        QTest::newRow("end of table as text") << "</table><b>"
                                              << ""
                                              << "&lt;/table&gt;&lt;b&gt;";
        // Quotes stay as they are, and "&" becomes "&amp;" next to a highlight.
        QTest::newRow("markup around a highlight")
            << "<b>abc</b> & \"q\""
            << "abc"
            << "&lt;b&gt;<font color=\"#FF0000\">abc</font>&lt;/b&gt; &amp; \"q\"";
        // A line break in a value becomes a <br>.
        QTest::newRow("line breaks") << "a\nb"
                                     << ""
                                     << "a<br>b";
    }
    void valuesAreTextAndHighlighted() {
        QFETCH(QString, value);
        QFETCH(QString, search);
        QFETCH(QString, cell);
        StyleState state;
        ApplyStyle(Page(), folder_->WriteStyle(QStringLiteral("s"), StyleMarkup(1)),
                   QStringLiteral("A\r\n"), state);
        // A single record with id 5 and no picture, rendered with the row's search text.
        const QStringList tables = RenderRecords(Page(), state, {{5, {value}, {}}}, search);
        // The rendered value is also left in the live template's cell.
        QCOMPARE(Template().Row(0).Cell(1).InnerHtml(), cell);
        QVERIFY(tables[0].contains(cell));
        QVERIFY(Page().Images().empty()); // nothing of the value became an element
        // Without the highlight the value reads as it was written, in its own letter case.
        const dom::Element shown = Template().Row(0).Cell(1);
        // RemoveHighlight strips the red tags, so the cell's text, the escaped markup and the line
        // break included, reads back as the value.
        shown.SetInnerHtml(RemoveHighlight(shown.InnerHtml()));
        QCOMPARE(shown.InnerText(), value);
    }
};

QTEST_MAIN(TestTableStyle)
#include "tst_TableStyle.moc"
