/*
 * ApplyStyle loads a style file's markup and body style into the chooser page and resets two form
 * fields. It then finds the placeholder picture and reshapes the template table "o_table" to one
 * row per caption, keeping the area's markup and the placeholder source in StyleState.
 * RenderRecords writes each record's values into the second cell of the template rows and notes
 * the area's markup after each record, all inside one batch. Afterwards it gives each noted markup
 * its record's ids and picture. ApplyStyle must run first, since RenderRecords relies on the
 * template's row count and the saved placeholder source.
 */
#include "TableStyle.h"

#include "ChooserMarkup.h"
#include "StructureText.h"
#include "TableFolders.h"
#include "dom/Document.h"
#include "store/PicturePage.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

namespace {

// An image whose resolved source contains this path is taken as the style's placeholder picture.
const QString Marker = QStringLiteral("/images.jpg");

// An attribute value as the page writes it back inside double quotes.
QString AsWrittenInAttribute(const QString& value) {
    // & is escaped first so the entities added after it are not escaped again. The result matches
    // the serialized markup, so the placeholder can be found as plain text.
    QString v = value;
    v.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    v.replace(QChar(0xA0), QLatin1String("&nbsp;"));
    return v;
}

// The id suffix goes only into tags: a value shown as text never holds a "<".
QString WithRecordIds(const QString& markup, int id) {
    // Matches an id attribute that is exactly "o_table" inside a start tag. With id 7,
    // id="o_table" becomes id="o_table7", while an id such as "o_table_x" is left alone.
    static const QRegularExpression templateId(QStringLiteral("(<[a-z][^<>]*\\sid=\")o_table(\")"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString text = markup;
    return text.replace(templateId,
                        QStringLiteral("\\1o_table") + QString::number(id) + QStringLiteral("\\2"));
}

QString WithPicture(const QString& markup, const QString& placeholder, const QString& address) {
    QString text = markup;
    // Every src attribute equal to the placeholder is replaced, and the address is escaped the way
    // the markup writes it.
    return text.replace(QStringLiteral(" src=\"") + placeholder + QLatin1Char('"'),
                        QStringLiteral(" src=\"") + AsWrittenInAttribute(address) +
                            QLatin1Char('"'));
}

} // namespace

void ApplyStyle(const dom::Document& page, const QString& styleFile, const QString& structure,
                StyleState& state) {
    PicturePage style;
    ReadPicturePageFile(styleFile, style);

    page.GetElementById(QStringLiteral("Otable")).SetInnerHtml(style.markup);
    page.Body().SetStyle(QStringLiteral("cssText"), style.style);
    page.FormField(QStringLiteral("Formdatabase"), QStringLiteral("cellid"))
        .SetValue(QStringLiteral("-1"));
    page.FormField(QStringLiteral("form1"), QStringLiteral("v"))
        .SetStyle(QStringLiteral("display"), QStringLiteral("none"));

    QString pictureSource;
    for (const dom::Element& image : page.Images()) {
        // The property gives the resolved address for the marker test. The attribute gives the
        // text as written, which is what the markup holds. If several images match, the last one
        // wins.
        if (image.Property(QStringLiteral("src")).toString().contains(Marker))
            pictureSource = AsWrittenInAttribute(image.GetAttribute(QStringLiteral("src")));
    }

    const dom::Element t = page.GetElementById(QStringLiteral("o_table"));
    const QStringList lines = StructureLines(structure);
    // A non-empty structure without a final "-|" hides the first cell of the row enclosing the
    // template, which is the picture's place. An empty structure hides nothing.
    if (!lines.isEmpty() && lines.last() != QLatin1String("-|"))
        t.ParentElement().ParentElement().Cell(0).SetStyle(QStringLiteral("display"),
                                                           QStringLiteral("none"));

    const QStringList captions = StructureCaptions(structure);
    int rows = t.RowCount();
    for (int i = 0; i < captions.size(); ++i) {
        if (i < rows) {
            t.Row(i).Cell(0).SetInnerText(captions[i]);
            continue;
        }
        // A row more, in the look of the row above it.
        const dom::Element above = t.Row(i - 1);
        const dom::Element row = t.InsertRow(-1);
        ++rows;
        row.SetStyle(QStringLiteral("cssText"), above.Style(QStringLiteral("cssText")));
        const int cells = above.CellCount();
        for (int j = 0; j < cells; ++j) {
            const dom::Element cell = row.InsertCell(-1);
            cell.SetStyle(QStringLiteral("cssText"),
                          above.Cell(j).Style(QStringLiteral("cssText")));
            cell.SetInnerText(j == 0 ? captions[i] : QStringLiteral(" "));
        }
    }
    // Surplus rows are always removed at index captions.size(). A 5-row template with 3 captions
    // loses row 3 twice.
    while (rows > captions.size()) {
        t.DeleteRow(int(captions.size()));
        --rows;
    }

    state.savedTemplate = page.GetElementById(QStringLiteral("otable")).InnerHtml();
    state.templatePictureSource = pictureSource;
}

QStringList RenderRecords(const dom::Document& page, const StyleState& state,
                          const std::vector<RecordToRender>& records, const QString& search) {
    if (records.empty())
        return {};
    const dom::Element t = page.GetElementById(QStringLiteral("o_table"));
    const int rows = t.RowCount();
    QJsonArray notes;
    {
        dom::Batch batch(page);
        std::vector<dom::Element> cells;
        // Values go into the second cell of each row; the first cell holds the caption.
        for (int k = 0; k < rows; ++k)
            cells.push_back(t.Row(k).Cell(1));
        const dom::Element area = page.GetElementById(QStringLiteral("otable"));
        for (const RecordToRender& record : records) {
            // Values past the row count are dropped, and a record with fewer values fills only the
            // first rows.
            const int filled = std::min(rows, int(record.values.size()));
            for (int k = 0; k < filled; ++k) {
                const QString& value = record.values[k];
                if (ShowsHighlighted(value, search))
                    cells[size_t(k)].SetInnerHtml(HighlightedValue(value, search));
                else
                    cells[size_t(k)].SetInnerText(value);
            }
            // One note is taken per record, in order, so note r below is record r's markup.
            area.NoteProperty(QStringLiteral("innerHTML"));
        }
        notes = page.TakeNotes();
        batch.Run();
    }

    QStringList tables;
    tables.reserve(qsizetype(records.size()));
    for (size_t r = 0; r < records.size(); ++r) {
        const RecordToRender& record = records[r];
        QString markup = WithRecordIds(notes.at(qsizetype(r)).toString(), record.id);
        const QString picture =
            record.pictureName.isEmpty() ? QString() : PicturePath(record.pictureName);
        // A picture is put in only when the style has a placeholder and the record's file exists.
        // Its address is a fully encoded file URL.
        if (!picture.isEmpty() && !state.templatePictureSource.isEmpty() &&
            QFileInfo(picture).isFile())
            markup = WithPicture(markup, state.templatePictureSource,
                                 QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));
        tables << markup;
    }
    return tables;
}
