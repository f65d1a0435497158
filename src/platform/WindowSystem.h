#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

namespace platform {

using WindowId = std::uint32_t;

// The desktop's windows as the compose-editor tracking sees them. A client window is the
// one an application created and the window manager manages (it carries WM_STATE; without
// a window manager it is the root's child); windows inside it are its descendants.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The client window under the pointer (not the window manager's frame around it), or
    // the deepest window reached when none carries WM_STATE; 0 over the bare root.
    virtual WindowId WindowUnderPointer() = 0;
    // The window's parent on the way up to its client window; 0 for a client window.
    virtual WindowId Parent(WindowId window) = 0;
    virtual bool Exists(WindowId window) = 0;
    // The class half of WM_CLASS (at most 255 characters); empty when the window is gone.
    virtual QString ClassName(WindowId window) = 0;
    // WM_WINDOW_ROLE ("browser", "pop-up" for a browser's windows).
    virtual QString Role(WindowId window) = 0;
    virtual QString Title(WindowId window) = 0;
    // _NET_WM_PID when the window's client runs on this machine, else 0.
    virtual qint64 ProcessId(WindowId window) = 0;
    // Position on the root window and size, in device pixels; empty when gone.
    virtual QRect Geometry(WindowId window) = 0;
};

// The X server's windows, through a connection of its own; null without a display. Tests
// put a fake in its place with UseWindowSystem (null goes back to the X server's).
WindowSystem* DesktopWindows();
void UseWindowSystem(WindowSystem* windows);

} // namespace platform
