#pragma once

#include <QString>
#include <QStringList>

namespace dom {
class Document;
}

// The column selection's rules on the page of chosen tables: every table whose id begins
// with "o_table" is a rendered record table; item i of the check list is row i of each, the
// last item its picture cell.

// The check list's items for a category's structure text: its lines without a last "-|",
// then "Picture".
QStringList ColumnItems(const QString& structure);

// Shows or hides item `item`'s row (or, for the last of `itemCount` items, the picture cell)
// in every rendered table.
void ShowColumn(const dom::Document& page, int item, int itemCount, bool shown);

// Deletes the hidden rows and hidden picture cells of every rendered table and returns the
// page's body markup.
QString RemoveHiddenColumns(const dom::Document& page);
