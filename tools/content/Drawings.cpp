/*
 * Draws the library pictures from their list lines. Each kind is a painter function that draws
 * into the whole viewport of a transparent image sized from the line, so one drawing scales to any
 * size. ReadDrawingList parses and checks each line. DrawPicture looks the kind up in Kinds and
 * renders one frame for a still kind, or several frames at t = i/frames for an animated one. It
 * writes a plain PNG or, through AnimatedPng, an animated PNG at 100 ms a frame.
 */
#include "Drawings.h"

#include "AnimatedPng.h"
#include "store/AppError.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtMath>
#include <functional>

namespace {

using Painter = std::function<void(QPainter&, const DrawingLine&, double t)>;

// Ten points alternate between the outer and inner radius, 36° apart, starting straight up (−π/2)
// and turned by turn radians; the first point starts the path and the rest are joined by lines.
QPainterPath StarPath(QPointF centre, double outer, double inner, double turn) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = turn + M_PI * i / 5 - M_PI / 2;
        const QPointF p(centre.x() + r * qCos(a), centre.y() + r * qSin(a));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

// Two cubic curves run from the bottom tip (0.9 × half-size below the centre) up to the dip at the
// top (0.4 above it) and back, one curve for each lobe.
QPainterPath HeartPath(QPointF centre, double size) {
    const double s = size / 2;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() + s * 0.9);
    path.cubicTo(centre.x() - s * 1.4, centre.y() - s * 0.1, centre.x() - s * 0.6,
                 centre.y() - s * 1.1, centre.x(), centre.y() - s * 0.4);
    path.cubicTo(centre.x() + s * 0.6, centre.y() - s * 1.1, centre.x() + s * 1.4,
                 centre.y() - s * 0.1, centre.x(), centre.y() + s * 0.9);
    return path;
}

// The shorter side of the viewport, which for a painter on a fresh QImage is the whole image, so
// round shapes fit non-square pictures.
double Side(const QPainter& p) {
    const QRect r = p.viewport();
    return qMin(r.width(), r.height());
}

QPointF Centre(const QPainter& p) {
    return QRectF(p.viewport()).center();
}

// The outline is a darker shade of the fill, side/32 wide but at least 1 px, e.g. 1.5 px on a 48
// px picture.
void Outlined(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour.darker(150), qMax(1.0, Side(p) / 32)));
    p.setBrush(colour);
}

void Star(QPainter& p, const DrawingLine& l, double t) {
    Outlined(p, l.colour);
    // Over one loop the turn 2πt/5 reaches 72°, the star's own symmetry, so the frame after the
    // last would match the first: spin-star's 10 frames turn 0°, 7.2°, … 64.8°.
    p.drawPath(StarPath(Centre(p), Side(p) * 0.46, Side(p) * 0.19, 2 * M_PI * t / 5));
}

void Heart(QPainter& p, const DrawingLine& l, double t) {
    Outlined(p, l.colour);
    // |sin(2πt)| repeats every half loop, so beat-heart beats twice per loop, shrinking to 0.88 of
    // full size at t = 0.25 and t = 0.75.
    const double beat = 1 - 0.12 * qAbs(qSin(M_PI * t * 2));
    p.drawPath(HeartPath(Centre(p), Side(p) * 0.86 * beat));
}

