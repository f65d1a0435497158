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

// Whether the left mouse button is held now, read from the window system so that it is
// right even while the window manager holds the pointer for a move.
bool LeftButtonHeld();

// Where the pointer is on the root window, in device pixels, exact also when Qt scales the
// screen (its own positions are then rounded to logical pixels); nothing off X11.
std::optional<QPoint> PointerInDevicePixels();

} // namespace platform
