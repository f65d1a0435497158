/*
 * Paints a picture button and forwards Qt mouse events as its signals, tracking a left press so
 * that a release can be told apart as a click.
 */
#include "ximage.h"

#include <QMouseEvent>
#include <QPainter>

tximage::tximage(QWidget* parent) : QWidget(parent) {
    // The button never takes the keyboard focus, leaving it with the window the user types in.
    setFocusPolicy(Qt::NoFocus);
}

void tximage::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void tximage::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void tximage::mousePressEvent(QMouseEvent* event) {
    pressedInside_ = event->button() == Qt::LeftButton;
    Q_EMIT OnMouseDown(this, event->button());
}

void tximage::mouseReleaseEvent(QMouseEvent* event) {
    Q_EMIT OnMouseUp(this, event->button());
    // A click is a left press and release on the same button.
    const bool click = pressedInside_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared at every release, so a later release without a new press emits no click.
    pressedInside_ = false;
    if (click)
        Q_EMIT OnClick(this);
}

void tximage::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    Q_EMIT OnMouseEnter(this);
}

void tximage::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Q_EMIT OnMouseLeave(this);
}
