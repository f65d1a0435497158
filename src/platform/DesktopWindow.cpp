#include "DesktopWindow.h"

#include "x11/XcbShared.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void KeepOffTaskbar(QWidget* window) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t states[] = {InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 InternAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // Qt merges its own states into what the unmapped window already carries.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, InternAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, 2, states);
    xcb_flush(c);
}

bool LeftButtonHeld() {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto reply =
        TakeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    return reply && (reply->mask & XCB_BUTTON_MASK_1);
}

std::optional<QPoint> PointerInDevicePixels() {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto reply =
        TakeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    if (!reply)
        return std::nullopt;
    return QPoint(reply->root_x, reply->root_y);
}

} // namespace platform
