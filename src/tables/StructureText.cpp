/*
 * Splits a structure text into lines and reads the captions and the picture flag from them. Both
 * readers go through StructureLines, so they see the same lines.
 */
#include "StructureText.h"

namespace {
const int MaxCaptions = 40;
const QString PictureLine = QStringLiteral("-|");
} // namespace

QStringList StructureLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // A CR followed by LF is one break. "a\r\rb" gives "a", "", "b", while "a\r\n" gives only
        // "a".
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList StructureCaptions(const QString& text) {
    QStringList captions;
    for (const QString& line : StructureLines(text)) {
        // Reading stops at an empty line or "-|", so a caption after either is never read.
        if (line.isEmpty() || line == PictureLine || captions.size() == MaxCaptions)
            break;
        captions.append(line);
    }
    return captions;
}

bool StructureHasPictures(const QString& text) {
    const QStringList lines = StructureLines(text);
    return !lines.isEmpty() && lines.last() == PictureLine;
}
