// Region captures on a real X server: a known picture on the screen, the mouse and the
// keyboard driven through XTest. Also run with QT_SCALE_FACTOR=2.

#include "CaptureDriver.h"
#include "capture/uCatchScreenShow.h"

#include <QPainter>
#include <QScreen>
#include <QTest>

namespace {

// Every device pixel of the screen tells where it is.
QImage Pattern(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) << 4 | (y >> 8)));
    return image;
}

class PatternWindow : public QWidget {
public:
    explicit PatternWindow(QScreen* screen)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        const qreal ratio = screen->devicePixelRatio();
        // The pattern is built in device pixels and drawn with the screen's ratio, so each device
        // pixel on screen shows exactly one pattern pixel, even at QT_SCALE_FACTOR=2.
        pattern = Pattern((QSizeF(screen->geometry().size()) * ratio).toSize());
        shown_ = pattern;
        shown_.setDevicePixelRatio(ratio);
        setGeometry(screen->geometry());
    }
    QImage pattern;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), shown_);
    }

private:
    QImage shown_;
};

} // namespace

class TestCaptureX11 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PatternWindow> screen_;

private Q_SLOTS:
    void initTestCase() {
        // A frameless, always-on-top window covers the primary screen, so the capture freezes the
        // known pattern; the extra wait gives it time to paint.
        screen_ = std::make_unique<PatternWindow>(QGuiApplication::primaryScreen());
        screen_->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
        QTest::qWait(300);
    }
    void cleanupTestCase() { screen_.reset(); }

    void marksARegionWithAnyButton_data() {
        QTest::addColumn<unsigned>("firstButton");
        QTest::addColumn<unsigned>("secondButton");
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<QRect>("region");
        QTest::newRow("left, left")
            << 1u << 1u << QPoint(10, 20) << QPoint(110, 70) << QRect(10, 20, 100, 50);
        // Odd device pixels sit between logical pixels when the screen is scaled.
        QTest::newRow("middle, right, backwards")
            << 2u << 3u << QPoint(111, 71) << QPoint(11, 21) << QRect(11, 21, 100, 50);
    }
    void marksARegionWithAnyButton() {
        QFETCH(unsigned, firstButton);
        QFETCH(unsigned, secondButton);
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(QRect, region);
        std::optional<QImage> picture;
        {
            // The driver waits for the capture window, then moves, presses at one corner, wanders
            // off and presses at the other. CaptureScreenRegion runs here on the main thread until
            // the second press ends it. The block closes so the destructor joins the player before
            // the checks.
            CaptureDriver driver({{InputStep::Move, 300, 200},
                                  {InputStep::Press, first.x(), first.y(), firstButton},
                                  {InputStep::Move, 200, 150},
                                  {InputStep::Move, second.x() + 5, second.y() - 3},
                                  {InputStep::Press, second.x(), second.y(), secondButton}});
            picture = CaptureScreenRegion();
        }
        QVERIFY(picture);
        // The capture may carry a device pixel ratio; setting it to 1 compares raw device pixels
        // with the pattern.
        QImage pixels = picture->convertToFormat(QImage::Format_RGB32);
        pixels.setDevicePixelRatio(1);
        QCOMPARE(pixels.size(), QSize(100, 50));
        // Checking the first pixel before the whole image gives a readable failure when the region
        // is offset.
        QCOMPARE(QColor(pixels.pixel(0, 0)), QColor(screen_->pattern.pixel(region.topLeft())));
        QCOMPARE(pixels, screen_->pattern.copy(region));
        QVERIFY(!CaptureWindowUp());
    }

    void escapeCancels() {
        // Starts non-empty so the test shows that Escape yields no picture rather than leaving the
        // value untouched.
        std::optional<QImage> picture = QImage(1, 1, QImage::Format_RGB32);
        {
            CaptureDriver driver({{InputStep::Move, 50, 50},
                                  {InputStep::Press, 60, 60, 1},
                                  {InputStep::Move, 90, 90},
                                  {InputStep::Escape}});
            picture = CaptureScreenRegion();
        }
        QVERIFY(!picture);
        // The capture window must be gone once the call returns.
        QVERIFY(!CaptureWindowUp());
    }
};

int main(int argc, char** argv) {
    // The test drives XTest, so the xcb platform is forced before the application starts.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestCaptureX11 test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_capturex11.moc"
