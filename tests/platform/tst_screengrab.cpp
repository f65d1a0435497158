// Copies of the root window through shared memory on a real X server: each copy keeps its
// own pixels, also while another copy is alive or after memory was handed back.

#include "platform/ScreenGrab.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

// The colour of one pixel of the copy, or black for a null copy.
QColor At(const QImage& image, QPoint p) {
    return image.isNull() ? QColor(Qt::black) : QColor(image.pixel(p));
}

} // namespace

class TestScreenGrab : public QObject {
    Q_OBJECT
private:
    QWidget window_;
    QRect area_;

    void Show(QColor colour) {
        QPalette palette = window_.palette();
        palette.setColor(QPalette::Window, colour);
        window_.setPalette(palette);
        window_.repaint();
        QTest::qWait(150);
    }

private Q_SLOTS:
    void initTestCase() {
        window_.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window_.setAutoFillBackground(true);
        window_.setGeometry(0, 0, 200, 100);
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        area_ = QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
    }

    void eachCopyKeepsItsPixels() {
        const QPoint inside(100, 50);
        Show(Qt::red);
        QImage first = platform::GrabRootShared(area_);
        QCOMPARE(first.size(), area_.size());
        QCOMPARE(first.format(), QImage::Format_RGB32);
        QCOMPARE(At(first, inside), QColor(Qt::red));

        Show(Qt::blue);
        const QImage second = platform::GrabRootShared(area_); // while the first is alive
        QCOMPARE(At(second, inside), QColor(Qt::blue));
        QCOMPARE(At(first, inside), QColor(Qt::red));

        first = QImage(); // its memory is handed back and used again
        Show(Qt::green);
        const QImage third = platform::GrabRootShared(area_);
        QCOMPARE(At(third, inside), QColor(Qt::green));
        QCOMPARE(At(second, inside), QColor(Qt::blue));

        // A copy of another size while the kept memory is in use.
        const QImage part = platform::GrabRootShared(QRect(90, 40, 20, 20));
        QCOMPARE(part.size(), QSize(20, 20));
        QCOMPARE(At(part, QPoint(10, 10)), QColor(Qt::green));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestScreenGrab test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screengrab.moc"
