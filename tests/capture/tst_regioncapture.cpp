// The region capture's mouse protocol, marks and layout on pictures in memory.

#include "capture/CaptureFile.h"
#include "capture/PreviewLayout.h"
#include "capture/RegionCapture.h"
#include "capture/RegionMarks.h"
#include "store/AppError.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every pixel tells where it is, so a shifted, mirrored or scaled copy shows.
QImage Screen(int width = 320, int height = 200) {
    // Red holds the low byte of x, green the low byte of y, and blue the high bits of both. For
    // example, (300, 10) gives red 44, green 10 and blue 16, so no two pixels share a colour while
    // both sides stay under 4096.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) << 4 | (y >> 8)));
    return image;
}

// Compares pixel by pixel over the size of a, so b must be at least as large.
int ChangedPixels(const QImage& a, const QImage& b) {
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// True when every changed pixel lies in one of the rectangles.
bool WithinRects(const QImage& a, const QImage& b, const QList<QRect>& rects) {
    // Stops at the first changed pixel outside all the rectangles; an empty list passes only if
    // nothing changed.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) &&
                std::none_of(rects.begin(), rects.end(),
                             [&](const QRect& r) { return r.contains(x, y); }))
                return false;
    return true;
}

} // namespace

class TestRegionCapture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The region is the rectangle spanned by the two presses, whichever corner comes first, with
    // the second press's column and row left out. For example, (110, 20) then (10, 70) gives 100 x
    // 50 at (10, 20). No width or no height gives a null rectangle.
    void deliversExactlyTheMarkedPixels_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<QRect>("region");
        QTest::newRow("upper left to lower right")
            << QPoint(10, 20) << QPoint(110, 70) << QRect(10, 20, 100, 50);
        QTest::newRow("lower right to upper left")
            << QPoint(110, 70) << QPoint(10, 20) << QRect(10, 20, 100, 50);
        QTest::newRow("upper right to lower left")
            << QPoint(110, 20) << QPoint(10, 70) << QRect(10, 20, 100, 50);
        QTest::newRow("one pixel") << QPoint(5, 5) << QPoint(6, 6) << QRect(5, 5, 1, 1);
        // Pressing at (319, 199) leaves out the last column and row, so the picture is 319 x 199.
        QTest::newRow("to the last pixel")
            << QPoint(0, 0) << QPoint(319, 199) << QRect(0, 0, 319, 199);
        QTest::newRow("same point") << QPoint(40, 40) << QPoint(40, 40) << QRect();
        QTest::newRow("no width") << QPoint(40, 10) << QPoint(40, 90) << QRect();
        QTest::newRow("no height") << QPoint(10, 40) << QPoint(90, 40) << QRect();
    }
    void deliversExactlyTheMarkedPixels() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(QRect, region);
        const QImage screen = Screen();
        RegionCapture capture(screen);
        // Begin takes the pointer's position and draws the crosshair into the frozen copy of the
        // screen.
        capture.Begin(QPoint(200, 150));
        QVERIFY(capture.Frozen() != screen); // the crosshair is on the image
        // The crosshair and the band wander across the region's edges before each press.
        for (QPoint at : {QPoint(0, 0), QPoint(60, 45), first})
            capture.MouseMove(at);
        capture.MouseDown(first);
        QVERIFY(capture.Dragging);
        for (QPoint at : {QPoint(300, 190), QPoint(60, 45), QPoint(1, 199), second})
            capture.MouseMove(at);
        // One press only starts the drag; the capture ends with the second press.
        QVERIFY(!capture.Done());
        capture.MouseDown(second);

        QVERIFY(capture.Done());
        QVERIFY(!capture.Dragging && !capture.CrosshairOn);
        if (region.isNull()) {
            QVERIFY(capture.Picture().isNull());
        } else {
            QCOMPARE(capture.Picture().size(), region.size());
            QCOMPARE(capture.Picture(), screen.copy(region));
        }
        // The crosshair and the band are both taken off again, so the frozen copy equals the
        // original screen.
        QCOMPARE(capture.Frozen(), screen); // no mark is left anywhere
        // Events after the capture change nothing.
        QVERIFY(capture.MouseMove(QPoint(3, 3)).isEmpty());
        QVERIFY(capture.MouseDown(QPoint(3, 3)).isEmpty());
    }

    void theSecondPressMayComeWithoutAMove() {
        const QImage screen = Screen();
        RegionCapture capture(screen);
        // A pointer outside the image draws no crosshair, as the "no crosshair" row also shows
        // with 0 pixels.
        capture.Begin(QPoint(-1, -1));
        capture.MouseDown(QPoint(30, 30));
        capture.MouseDown(QPoint(50, 60));
        // (30, 30) to (50, 60) gives 20 x 30, even though the band was never drawn in between.
        QCOMPARE(capture.Picture(), screen.copy(30, 30, 20, 30));
        QCOMPARE(capture.Frozen(), screen);
    }

    void marksInvertTheirPixelsOnce_data() {
        QTest::addColumn<bool>("band");
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("c");
        QTest::addColumn<int>("pixels");
        // Crosshair: a full column and a full row of the 320 x 200 image, sharing one pixel.
        QTest::newRow("crosshair") << false << QPoint(17, 33) << QPoint() << 320 + 200 - 1;
        QTest::newRow("crosshair in the corner") << false << QPoint(0, 0) << QPoint() << 519;
        QTest::newRow("crosshair on the last pixel")
            << false << QPoint(319, 199) << QPoint() << 519;
        QTest::newRow("no crosshair") << false << QPoint(-1, -1) << QPoint() << 0;
        // Band: the outline of the pixels a press there would deliver.
        QTest::newRow("band") << true << QPoint(10, 20) << QPoint(110, 70) << 2 * 100 + 2 * 48;
        QTest::newRow("band drawn backwards") << true << QPoint(110, 70) << QPoint(10, 20) << 296;
        QTest::newRow("band one pixel high") << true << QPoint(10, 20) << QPoint(110, 21) << 100;
        QTest::newRow("band one pixel wide") << true << QPoint(10, 20) << QPoint(11, 70) << 50;
        QTest::newRow("band two by two") << true << QPoint(10, 20) << QPoint(12, 22) << 4;
        // Ten to ten is no width, so no outline is drawn, just as such a press would deliver no
        // picture.
        QTest::newRow("band of nothing") << true << QPoint(10, 20) << QPoint(10, 70) << 0;
        // The far corner (320, 200) lies one past the image, and the outline then runs along all
        // four edges: 640 + 396 = 1036.
        QTest::newRow("band over the whole image")
            << true << QPoint(0, 0) << QPoint(320, 200) << 2 * 320 + 2 * 198;
    }
    void marksInvertTheirPixelsOnce() {
        QFETCH(bool, band);
        QFETCH(QPoint, a);
        QFETCH(QPoint, c);
        QFETCH(int, pixels);
        const QImage screen = Screen();
        QImage image = screen;
        const auto draw = [&] {
            return band ? InvertBand(image, a, c) : InvertCrosshair(image, a);
        };
        const QList<QRect> changed = draw();
        QCOMPARE(ChangedPixels(screen, image), pixels);
        QVERIFY(WithinRects(screen, image, changed));
        // Every pixel inside the reported rectangles must be inverted, so the rectangles do not
        // overlap, since an overlap would invert a pixel twice, and they hold no untouched pixel.
        for (const QRect& r : changed)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    QCOMPARE(image.pixel(x, y), screen.pixel(x, y) ^ 0x00ffffffu);
        // Inverting the colour bits a second time restores them, so drawing the same mark again
        // erases it.
        draw();
        QCOMPARE(image, screen);
    }

    void aBandMovesAtTheCostOfItsOutline() {
        // Only the two outlines are repainted, whatever the size of the screen.
        RegionCapture capture(Screen(1000, 800));
        // The press at the pointer's own position starts the band there.
        capture.Begin(QPoint(100, 100));
        capture.MouseDown(QPoint(100, 100));
        capture.MouseMove(QPoint(600, 500));
        // The move erases the 500 x 400 outline and draws the 501 x 401 one.
        const QList<QRect> changed = capture.MouseMove(QPoint(601, 501));
        int area = 0;
        for (const QRect& r : changed)
            area += r.width() * r.height();
        // The outlines are 1796 and 1800 pixels, 3596 together, so the move reports no crosshair
        // and no inner pixels, even on an 800 000-pixel screen.
        QCOMPARE(area, (2 * 500 + 2 * 398) + (2 * 501 + 2 * 399));
    }

    void previewLayout_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("panelLeft");
        QTest::addColumn<QSize>("dialog");
        QTest::addColumn<QRect>("panel");
        QTest::addColumn<int>("groupBoxLeft");
        // The panel is the picture plus 4, with the picture at (2, 2) inside it, and the dialog is
        // 100 higher than the panel. The panel is centred with the odd pixel dropped: (350 - 14) /
        // 2 = 168.
        QTest::newRow("10 x 10") << QSize(10, 10) << 16 << QSize(350, 114) << QRect(168, 40, 14, 14)
                                 << 14;
        QTest::newRow("600 x 300")
            << QSize(600, 300) << 16 << QSize(670, 404) << QRect(33, 40, 604, 304) << 174;
        QTest::newRow("just narrow enough")
            << QSize(290, 1) << 16 << QSize(350, 105) << QRect(28, 40, 294, 5) << 14;
        // Wide rows make the dialog the panel width plus panelLeft plus 50: 295 + 16 + 50 = 361,
        // with the panel at (361 - 295) / 2 = 33. Below 291 the dialog stays 350 wide.
        QTest::newRow("just too wide")
            << QSize(291, 1) << 16 << QSize(361, 105) << QRect(33, 40, 295, 5) << 20;
        // The previous showing's centring stays in the width rule.
        QTest::newRow("after a small one")
            << QSize(600, 300) << 168 << QSize(822, 404) << QRect(109, 40, 604, 304) << 250;
        QTest::newRow("odd remainder dropped")
            << QSize(11, 11) << 16 << QSize(350, 115) << QRect(167, 40, 15, 15) << 14;
    }
    void previewLayout() {
        QFETCH(QSize, picture);
        QFETCH(int, panelLeft);
        const PreviewLayout layout = LayoutPreview(picture, panelLeft);
        QTEST(layout.dialog, "dialog");
        QTEST(layout.panel, "panel");
        QTEST(layout.groupBoxLeft, "groupBoxLeft");
        QCOMPARE(layout.picture, QPoint(2, 2));
    }

    void savesTheJpegQtWritesAtQuality90() {
        QTemporaryDir dir;
        const QImage picture = Screen(200, 120);
        const QString path = dir.filePath(QStringLiteral("1.jpg"));
        // The written bytes must equal what QImageWriter makes with quality 90, so the file is
        // checked byte for byte, not just decoded.
        SaveCaptureJpeg(picture, path);

        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        QVERIFY(writer.write(picture));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, expected);
        // Baseline (SOF0), 8 bits, 120 x 200, three colour components.
        const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
        QVERIFY(sof > 0);
        QVERIFY(!bytes.contains(QByteArray("\xff\xc2", 2)));
        // Four bytes on from the marker skip the marker itself and its two-byte length field.
        QCOMPARE(bytes.mid(sof + 4, 6), QByteArray("\x08\x00\x78\x00\xc8\x03", 6));

        // Replaced whole by the next capture.
        SaveCaptureJpeg(Screen(30, 40), path);
        QCOMPARE(QImageReader(path).size(), QSize(30, 40));
    }

    void aJpegThatCannotBeWrittenIsAnError_data() {
        QTest::addColumn<bool>("emptyPicture");
        QTest::addColumn<QString>("file");
        QTest::newRow("folder missing") << false << QStringLiteral("missing/1.jpg");
        QTest::newRow("empty picture") << true << QStringLiteral("1.jpg");
    }
    void aJpegThatCannotBeWrittenIsAnError() {
        QFETCH(bool, emptyPicture);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QString message;
        try {
            // If nothing is thrown, the message stays empty and the prefix check below fails.
            SaveCaptureJpeg(emptyPicture ? QImage() : Screen(10, 10), path);
        } catch (const AppError& error) {
            message = error.Message();
        }
        // A missing folder and an empty picture give the same message, naming the full path.
        QVERIFY2(message.startsWith(QStringLiteral("Cannot create file \"") + path + "\"."),
                 qPrintable(message));
        // A failed save leaves no file behind, not even a partial one.
        QVERIFY(!QFile::exists(path));
    }
};

// No GUI application is needed, since the tests work on QImage objects in memory and files.
QTEST_GUILESS_MAIN(TestRegionCapture)
#include "tst_regioncapture.moc"
