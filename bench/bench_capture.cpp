// Screen capture on a real X server: the freeze (copy and window shown) against a raw
// QScreen::grabWindow(0), the program's shared-memory copy against that grab, one
// rubber-band move, and the capture's JPEG against Qt's writer called directly. Run once per screen
// size:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_capture
//   xvfb-run -a -s "-screen 0 3840x2160x24" build/bench/bench_capture
// The JPEG files go to TMPDIR; TMPDIR=/dev/shm matches a scratch folder in the runtime folder.

#include "capture/CaptureFile.h"
#include "capture/RegionCapture.h"
#include "capture/ScreenCopy.h"
#include "capture/uCatchScreenShow.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

QScreen* Screen() {
    return QGuiApplication::primaryScreen();
}

void ScreenLabel(benchmark::State& state) {
    const QSize size = Screen()->size() * Screen()->devicePixelRatio();
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()));
}

void BM_GrabWindow(benchmark::State& state) {
    for (auto _ : state) {
        QPixmap copy = Screen()->grabWindow(0);
        benchmark::DoNotOptimize(copy);
    }
    ScreenLabel(state);
}
BENCHMARK(BM_GrabWindow)->Unit(benchmark::kMillisecond);

// The program's copy: the root window through memory shared with the X server. Releasing
// the copy happens after the capture, when nobody waits, and is not counted.
void BM_CopyScreen(benchmark::State& state) {
    for (auto _ : state) {
        QImage copy = CopyScreen(Screen());
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        copy = QImage();
        state.ResumeTiming();
    }
    ScreenLabel(state);
}
BENCHMARK(BM_CopyScreen)->Unit(benchmark::kMillisecond);

// Waits until the capture window is on the screen with the frozen picture painted.
void WaitShown(TCatchScreenShowForm& form) {
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(&form, QEvent::UpdateRequest);
}

// The freeze: the copy, the full-screen window shown and its first paint. Closing the
// window is not counted.
void BM_Freeze(benchmark::State& state) {
    for (auto _ : state) {
        auto form = std::make_unique<TCatchScreenShowForm>();
        form->Timer1.stop();
        form->ChildTimerTimer();
        WaitShown(*form);
        state.PauseTiming();
        form->releaseKeyboard();
        form->releaseMouse();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    ScreenLabel(state);
}
BENCHMARK(BM_Freeze)->Unit(benchmark::kMillisecond);

void Send(QWidget& form, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, form.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &event);
}

// One mouse move with the band from a quarter to three quarters of the screen: both marks
// inverted and the changed rectangles repainted.
void BM_BandMove(benchmark::State& state) {
    TCatchScreenShowForm form;
    form.Timer1.stop();
    form.ChildTimerTimer();
    WaitShown(form);
    const QSizeF size = form.size();
    Send(form, QEvent::MouseButtonPress, QPointF(size.width() / 4, size.height() / 4));
    const QPointF far(size.width() * 3 / 4, size.height() * 3 / 4);
    int step = 0;
    for (auto _ : state) {
        Send(form, QEvent::MouseMove, far + QPointF(step % 2, step % 2));
        QCoreApplication::sendPostedEvents(&form, QEvent::UpdateRequest);
        ++step;
    }
    form.releaseKeyboard();
    form.releaseMouse();
    ScreenLabel(state);
}
BENCHMARK(BM_BandMove)->Unit(benchmark::kMicrosecond);

// The same move on the frozen image alone: the marks, no repaint.
void BM_BandMarks(benchmark::State& state) {
    RegionCapture capture(CopyScreen(Screen()));
    const QSize size = capture.Frozen().size();
    capture.Begin(QPoint(0, 0));
    capture.MouseDown(QPoint(size.width() / 4, size.height() / 4));
    const QPoint far(size.width() * 3 / 4, size.height() * 3 / 4);
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(capture.MouseMove(far + QPoint(step % 2, step % 2)));
        ++step;
    }
    ScreenLabel(state);
}
BENCHMARK(BM_BandMarks)->Unit(benchmark::kMicrosecond);

// A capture of 1920 x 1080 that looks like a screen: gradients, lines of text, panels.
QImage CaptureLike() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 230, 240));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(200, 120, 1200, 800), Qt::white);
    painter.setPen(Qt::black);
    for (int line = 0; line < 38; ++line)
        painter.drawText(220, 150 + line * 20,
                         QStringLiteral("Line %1 of a message with some words in it, "
                                        "written to look like a mail on the screen.")
                             .arg(line));
    return image;
}

void BM_SaveCaptureJpeg(benchmark::State& state) {
    const QImage picture = CaptureLike();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.jpg"));
    for (auto _ : state)
        SaveCaptureJpeg(picture, path);
}
BENCHMARK(BM_SaveCaptureJpeg)->Unit(benchmark::kMillisecond);

void BM_QtJpegWriterDirect(benchmark::State& state) {
    const QImage picture = CaptureLike();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.jpg"));
    for (auto _ : state) {
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        benchmark::DoNotOptimize(writer.write(picture));
    }
}
BENCHMARK(BM_QtJpegWriterDirect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
