#pragma once

class QWidget;

namespace platform {

// Asks the window manager to keep the window out of the taskbar and pager. The window
// must have been created (winId) and not yet shown. Does nothing off X11.
void KeepOffTaskbar(QWidget* window);

// Whether the left mouse button is held now, read from the window system so that it is
// right even while the window manager holds the pointer for a move.
bool LeftButtonHeld();

} // namespace platform
