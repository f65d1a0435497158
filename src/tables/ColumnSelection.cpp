/*
 * Applies the column check list to the rendered record tables on the chosen-tables page.
 * RenderedTables reads every table's id in one batch and keeps those starting with "o_table". Item
 * i maps to row i of each table, and the last item to PictureCell, the first cell of the row two
 * levels above the table. ShowColumn only sets the display style; RemoveHiddenColumns reads every
 * display back and deletes the hidden rows and cells before returning the body markup.
 */
#include "ColumnSelection.h"

#include "StructureText.h"
#include "dom/Document.h"

#include <QJsonArray>

namespace {

const QString Hidden = QStringLiteral("none");

std::vector<dom::Element> RenderedTables(const dom::Document& page) {
    const std::vector<dom::Element> tables = page.Tags(QStringLiteral("table"));
    QJsonArray ids;
    {
        dom::Batch batch(page);
        for (const dom::Element& table : tables)
            table.NoteProperty(QStringLiteral("id"));
        ids = page.TakeNotes();
        batch.Run();
    }
    std::vector<dom::Element> rendered;
    // The notes come back one per table in the order the tables were noted, so ids[i] belongs to
    // tables[i].
    for (size_t i = 0; i < tables.size(); ++i)
        if (ids.at(qsizetype(i)).toString().startsWith(QLatin1String("o_table")))
            rendered.push_back(tables[i]);
    return rendered;
}

dom::Element PictureCell(const dom::Element& table) {
    return table.ParentElement().ParentElement().Cell(0);
}

} // namespace

QStringList ColumnItems(const QString& structure) {
    QStringList items = StructureLines(structure);
    // For example, the lines "Name", "Age", "-|" give the items "Name", "Age", "Picture".
    if (!items.isEmpty() && items.last() == QLatin1String("-|"))
        items.removeLast();
    items << QStringLiteral("Picture");
    return items;
}

void ShowColumn(const dom::Document& page, int item, int itemCount, bool shown) {
    const std::vector<dom::Element> tables = RenderedTables(page);
    dom::Batch batch(page);
    for (const dom::Element& table : tables) {
        // For example, with itemCount 3, items 0 and 1 are rows 0 and 1 of each table, and item 2
        // is its picture cell.
        const dom::Element target = item < itemCount - 1 ? table.Row(item) : PictureCell(table);
        target.SetStyle(QStringLiteral("display"), shown ? QString() : Hidden);
    }
    batch.Run();
}

QString RemoveHiddenColumns(const dom::Document& page) {
    const std::vector<dom::Element> tables = RenderedTables(page);
    std::vector<int> rowCounts;
    for (const dom::Element& table : tables)
        rowCounts.push_back(table.RowCount());

    // Every row's and picture cell's display in one message, then every deletion in one.
    QJsonArray displays;
    {
        dom::Batch batch(page);
        for (size_t t = 0; t < tables.size(); ++t) {
            for (int n = 0; n < rowCounts[t]; ++n)
                tables[t].Row(n).NoteStyle(QStringLiteral("display"));
            PictureCell(tables[t]).NoteStyle(QStringLiteral("display"));
        }
        displays = page.TakeNotes();
        batch.Run();
    }
    dom::Batch batch(page);
    qsizetype at = 0;
    for (size_t t = 0; t < tables.size(); ++t) {
        // The displays list holds, per table, its row notes followed by one picture-cell note.
        // With two tables of 2 and 3 rows, table 0 uses indexes 0–1 plus the cell at 2, and table
        // 1 uses 3–5 plus the cell at 6.
        const qsizetype first = at;
        at += rowCounts[t];
        // Rows are deleted from the last one down, so each deletion leaves the indexes of the rows
        // still to be checked unchanged.
        for (int n = rowCounts[t] - 1; n >= 0; --n)
            if (displays.at(first + n).toString() == Hidden)
                tables[t].DeleteRow(n);
        if (displays.at(at++).toString() == Hidden) {
            const dom::Element cell = PictureCell(tables[t]);
            cell.SetStyle(QStringLiteral("display"), QString());
            tables[t].ParentElement().ParentElement().DeleteCell(0);
        }
    }
    const QString html = page.Body().InnerHtml();
    batch.Run();
    return html;
}
