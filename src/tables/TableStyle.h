#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace dom {
class Document;
}

// A table style applied to the chooser page: its markup in the table area ("Otable"), its
// body style, its pictures in the scratch folder and its template table ("o_table") adapted
// to a category's captions. Records are then rendered by filling that template table.

struct StyleState {
    // The table area's markup right after the style was applied; restored before a search.
    QString savedTemplate;
    // The placeholder picture's source as the markup writes it ("" when the style has none):
    // each record's own picture takes its place.
    QString templatePictureSource;
};

// Loads the style file `styleFile` into `page` and adapts its template table to
// `structure`'s captions. `state` changes only when the whole application succeeded; a
// failure (a damaged file, no "o_table", a page without its forms) is raised and leaves
// what was done so far.
void ApplyStyle(const dom::Document& page, const QString& styleFile, const QString& structure,
                StyleState& state);

struct RecordToRender {
    int id = 0;
    QStringList values;
    QString pictureName;
};

// Renders each record into the template table, one after the other, and returns each
// record's table markup: ids "o_table" + record id, the placeholder picture replaced by the
// record's picture when its file exists. Values are shown as text; a value holding `search`
// with the same letter case shows its occurrences highlighted. All records travel to the
// page in one message.
QStringList RenderRecords(const dom::Document& page, const StyleState& state,
                          const std::vector<RecordToRender>& records, const QString& search);
