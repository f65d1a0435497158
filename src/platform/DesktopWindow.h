#pragma once

#include <QPoint>
#include <optional>

class QWidget;
struct xcb_connection_t;

namespace platform {

// Qt's own connection to the X server; none on the offscreen platform or off X11.
xcb_connection_t* X11Connection();

// Asks the window manager to keep the window out of the taskbar and pager. The window
// must have been created (winId) and not yet shown. Does nothing off X11.
void KeepOffTaskbar(QWidget* window);

// Asks the window manager to show the window on every workspace, as floating tool windows
// are. The window must have been created (winId) and not yet shown.
void KeepOnAllWorkspaces(QWidget* window);

// Hands the window to the window manager's mouse-driven move, started from `pressedAt`
// (global), where the button went down: the pointer's way since then moves the window
// too. False when no window manager offers such a move.
bool StartWindowManagerMove(QWidget* window, QPoint pressedAt);

// The window's top-left on the root window as the X server has it now, which may be ahead
// of what Qt has heard (a move by the window manager that just ended); nullopt off X11.
std::optional<QPoint> ServerPosition(QWidget* window);

// Whether the left mouse button is held now, read from the window system so that it is
// right even while the window manager holds the pointer for a move.
bool LeftButtonHeld();

// Where the pointer is on the root window, in device pixels, exact also when Qt scales the
// screen (its own positions are then rounded to logical pixels); nothing off X11.
std::optional<QPoint> PointerInDevicePixels();

} // namespace platform
