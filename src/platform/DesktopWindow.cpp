/*
 * X11 helpers for the program's windows that use Qt's own xcb connection. They set window-manager
 * state properties, start a move driven by the window manager, and ask the server directly for the
 * window's position, the pointer and the button. Every function first gets the connection and
 * gives a neutral result when there is none (nothing, false, or Qt's own button state). Each
 * request that changes something is flushed at once, so the window manager sees it without waiting
 * for Qt's next flush.
 */
#include "DesktopWindow.h"

#include "x11/XcbShared.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

xcb_connection_t* X11Connection() {
    // The native interface is null when the application does not run on xcb.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void KeepOffTaskbar(QWidget* window) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Two atoms are appended to _NET_WM_STATE. Append mode keeps any states the window already
    // carries.
    const xcb_atom_t states[] = {InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 InternAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // Qt merges its own states into what the unmapped window already carries.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, InternAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, 2, states);
    xcb_flush(c);
}

void KeepOnAllWorkspaces(QWidget* window) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t sticky = InternAtom(c, "_NET_WM_STATE_STICKY");
    // In EWMH, 0xFFFFFFFF as _NET_WM_DESKTOP means every desktop. The sticky state is also
    // appended for window managers that go by the state rather than the desktop number.
    const uint32_t all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, InternAtom(c, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &all);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, InternAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, 1, &sticky);
    xcb_flush(c);
}

namespace {
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t feature) {
    // Reads the root window's _NET_SUPPORTED list, up to 4096 32-bit items (the length counts
    // 32-bit units, not bytes).
    const auto reply = TakeReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, InternAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes and the format is 32, so for example 12 bytes give 3 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}
} // namespace

bool StartWindowManagerMove(QWidget* window, QPoint pressedAt) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return false;
    // The root of the connection's first screen.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t moveResize = InternAtom(c, "_NET_WM_MOVERESIZE");
    if (!Supported(c, root, moveResize))
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = moveResize;
    // The root coordinates where the button went down; the window manager measures the pointer's
    // way from there.
    event.data.data32[0] = static_cast<uint32_t>(pressedAt.x());
    event.data.data32[1] = static_cast<uint32_t>(pressedAt.y());
    event.data.data32[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    event.data.data32[3] = 1; // the left button
    event.data.data32[4] = 1; // asked by an application
    // The pointer is ours while the button is down: the window manager needs it.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    // Sent to the root with the substructure masks, so that the window manager, which selects
    // those, receives the client message.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

std::optional<QPoint> ServerPosition(QWidget* window) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Translating the window's own (0, 0) into root coordinates gives its top-left as the server
    // has it now.
    const auto reply = TakeReply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, screen->root, 0, 0), nullptr));
    if (!reply)
        return std::nullopt;
    return QPoint(reply->dst_x, reply->dst_y);
}

bool LeftButtonHeld() {
    xcb_connection_t* c = X11Connection();
    // Without X11 this falls back to Qt's own view of the buttons.
    if (!c)
        return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto reply =
        TakeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    // Button 1 is the left button; its bit in the pointer state is set while it is held.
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
    // The X server does no scaling, so root_x and root_y are device pixels.
    return QPoint(reply->root_x, reply->root_y);
}

} // namespace platform