void Smiley(QPainter& p, const DrawingLine& l, double) {
    const double s = Side(p);
    const QPointF c = Centre(p);
    Outlined(p, l.colour);
    p.drawEllipse(c, s * 0.45, s * 0.45);
    p.setBrush(QColor(60, 40, 20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c + QPointF(-s * 0.15, -s * 0.1), s * 0.05, s * 0.07);
    p.drawEllipse(c + QPointF(s * 0.15, -s * 0.1), s * 0.05, s * 0.07);
    p.setPen(QPen(QColor(60, 40, 20), s / 18, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts 20° below the right-hand side and
    // sweeps 140° clockwise, which draws the lower part of the ring as the mouth.
    p.drawArc(QRectF(c.x() - s * 0.25, c.y() - s * 0.2, s * 0.5, s * 0.42), -20 * 16, -140 * 16);
}

void Check(QPainter& p, const DrawingLine& l, double) {
    const double s = Side(p);
    const QPointF c = Centre(p);
    Outlined(p, l.colour);
    p.drawEllipse(c, s * 0.45, s * 0.45);
    p.setPen(QPen(Qt::white, s / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({c + QPointF(-s * 0.2, 0), c + QPointF(-s * 0.05, s * 0.16),
                              c + QPointF(s * 0.22, -s * 0.16)}));
}

void Flower(QPainter& p, const DrawingLine& l, double) {
    const double s = Side(p);
    const QPointF c = Centre(p);
    Outlined(p, l.colour);
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI * i / 3;
        p.drawEllipse(c + QPointF(s * 0.24 * qCos(a), s * 0.24 * qSin(a)), s * 0.18, s * 0.18);
    }
    Outlined(p, QColor(250, 200, 40));
    p.drawEllipse(c, s * 0.15, s * 0.15);
}

void Sun(QPainter& p, const DrawingLine& l, double t) {
    const double s = Side(p);
    const QPointF c = Centre(p);
    p.setPen(QPen(l.colour.darker(120), s / 14, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        // Rays are 30° apart and turn by t × 30° over a loop, so twinkle's 6 frames step 5° each
        // and the loop closes without a jump.
        const double a = M_PI * i / 6 + t * M_PI / 6;
        p.drawLine(c + QPointF(s * 0.32 * qCos(a), s * 0.32 * qSin(a)),
                   c + QPointF(s * 0.46 * qCos(a), s * 0.46 * qSin(a)));
    }
    Outlined(p, l.colour);
    p.drawEllipse(c, s * 0.25, s * 0.25);
}

void Balloon(QPainter& p, const DrawingLine& l, double t) {
    const QRectF r = p.viewport();
    // One full up-and-down swing of 6% of the height per loop; subtracting lift raises the body
    // while the sine is positive.
    const double lift = r.height() * 0.06 * qSin(2 * M_PI * t);
    const QRectF body(r.width() * 0.22, r.height() * 0.06 - lift, r.width() * 0.56,
                      r.height() * 0.6);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::NoBrush);
    QPainterPath string;
    string.moveTo(body.center().x(), body.bottom());
    // The string's control points sway by a fixed 6 px whatever the picture size, and the string
    // ends just above the bottom edge.
    string.cubicTo(body.center().x() - 6, body.bottom() + r.height() * 0.12, body.center().x() + 6,
                   body.bottom() + r.height() * 0.2, body.center().x(), r.height() * 0.98);
    p.drawPath(string);
    Outlined(p, l.colour);
    p.drawEllipse(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QRectF(body.x() + body.width() * 0.2, body.y() + body.height() * 0.15,
                         body.width() * 0.2, body.height() * 0.25));
}

void Gift(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    // The box covers 38% to 94% of the height; the lid above it is 12% of the height and 2 px
    // wider on each side.
    const QRectF box(r.width() * 0.12, r.height() * 0.38, r.width() * 0.76, r.height() * 0.56);
    Outlined(p, l.colour);
    p.drawRect(box);
    p.drawRect(
        QRectF(box.x() - 2, box.y() - r.height() * 0.12, box.width() + 4, r.height() * 0.12));
    const QColor ribbon(250, 220, 90);
    // The ribbon band, 12% of the width, runs from the top of the lid to the bottom of the box and
    // is drawn after both, so it lies on top.
    p.fillRect(QRectF(box.center().x() - r.width() * 0.06, box.y() - r.height() * 0.12,
                      r.width() * 0.12, box.height() + r.height() * 0.12),
               ribbon);
    p.setPen(QPen(ribbon.darker(130), 2));
    p.setBrush(ribbon);
    p.drawEllipse(QPointF(box.center().x() - r.width() * 0.12, box.y() - r.height() * 0.2),
                  r.width() * 0.11, r.height() * 0.07);
    p.drawEllipse(QPointF(box.center().x() + r.width() * 0.12, box.y() - r.height() * 0.2),
                  r.width() * 0.11, r.height() * 0.07);
}

void Label(QPainter& p, const QRectF& r, const QString& text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The text is half the area's height, at least 8 px: a 40 px high badge gets 20 px text.
    font.setPixelSize(qMax(8, int(r.height() * 0.5)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

void Badge(QPainter& p, const DrawingLine& l, double) {
    // The 1.5 px inset keeps the outline from being clipped at the edges; a corner radius of half
    // the height gives fully rounded ends.
    const QRectF r = QRectF(p.viewport()).adjusted(1.5, 1.5, -1.5, -1.5);
    Outlined(p, l.colour);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    Label(p, r, l.text);
}

void Ribbon(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    // Both ends get a V notch 35% of the height deep, and the label is kept between the notches.
    const double notch = r.height() * 0.35;
    QPolygonF shape({QPointF(0, 0), QPointF(r.width(), 0),
                     QPointF(r.width() - notch, r.height() / 2), QPointF(r.width(), r.height()),
                     QPointF(0, r.height()), QPointF(notch, r.height() / 2)});
    Outlined(p, l.colour);
    p.drawPolygon(shape);
    Label(p, r.adjusted(notch, 0, -notch, 0), l.text);
}

void DividerDots(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    p.setPen(Qt::NoPen);
    p.setBrush(l.colour);
    const double step = r.height();
    for (double x = step / 2; x < r.width(); x += step) {
        // Dots shrink away from the middle, from scale 1 at the centre to 0.2 at the ends. With
        // width 200 and height 10, the first dot at x = 5 gets 1 − 0.475 × 1.6 = 0.24, a radius of
        // 0.72 px.
        const double middle = 1 - qAbs(x / r.width() - 0.5) * 1.6;
        p.drawEllipse(QPointF(x, r.height() / 2), r.height() * 0.3 * middle,
                      r.height() * 0.3 * middle);
    }
}

void DividerWave(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    QPainterPath wave;
    wave.moveTo(0, r.height() / 2);
    for (double x = 0; x <= r.width(); x += 2)
        wave.lineTo(x, r.height() / 2 + r.height() * 0.3 * qSin(x / r.height() * M_PI));
    p.setPen(QPen(l.colour, qMax(1.5, r.height() / 8), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
}

void DividerHearts(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    p.setPen(QPen(l.colour, 1.5));
    // The lines stop 1.6 × height from the centre, leaving room for three hearts at −height, 0 and
    // +height, the middle one larger.
    p.drawLine(QPointF(4, r.height() / 2),
               QPointF(r.width() / 2 - r.height() * 1.6, r.height() / 2));
    p.drawLine(QPointF(r.width() / 2 + r.height() * 1.6, r.height() / 2),
               QPointF(r.width() - 4, r.height() / 2));
    p.setPen(Qt::NoPen);
    p.setBrush(l.colour);
    for (int i = -1; i <= 1; ++i)
        p.drawPath(HeartPath(QPointF(r.width() / 2 + i * r.height(), r.height() / 2),
                             r.height() * (i ? 0.6 : 0.85)));
}

void TileDots(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    // Tiles fill the whole rectangle first, so they have no transparent pixels.
    p.fillRect(r, l.colour);
    p.setPen(Qt::NoPen);
    p.setBrush(l.colour.darker(112));
    p.drawEllipse(QPointF(r.width() / 4, r.height() / 4), r.width() / 10, r.width() / 10);
    p.drawEllipse(QPointF(r.width() * 3 / 4, r.height() * 3 / 4), r.width() / 10, r.width() / 10);
}

void TileStripes(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    p.fillRect(r, l.colour);
    p.fillRect(QRectF(0, 0, r.width() / 2, r.height()), l.colour.darker(106));
}

void TileHearts(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    p.fillRect(r, l.colour);
    p.setPen(Qt::NoPen);
    p.setBrush(l.colour.darker(115));
    p.drawPath(HeartPath(QPointF(r.width() / 4, r.height() / 4), r.width() / 5));
    p.drawPath(HeartPath(QPointF(r.width() * 3 / 4, r.height() * 3 / 4), r.width() / 5));
}

void TilePaper(QPainter& p, const DrawingLine& l, double) {
    const QRectF r = p.viewport();
    p.fillRect(r, l.colour);
    p.setPen(QPen(l.colour.darker(110), 1));
    // Lines are drawn every quarter of the height, e.g. at 10, 20 and 30 on a 40 px tile; the 0.5
    // offset centres each 1 px line on a pixel row.
    for (double y = r.height() / 4; y < r.height(); y += r.height() / 4)
        p.drawLine(QPointF(0, y + 0.5), QPointF(r.width(), y + 0.5));
}

// paint draws one frame for a time t in [0, 1); a frames value above 1 makes DrawPicture write an
// animated PNG.
struct Kind {
    const char* name;
    Painter paint;
    int frames; // 1 for a still picture
};

// FindKind matches names in order, so a repeated name would only ever find its first entry. The
// animated kinds reuse the still painters, which vary with t only where they use it.
const Kind Kinds[] = {
    {"star", Star, 1},
    {"heart", Heart, 1},
    {"smiley", Smiley, 1},
    {"check", Check, 1},
    {"flower", Flower, 1},
    {"sun", Sun, 1},
    {"balloon", Balloon, 1},
    {"gift", Gift, 1},
    {"badge", Badge, 1},
    {"ribbon", Ribbon, 1},
    {"divider-dots", DividerDots, 1},
    {"divider-wave", DividerWave, 1},
    {"divider-hearts", DividerHearts, 1},
    {"tile-dots", TileDots, 1},
    {"tile-stripes", TileStripes, 1},
    {"tile-hearts", TileHearts, 1},
    {"tile-paper", TilePaper, 1},
    {"spin-star", Star, 10},
    {"beat-heart", Heart, 8},
    {"float-balloon", Balloon, 12},
    {"twinkle", Sun, 6},
};

const Kind* FindKind(const QString& name) {
    for (const Kind& k : Kinds)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// A transparent ARGB32 image of the line's size with antialiasing, so the areas a painter leaves
// untouched stay transparent in the PNG.
QImage Frame(const Kind& kind, const DrawingLine& line, double t) {
    QImage image(line.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    kind.paint(p, line, t);
    return image;
}

} // namespace

QList<DrawingLine> ReadDrawingList(const QString& fileName) {
    static const QRegularExpression format(
        QStringLiteral(R"(^(\S+)\s+(\S+)\s+(\d+)x(\d+)\s+(#[0-9a-fA-F]{6})(?:\s+(.*))?$)"));
    QList<DrawingLine> lines;
    const QStringList text = LoadUtf8File(fileName).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString l = text[i].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        // On a line that does not match, the captures are empty and give 0, but the hasMatch test
        // rejects the line anyway.
        const QRegularExpressionMatch m = format.match(l);
        const int w = m.captured(3).toInt();
        const int h = m.captured(4).toInt();
        // Line numbers count from 1 and include blank and comment lines, so they match the file;
        // each side must be 1 to 2000 px.
        if (!m.hasMatch() || !FindKind(m.captured(2)) || w < 1 || h < 1 || w > 2000 || h > 2000)
            throw AppError(QStringLiteral("%1, line %2: expected \"NAME KIND WIDTHxHEIGHT #RRGGBB "
                                          "[TEXT]\" with a known kind, got \"%3\"")
                               .arg(fileName)
                               .arg(i + 1)
                               .arg(l));
        // Group 6, the optional text, is empty when the line has none; QColor parses the #RRGGBB
        // group.
        lines.append(
            {m.captured(1), m.captured(2), QSize(w, h), QColor(m.captured(5)), m.captured(6)});
    }
    return lines;
}

QByteArray DrawPicture(const DrawingLine& line) {
    const Kind* kind = FindKind(line.kind);
    if (!kind)
        throw AppError(QStringLiteral("unknown picture kind \"%1\"").arg(line.kind));
    // t = i/frames never reaches 1, so the last frame is not a copy of the first: spin-star's 10
    // frames use t = 0, 0.1 … 0.9 and, at 100 ms each, loop once a second.
    if (kind->frames > 1) {
        QList<QImage> frames;
        for (int i = 0; i < kind->frames; ++i)
            frames.append(Frame(*kind, line, double(i) / kind->frames));
        return AnimatedPng(frames, 100);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Frame(*kind, line, 0).save(&buffer, "PNG");
    return png;
}
