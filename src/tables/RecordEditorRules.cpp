/*
 * Pure helpers for the record editor, with no state of their own. They turn a structure text into
 * captions and a picture flag, place each slot's label and field in rows, and pad or cut the field
 * texts to `RecordSlotCount`. They also word the messages for values that are too long or a value
 * in the slot the picture takes, and build the HTML page that previews a picture.
 */
#include "RecordEditorRules.h"

#include "StructureText.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
const int AreaTop = 60;
const int RowPitch = 30;
const int RowHeight = 20;
const int LabelLeft = 20;
const int LabelWidth = 120;
const int FieldLeft = 140;
const int FieldMargin = 180; // the form's width less the field's and the preview's
} // namespace

RecordEditorFields RecordEditorFieldsOf(const QString& structure) {
    // A structure with no lines at all counts as allowing pictures.
    return {StructureCaptions(structure),
            StructureLines(structure).isEmpty() || StructureHasPictures(structure)};
}

QRect SlotLabelRect(int slot) {
    // Rows are 30 pixels apart, starting 60 down. For slot 3: y = 2 * 30 + 60 = 120, with a height
    // of 20, which leaves a 10-pixel gap.
    return {LabelLeft, (slot - 1) * RowPitch + AreaTop, LabelWidth, RowHeight};
}

QRect SlotFieldRect(int slot, int formWidth, int previewWidth) {
    // The field fills what remains beside the preview. For a form 612 wide with a 200-wide
    // preview: 612 - 180 - 200 = 232.
    return {FieldLeft, (slot - 1) * RowPitch + AreaTop, formWidth - FieldMargin - previewWidth,
            RowHeight};
}

int SlotAreaHeight(int rows) {
    // The height covers all rows plus the top area. For 40 rows: 40 * 30 + 60 = 1260.
    return rows * RowPitch + AreaTop;
}

QStringList SlotTexts(const QStringList& fieldTexts) {
    QStringList texts;
    // Missing texts become empty strings, and texts beyond `RecordSlotCount` are dropped.
    for (int slot = 1; slot <= RecordSlotCount; ++slot)
        texts.append(fieldTexts.value(slot - 1));
    return texts;
}

QString OverlongValueMessage(const QStringList& captions, const QStringList& fieldTexts) {
    for (qsizetype i = 0; i < fieldTexts.size(); ++i) {
        // The database counts characters, not UTF-16 units.
        if (fieldTexts[i].toUcs4().size() > MaxValueLength)
            return QStringLiteral("The value of \"%1\" is longer than %2 characters.")
                .arg(captions.value(i), QString::number(MaxValueLength));
    }
    return QString();
}

QString PictureSlotMessage(const QStringList& captions, const QStringList& fieldTexts,
                           bool withPicture) {
    const QString last = fieldTexts.value(RecordSlotCount - 1);
    // A last field holding only whitespace counts as empty and does not block the picture.
    if (!withPicture || last.trimmed().isEmpty())
        return QString();
    return QStringLiteral("The picture takes the place of \"%1\": a record with a picture "
                          "keeps no value there. Empty that field to store the picture.")
        .arg(captions.value(RecordSlotCount - 1));
}

QString PicturePreviewHtml(const QString& pictureFile, const QString& version) {
    QUrl url = QUrl::fromLocalFile(pictureFile);
    // The version goes in as a `v` query item, so the same file gives a different address for each
    // version.
    if (!version.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("v"), version);
        url.setQuery(query);
    }
    // Every character that could end the attribute or start markup is escaped in the address.
    const QString address = QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
    return QStringLiteral("<!DOCTYPE html><html><head><style>"
                          "html,body{margin:0;height:100%;background:#fff;overflow:hidden}"
                          "img{display:block;width:100%;height:100%;object-fit:contain}"
                          "</style></head><body><img src=\"") +
           address.toHtmlEscaped() + QStringLiteral("\"></body></html>");
}
