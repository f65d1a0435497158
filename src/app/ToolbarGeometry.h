#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <utility>

// The toolbar's fixed layout and the rules that place it, its frame and its hint.

inline constexpr int ToolbarButtonCount = 7;
inline constexpr int ImageListCount = 19;
inline constexpr int ImageListSize = 24;

struct ToolbarButton {
    const char* name;
    const char* hint; // nullptr: no hint at all
    bool handCursor;
    int width;
    int height;
    int chainedAfter; // -1: placed at (10, 3)
    bool visible;
};

// image0 .. image6, in creation order.
extern const std::array<ToolbarButton, ToolbarButtonCount> ToolbarButtons;

// Left/top of every button: a chained button starts one pixel right of the previous one.
std::array<QPoint, ToolbarButtonCount> ToolbarButtonPositions();

// The saved position pulled onto the primary screen, no margin.
QPoint CreationClamp(QPoint saved, QSize toolbar, QSize screen);
// A dropped toolbar pulled onto the desktop, 2 pixels off the right and bottom edges.
QPoint DragClamp(QPoint dropped, QSize toolbar, QSize desktop);

// The position written at exit: the toolbar's own when enough of it shows on the desktop to
// grab it again, else where the drag clamp would put it.
QPoint ReachablePosition(QPoint at, QSize toolbar, QSize desktop);

// The two frame labels around a button at `button`: Label1 then Label2.
enum class FrameState { Hover, Pressed, Rest };
std::pair<QRect, QRect> FrameRects(FrameState state, QPoint button);

// The hint's rectangle under the toolbar, aligned with the button, 8 pixels a character.
QRect HintRect(int buttonLeft, const QRect& toolbar, const QString& hint);
// Where ActivateHint shows a rectangle: pulled up and left onto the desktop.
QRect HintPlacement(const QRect& rect, const QRect& desktop);
