#pragma once

#include "TableStyle.h"

#include <QString>

class RecordDatabase;
namespace dom {
class Document;
}

// The result page of the table chooser: the search that fills it and the "Ok" that collects
// the ticked records' tables from it.

// Restores the style's template, renders every record of `database` holding `text` into a
// record block and shows the list (or the no-match text) in the table area. The database is
// connected for the search and disconnected afterwards, also after a failure. Returns the
// number of record blocks.
int RunSearch(const dom::Document& page, RecordDatabase& database, const StyleState& style,
              const QString& text);

// Deletes record `id` and closes the connection again, so another category can be chosen.
void DeleteRecordAndDisconnect(RecordDatabase& database, int id);

// The tables of the ticked records, in page order, joined without anything between them,
// without the search highlight.
QString CollectTickedTables(const dom::Document& page, int resultCount);
