/*
 * Converts between a structure text and the structure editor's 40 caption fields plus its picture
 * tick. It also places each field's label and edit box in a grid of four columns of ten rows,
 * counting fields from 1.
 */
#include "StructureEditorRules.h"

#include "StructureText.h"

namespace {
const QString PictureLine = QStringLiteral("-|");
const int Rows = 10;
const int Top = 60;
const int RowPitch = 30;
const int Height = 20;
const int LabelWidth = 20;

// The column is (field - 1) / 10, and each column is shifted by a quarter of the form width less
// 10. Field 13 in an 800-wide form sits at 1 * (200 - 10) = 190.
int ColumnLeft(int field, int formWidth) {
    return (field - 1) / Rows * (formWidth / 4 - 10);
}
// The row is (field - 1) % 10, at a 30-pixel pitch below 60. Field 13 is at 2 * 30 + 60 = 120.
int RowTop(int field) {
    return (field - 1) % Rows * RowPitch + Top;
}
} // namespace

StructureFields StructureFieldsOf(const QString& structure) {
    StructureFields fields;
    const QStringList lines = StructureLines(structure);
    for (int n = 0; n < StructureFieldCount; ++n) {
        // value() gives an empty string past the last line, so there are always 40 texts, even for
        // an empty structure.
        const QString line = lines.value(n);
        fields.texts.append(line == PictureLine ? QString() : line);
    }
    fields.pictures = structure.contains(PictureLine);
    return fields;
}

QString StructureTextOf(const QStringList& fieldTexts, bool pictures) {
    QString text;
    for (int n = 0; n < StructureFieldCount && n < fieldTexts.size(); ++n) {
        // The first empty or blank field ends the captions, so any text typed after it is not
        // stored.
        if (fieldTexts[n].trimmed().isEmpty())
            break;
        text += fieldTexts[n] + QStringLiteral("\r\n");
    }
    if (pictures)
        text += PictureLine + QStringLiteral("\r\n");
    return text;
}

QRect StructureLabelRect(int field, int formWidth) {
    return {ColumnLeft(field, formWidth), RowTop(field), LabelWidth, Height};
}

QRect StructureFieldRect(int field, int formWidth) {
    // The edit box starts right after the 20-wide label and is a quarter of the form width less 30
    // wide, which is 170 for an 800-wide form.
    return {ColumnLeft(field, formWidth) + LabelWidth, RowTop(field), formWidth / 4 - 30, Height};
}
