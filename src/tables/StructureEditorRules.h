#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// The structure editor's rules, apart from its form: its 40 caption fields in four columns
// of ten, and the structure text they make.

const int StructureFieldCount = 40;

// What the editor shows for a structure text: the 40 field texts (a line "-|" shows as an
// empty field) and whether "Picture" is ticked ("-|" anywhere in the text).
struct StructureFields {
    QStringList texts;
    bool pictures = false;
};
StructureFields StructureFieldsOf(const QString& structure);

// The structure text of the fields: the captions as typed up to the first field that is
// empty or blank, then "-|" when `pictures`, each line ended by CR LF.
QString StructureTextOf(const QStringList& fieldTexts, bool pictures);

// Field n's label and edit field (n from 1) in a form `formWidth` wide.
QRect StructureLabelRect(int field, int formWidth);
QRect StructureFieldRect(int field, int formWidth);
