/*
 * A frameless, always-on-top tool-tip window showing one line of bold text. ActivateHint stores
 * the text as the window title, places it with HintPlacement against the whole virtual desktop and
 * shows it without taking focus. paintEvent draws the border, a grey box and the title, and
 * ReleaseHandle only hides the window, so it is reused.
 */
#include "GraphicHintWindow.h"

#include "ToolbarGeometry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

TGraphicHintWindow::TGraphicHintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont hintFont = QToolTip::font();
    hintFont.setFamily(QStringLiteral("Arial"));
    hintFont.setBold(true);
    setFont(hintFont);
}

void TGraphicHintWindow::ActivateHint(const QRect& rect, const QString& text) {
    setWindowTitle(text);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    setGeometry(HintPlacement(rect, desktop));
    show();
    raise();
    update();
}

void TGraphicHintWindow::ReleaseHandle() {
    hide();
}

void TGraphicHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The thin border; the client area lies inside it.
    painter.fillRect(rect(), QColor(255, 255, 255));
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // From here coordinates count from inside the one-pixel border.
    painter.translate(1, 1);
    const int bottom = height() - 2;

    // The box is as wide as the client height and 18 pixels high: a 22-pixel window gives bottom
    // 20 and a 21 by 18 box.
    const QRect box(0, 0, bottom + 1, 18);
    painter.fillRect(box, QColor(192, 192, 192));
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(box.adjusted(0, 0, -1, -1));

    painter.setPen(QColor(0, 0, 0));
    const QFontMetrics metrics(font());
    // Centres the text in the client height: with bottom 20 and a 14-pixel font, y is 3 and the
    // baseline is 3 plus the ascent.
    const int y = bottom / 2 - metrics.height() / 2;
    painter.drawText(QPoint(20, y + metrics.ascent()), windowTitle());
}
