#pragma once

#include <QPixmap>
#include <QWidget>

// A picture button: a picture in a rectangle with click, mouse-down and mouse-up events,
// plus mouse enter and leave. No standard tooltip: the toolbar shows its own hint.
class tximage : public QWidget {
    Q_OBJECT
public:
    explicit tximage(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return picture_; }
    QString Hint;

Q_SIGNALS:
    void OnClick(tximage* sender);
    void OnMouseDown(tximage* sender, Qt::MouseButton button);
    void OnMouseUp(tximage* sender, Qt::MouseButton button);
    void OnMouseEnter(tximage* sender);
    void OnMouseLeave(tximage* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap picture_;
    bool pressedInside_ = false;
};
