/*
 * Drives the chooser's result page through dom::Document. RunSearch reads every matching record
 * from the database, renders them with RenderRecords, and writes one form of numbered record
 * blocks into the "Otable" element. CollectTickedTables later reads that form back in two
 * dom::Batch rounds: the first notes each checkbox's value, and the second, built from those
 * values, notes the innerHTML of the ticked records' "div" elements. Disconnecting ties the
 * database connection to scope, so a search or deletion that throws still disconnects.
 */
#include "ChooserSearch.h"

#include "ChooserMarkup.h"
#include "RecordDatabase.h"
#include "dom/Document.h"

#include <QJsonArray>

namespace {

struct Disconnecting {
    RecordDatabase& database;
    ~Disconnecting() { database.Disconnect(); }
};

} // namespace

int RunSearch(const dom::Document& page, RecordDatabase& database, const StyleState& style,
              const QString& text) {
    const Disconnecting disconnect{database};
    database.Connect();
    const dom::Element area = page.GetElementById(QStringLiteral("Otable"));
    area.SetInnerHtml(style.savedTemplate);

    std::vector<RecordToRender> records;
    for (const int id : database.SearchRecordIds(text)) {
        RecordGroups groups = database.ReadRecordGroups(id);
        records.push_back({id, std::move(groups.values), std::move(groups.pictureName)});
    }
    const QStringList tables = RenderRecords(page, style, records, text);

    QString list;
    for (size_t i = 0; i < records.size(); ++i) {
        list +=
            RecordBlock(records[i].id, int(i) + 1, tables[qsizetype(i)]) + QStringLiteral("<BR>");
    }
    if (records.empty())
        list = NoMatchList(text);
    area.SetInnerHtml(QStringLiteral("<FORM name=formtable>") + list + QStringLiteral("</FORM>"));
    return int(records.size());
}

void DeleteRecordAndDisconnect(RecordDatabase& database, int id) {
    const Disconnecting disconnect{database};
    database.DeleteRecord(id);
}

QString CollectTickedTables(const dom::Document& page, int resultCount) {
    QJsonArray ticked;
    {
        dom::Batch batch(page);
        for (int n = 1; n <= resultCount; ++n)
            page.GetElementById(QStringLiteral("checkbox") + QString::number(n))
                .NoteProperty(QStringLiteral("value"));
        ticked = page.TakeNotes();
        batch.Run();
    }
    QJsonArray tables;
    {
        dom::Batch batch(page);
        for (const QJsonValue& value : ticked) {
            // A ticked box holds its record id, set by its onclick, and an unticked one holds
            // "off". The id therefore names the record's "div" + id element that RecordBlock
            // wrote.
            if (value.toString() != QLatin1String("off"))
                page.GetElementById(QStringLiteral("div") + value.toString())
                    .NoteProperty(QStringLiteral("innerHTML"));
        }
        tables = page.TakeNotes();
        batch.Run();
    }
    QString html;
    for (const QJsonValue& table : tables)
        html += table.toString();
    return RemoveHighlight(html);
}
