/*
 * Draws the toolbar's pictures, the program icon and the placeholder for a record without a
 * picture in code with QPainter, and writes images as JPEG. Each Draw function paints one button
 * on a 24-unit grid. Button puts that drawing on the opaque toolbar face and, for the disabled
 * look, turns it grey. ButtonPictureList lays the normal and disabled versions side by side in a
 * fixed order. SaveJpeg encodes into memory first and only then hands the bytes to the file store.
 */
#include "Pictures.h"

#include "store/AppError.h"
#include "store/WholeFile.h"

#include <QBuffer>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Ink outlines, Accent highlights and Paper fills the button drawings; ProgramIcon's gradient also
// runs from a lightened Accent to Ink.
const QColor Ink(38, 70, 120);
const QColor Accent(54, 124, 212);
const QColor Paper(250, 252, 255);
// The toolbar's face: button pictures are opaque in it, so the frame labels behind a button
// show only around it.
const QColor Face(240, 244, 250);

// A fully transparent premultiplied ARGB image, the format the button list and the icon are
// painted in.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Coordinates ending in .5 put 1-pixel pens on pixel centres, so antialiased outlines stay sharp;
// below the filled header band, the lines split the body into two rows of three cells.
void DrawTables(QPainter& p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(3.5, 4.5, 17, 15));
    p.fillRect(QRectF(4, 5, 16, 4), Accent);
    p.setPen(QPen(Ink, 1));
    for (const double y : {9.5, 14.5})
        p.drawLine(QPointF(4, y), QPointF(20, y));
    for (const double x : {9.5, 14.5})
        p.drawLine(QPointF(x, 9), QPointF(x, 19));
}

void DrawBackgrounds(QPainter& p) {
    QLinearGradient g(0, 4, 0, 20);
    g.setColorAt(0, QColor(255, 214, 120));
    g.setColorAt(1, QColor(236, 120, 90));
    p.setPen(QPen(Ink, 1));
    p.setBrush(g);
    p.drawRect(QRectF(3.5, 6.5, 17, 12));
    // The two lines run from the top corners to (12, 13) and form a V inside the gradient-filled
    // frame.
    p.drawLine(QPointF(3.5, 6.5), QPointF(12, 13));
    p.drawLine(QPointF(20.5, 6.5), QPointF(12, 13));
}

void DrawAnimations(QPainter& p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(200, 228, 255));
    p.drawRect(QRectF(3.5, 5.5, 17, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    // The sun sits in the upper right of the sky, and the hills path is filled green along the
    // bottom edge.
    p.drawEllipse(QPointF(15.5, 9.5), 2.2, 2.2);
    QPainterPath hills;
    hills.moveTo(4, 18);
    hills.lineTo(9, 11);
    hills.lineTo(13, 16);
    hills.lineTo(16, 13);
    hills.lineTo(20, 18);
    hills.closeSubpath();
    p.setBrush(QColor(70, 160, 90));
    p.drawPath(hills);
}

void DrawCapture(QPainter& p) {
    QPen dashed(Ink, 1, Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    // A dashed frame with a crosshair centred at (17, 16.5), just past the frame's lower right
    // corner.
    p.drawRect(QRectF(3.5, 4.5, 13, 11));
    p.setPen(QPen(Accent, 2));
    p.drawLine(QPointF(17, 12), QPointF(17, 21));
    p.drawLine(QPointF(12.5, 16.5), QPointF(21.5, 16.5));
}

void DrawMenu(QPainter& p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(228, 238, 250));
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
    for (const double y : {8.5, 12.0, 15.5})
        p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
}

void DrawStatus(QPainter& p) {
    p.setPen(QPen(QColor(30, 110, 50), 1));
    p.setBrush(QColor(80, 190, 100));
    p.drawEllipse(QPointF(10, 10), 6, 6);
}

// The image is filled with Face before drawing, so every button picture is opaque, and a null draw
// yields a plain face. Grayscale conversion drops colour and alpha; losing alpha does no harm here
// because Face leaves no transparent pixels. Converting back gives the list's ARGB format.
QImage Button(const std::function<void(QPainter&)>& draw, bool disabled) {
    QImage image = Blank(24, 24);
    image.fill(Face);
    if (draw) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    if (disabled)
        image = image.convertToFormat(QImage::Format_Grayscale8)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

QImage ToolbarBackground() {
    QImage image(130, 30, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), Face);
    p.setPen(QColor(150, 164, 184));
    // With a 1-pixel pen, drawRect(0, 0, 129, 29) outlines exactly the outermost pixels of the 130
    // x 30 image.
    p.drawRect(0, 0, 129, 29);
    // The grip: the background is where the toolbar is dragged.
    p.setPen(QColor(150, 164, 184));
    // y takes 8, 11, 14, 17 and 20: five rows of staggered dots, in two columns at the left edge
    // and three at the right.
    for (int y = 8; y <= 21; y += 3) {
        p.drawPoint(4, y);
        p.drawPoint(6, y + 1);
        p.drawPoint(119, y);
        p.drawPoint(121, y + 1);
        p.drawPoint(123, y);
    }
    return image;
}

QImage ButtonPictureList() {
    const std::function<void(QPainter&)> buttons[] = {
        DrawTables, DrawBackgrounds, DrawAnimations, DrawCapture, DrawMenu, DrawStatus, nullptr};
    // The list has 19 slots of 24 pixels. The seven entries fill slots 0 to 13, and the null entry
    // gives the plain face pair at 12 and 13; slots 14 to 18 stay transparent.
    QImage list = Blank(19 * 24, 24);
    QPainter p(&list);
    int index = 0;
    // index rises twice per entry, so entry i lands at 2i and 2i + 1; the array order fixes which
    // button is which.
    for (const auto& draw : buttons) {
        p.drawImage(24 * index++, 0, Button(draw, false));
        p.drawImage(24 * index++, 0, Button(draw, true));
    }
    return list;
}

QImage ProgramIcon(int size) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing is done in a 32-unit space: size 16 scales it by 0.5, size 48 by 1.5.
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, Accent.lighter(115));
    g.setColorAt(1, Ink);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7, 10, 18, 13));
    p.drawLine(QPointF(7, 10), QPointF(16, 17));
    p.drawLine(QPointF(25, 10), QPointF(16, 17));
    return image;
}

QImage NoPicture() {
    QImage image(180, 180, QImage::Format_RGB32);
    image.fill(QColor(240, 242, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(180, 186, 194), 3));
    p.setBrush(QColor(226, 230, 236));
    p.drawRoundedRect(QRectF(30, 40, 120, 100), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 196, 204));
    p.drawEllipse(QPointF(112, 70), 12, 12);
    QPainterPath hills;
    hills.moveTo(36, 134);
    hills.lineTo(72, 84);
    hills.lineTo(98, 118);
    hills.lineTo(116, 98);
    hills.lineTo(144, 134);
    hills.closeSubpath();
    p.drawPath(hills);
    p.setPen(QPen(QColor(210, 90, 90), 6, Qt::SolidLine, Qt::RoundCap));
    // The red stroke runs from the lower left to the upper right across the whole frame.
    p.drawLine(QPointF(40, 150), QPointF(140, 30));
    return image;
}

void SaveJpeg(const QImage& image, const QString& fileName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image goes to RGB32 first; encoding happens in memory, so
    // the file store receives only finished bytes.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90))
        ThrowCannotCreate(fileName, QStringLiteral("No JPEG writer is available."));
    SaveStreamToFile(bytes, fileName);
}
