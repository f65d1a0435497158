#include "ToolbarGeometry.h"

const std::array<ToolbarButton, ToolbarButtonCount> ToolbarButtons = {{
    {"image0", "Email tables", true, 24, 24, -1, true},
    {"image1", "Email backgrounds", true, 24, 24, 0, false},
    {"image2", "Email animations", true, 24, 24, 0, true},
    {"image3", "Capture screen to email", true, 24, 24, 2, true},
    {"image4", "Stelvaro 2.01", true, 24, 24, 3, true},
    {"image5", "No email client activate", false, 20, 20, 4, false},
    {"image6", nullptr, false, 24, 24, 5, false},
}};

std::array<QPoint, ToolbarButtonCount> ToolbarButtonPositions() {
    std::array<QPoint, ToolbarButtonCount> at{};
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        const int prev = ToolbarButtons[i].chainedAfter;
        at[i] = prev < 0 ? QPoint(10, 3)
                         : QPoint(at[prev].x() + ToolbarButtons[prev].width + 1, at[prev].y());
    }
    return at;
}

QPoint CreationClamp(QPoint saved, QSize toolbar, QSize screen) {
    int x = qMax(saved.x(), 0);
    int y = qMax(saved.y(), 0);
    if (x > screen.width() - toolbar.width())
        x = screen.width() - toolbar.width();
    if (y > screen.height() - toolbar.height())
        y = screen.height() - toolbar.height();
    return {x, y};
}

QPoint DragClamp(QPoint dropped, QSize toolbar, QSize desktop) {
    int left = dropped.x();
    int top = qMax(dropped.y(), 0);
    left = qMax(left, 0);
    if (left > desktop.width() - toolbar.width() - 2)
        left = desktop.width() - toolbar.width() - 2;
    if (top + toolbar.height() > desktop.height() - 2)
        top = desktop.height() - toolbar.height() - 2;
    return {left, top};
}

QPoint ReachablePosition(QPoint at, QSize toolbar, QSize desktop) {
    const QRect shown = QRect(at, toolbar).intersected(QRect(QPoint(0, 0), desktop));
    if (shown.width() >= 20 && shown.height() >= 10)
        return at;
    return DragClamp(at, toolbar, desktop);
}

std::pair<QRect, QRect> FrameRects(FrameState state, QPoint button) {
    const int l = button.x();
    const int t = button.y();
    switch (state) {
    case FrameState::Hover:
        return {QRect(l, t, 25, 25), QRect(l - 1, t - 1, 25, 25)};
    case FrameState::Pressed:
        return {QRect(l - 1, t - 1, 25, 25), QRect(l + 1, t + 1, 25, 25)};
    case FrameState::Rest:
        break;
    }
    return {QRect(l + 1, t + 1, 20, 20), QRect(l + 1, t + 1, 20, 20)};
}

QRect HintRect(int buttonLeft, const QRect& toolbar, const QString& hint) {
    const int left = buttonLeft + toolbar.left();
    const int top = toolbar.top() + toolbar.height();
    const auto width = static_cast<int>(8 * hint.size());
    return {left, top, width, 24};
}

QRect HintPlacement(const QRect& rect, const QRect& desktop) {
    QRect r = rect;
    if (r.top() + r.height() > desktop.height())
        r.moveTop(desktop.height() - r.height());
    if (r.left() + r.width() > desktop.width())
        r.moveLeft(desktop.width() - r.width());
    if (r.left() < desktop.left())
        r.moveLeft(desktop.left());
    return r;
}
