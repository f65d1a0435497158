#pragma once

#include "RegionCapture.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>

// The capture window: the frozen primary screen, unscaled, in a frameless topmost window
// over the whole screen, where the user marks a region with two presses. Esc cancels.
class TCatchScreenShowForm : public QWidget {
    Q_OBJECT
public:
    TCatchScreenShowForm();

    // Waits for the freeze and the two presses (or Esc) with the other windows blocked.
    // The picture of the marked region, a null picture for a region without width or
    // height, nothing when cancelled or when the screen cannot be read.
    std::optional<QImage> Run();

    // Fires once, shortly after creation: freezes the screen.
    QTimer Timer1;
    void ChildTimerTimer();

    // The capture state; empty until the screen is frozen.
    const std::optional<RegionCapture>& State() const { return capture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Image1MouseMove(QPoint at);
    void Image1MouseDown(QPoint at);
    QPoint DevicePoint(QPointF logical) const;
    void Repaint(const QList<QRect>& changed);
    void Finish();

    std::optional<RegionCapture> capture_;
    qreal ratio_ = 1;
    bool grabbed_ = false;
    QEventLoop loop_;
};

// Freezes the primary screen and lets the user mark a region on it; see
// TCatchScreenShowForm::Run for what it gives.
std::optional<QImage> CaptureScreenRegion();
