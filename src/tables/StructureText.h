#pragma once

#include <QStringList>

// A category's structure text: its column captions one per line (CR LF), at most 40, and a
// last line "-|" when its records carry pictures.

// The lines of a text as a line list reads them: broken at CR LF, LF or CR; a line break at
// the very end starts no further line.
QStringList StructureLines(const QString& text);

// The captions: the lines up to the first empty line or "-|", at most 40.
QStringList StructureCaptions(const QString& text);

// Whether the category has pictures: the last line is exactly "-|".
bool StructureHasPictures(const QString& text);
