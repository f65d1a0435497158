#include "uCatchScreenShow.h"

#include "ScreenCopy.h"
#include "platform/DesktopWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>

TCatchScreenShowForm::TCatchScreenShowForm()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("CatchScreenShowForm"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Made now, shown only after the copy: the freeze then costs no window creation.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    winId();
    // A short pause lets the window that started the capture finish drawing before the copy.
    Timer1.setInterval(100);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TCatchScreenShowForm::ChildTimerTimer);
    Timer1.start();
}

std::optional<QImage> TCatchScreenShowForm::Run() {
    if (!Timer1.isActive() && !capture_)
        Timer1.start();
    loop_.exec();
    if (!capture_ || !capture_->Done())
        return std::nullopt;
    return capture_->Picture();
}

void TCatchScreenShowForm::ChildTimerTimer() {
    Timer1.stop();
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage frozen = screen ? CopyScreen(screen) : QImage();
    if (frozen.isNull()) {
        Finish();
        return;
    }
    ratio_ = frozen.devicePixelRatio();
    capture_.emplace(std::move(frozen));
    // Shown only now: the copy never holds this window.
    setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
    Repaint(capture_->Begin(DevicePoint(mapFromGlobal(QCursor::pos(screen)))));
}

QPoint TCatchScreenShowForm::DevicePoint(QPointF logical) const {
    if (ratio_ != 1) {
        // Qt rounds positions to logical pixels; the window system knows the device pixel.
        // The screen's top-left corner is the same point in both.
        if (const std::optional<QPoint> root = platform::PointerInDevicePixels())
            return *root - geometry().topLeft();
    }
    return QPoint(qFloor(logical.x() * ratio_), qFloor(logical.y() * ratio_));
}

void TCatchScreenShowForm::Repaint(const QList<QRect>& changed) {
    QRegion region;
    for (const QRect& r : changed)
        region += QRectF(r.x() / ratio_, r.y() / ratio_, r.width() / ratio_, r.height() / ratio_)
                      .toAlignedRect();
    update(region);
}

void TCatchScreenShowForm::paintEvent(QPaintEvent* event) {
    if (!capture_)
        return;
    if (!grabbed_) {
        // Once the window is viewable, every key and press comes here, whatever is on top.
        grabbed_ = true;
        QTimer::singleShot(0, this, [this] {
            grabKeyboard();
            grabMouse();
        });
    }
    QPainter painter(this);
    const QImage& frozen = capture_->Frozen();
    for (const QRect& r : event->region()) {
        const QRectF source(r.x() * ratio_, r.y() * ratio_, r.width() * ratio_,
                            r.height() * ratio_);
        painter.drawImage(QRectF(r), frozen, source);
    }
}

void TCatchScreenShowForm::mouseMoveEvent(QMouseEvent* event) {
    Image1MouseMove(DevicePoint(event->position()));
}

void TCatchScreenShowForm::mousePressEvent(QMouseEvent* event) {
    Image1MouseDown(DevicePoint(event->position()));
}

void TCatchScreenShowForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        capture_.reset();
        Finish();
    }
}

void TCatchScreenShowForm::Image1MouseMove(QPoint at) {
    if (capture_)
        Repaint(capture_->MouseMove(at));
}

void TCatchScreenShowForm::Image1MouseDown(QPoint at) {
    if (!capture_)
        return;
    Repaint(capture_->MouseDown(at));
    if (capture_->Done())
        Finish();
}

void TCatchScreenShowForm::Finish() {
    releaseKeyboard();
    releaseMouse();
    hide();
    loop_.quit();
}

std::optional<QImage> CaptureScreenRegion() {
    TCatchScreenShowForm form;
    return form.Run();
}
