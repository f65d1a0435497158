#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// The pictures of the letter and picture libraries, drawn from a line of text rather than
// stored. A picture list ("pictures.txt") holds one picture a line:
//     NAME KIND WIDTHxHEIGHT #RRGGBB [TEXT...]
// e.g. "star.png star 48x48 #f5b800" or "new.png badge 96x40 #d93025 NEW". Blank lines and
// lines starting with "#" are skipped. Kinds: star, heart, smiley, check, flower, sun,
// balloon, gift, badge (TEXT), ribbon (TEXT), divider-dots, divider-wave, divider-hearts,
// tile-dots, tile-stripes, tile-hearts, tile-paper; animated (written as animated PNG):
// spin-star, beat-heart, float-balloon, twinkle.

struct DrawingLine {
    QString name;
    QString kind;
    QSize size;
    QColor colour;
    QString text;
};

// The lines of a picture list; AppError naming `fileName` and the line for a bad one.
QList<DrawingLine> ReadDrawingList(const QString& fileName);

// The picture's file content: a PNG, animated for the animated kinds.
QByteArray DrawPicture(const DrawingLine& line);
