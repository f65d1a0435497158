/*
 * Implements WindowSystem on an XCB connection of its own, made once by DesktopWindows unless a
 * substitute is set. Each query sends a request and waits for its reply; a missing reply becomes
 * 0, an empty string or an empty rectangle. Atoms are interned once in the constructor, and both
 * the pointer descent and the parent walk stop at the window carrying WM_STATE.
 */
#include "WindowSystem.h"
#include "x11/XcbShared.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

class X11Windows : public WindowSystem {
public:
    explicit X11Windows(xcb_connection_t* c) : c_(c) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        wmState_ = Atom("WM_STATE");
        role_ = Atom("WM_WINDOW_ROLE");
        netName_ = Atom("_NET_WM_NAME");
        utf8_ = Atom("UTF8_STRING");
        pid_ = Atom("_NET_WM_PID");
    }
    ~X11Windows() override { xcb_disconnect(c_); }

    WindowId WindowUnderPointer() override {
        // Querying the pointer on the root gives the root's child under it, which under a
        // reparenting window manager is the frame.
        const WindowId top = ChildUnderPointer(root_);
        if (!top)
            return 0;
        // Below the frame of a reparenting window manager: the first window carrying
        // WM_STATE on the way down; without one, the root's child is the client.
        for (WindowId w = top; w; w = ChildUnderPointer(w))
            if (HasProperty(w, wmState_))
                return w;
        return top;
    }

    WindowId Parent(WindowId window) override {
        // A client window ends the walk, so callers climbing with Parent stop there and never
        // reach the frame or the root.
        if (HasProperty(window, wmState_))
            return 0;
        auto tree = TakeReply(xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr));
        // A failed query, or a parent that is the root, also ends the walk with 0, which covers
        // clients without a window manager.
        if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
            return 0;
        return tree->parent;
    }

    bool Exists(WindowId window) override {
        return window && TakeReply(xcb_get_window_attributes_reply(
                             c_, xcb_get_window_attributes(c_, window), nullptr)) != nullptr;
    }

    QString ClassName(WindowId window) override {
        // WM_CLASS holds the instance name and the class name, each ending in a zero byte.
        const QByteArray value = Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        // "xterm\0XTerm\0" splits after the first zero byte into "XTerm\0", which is cut at its
        // own zero to "XTerm"; a value with no zero byte gives an empty name.
        const int split = value.indexOf('\0');
        if (split < 0)
            return QString();
        QByteArray cls = value.mid(split + 1);
        const int end = cls.indexOf('\0');
        if (end >= 0)
            cls.truncate(end);
        return QString::fromLatin1(cls.left(255));
    }

    QString Role(WindowId window) override {
        return QString::fromLatin1(Property(window, role_, XCB_ATOM_STRING));
    }

    QString Title(WindowId window) override {
        const QByteArray name = Property(window, netName_, utf8_);
        return name.isEmpty()
                   ? QString::fromLatin1(Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                   : QString::fromUtf8(name);
    }

    qint64 ProcessId(WindowId window) override {
        const QByteArray machine = Property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        // A window without WM_CLIENT_MACHINE counts as local; another machine's name gives 0,
        // since that pid means nothing here.
        if (!machine.isEmpty() && machine != QByteArray(host))
            return 0;
        const QByteArray pid = Property(window, pid_, XCB_ATOM_CARDINAL);
        // _NET_WM_PID is one 32-bit CARDINAL, so anything but four bytes is rejected; memcpy reads
        // it in host byte order.
        if (pid.size() != 4)
            return 0;
        std::uint32_t value = 0;
        std::memcpy(&value, pid.constData(), 4);
        return value;
    }

    QRect Geometry(WindowId window) override {
        auto g = TakeReply(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr));
        if (!g)
            return QRect();
        // Get-geometry gives x and y relative to the parent, so the origin is translated to root
        // coordinates instead.
        auto at = TakeReply(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr));
        if (!at)
            return QRect();
        return QRect(at->dst_x, at->dst_y, g->width, g->height);
    }

private:
    xcb_atom_t Atom(const char* name) { return InternAtom(c_, name); }

    WindowId ChildUnderPointer(WindowId window) {
        auto p = TakeReply(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, window), nullptr));
        return p && p->same_screen ? p->child : 0;
    }

    bool HasProperty(WindowId window, xcb_atom_t property) {
        auto reply = TakeReply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        return reply && reply->type != XCB_ATOM_NONE;
    }

    QByteArray Property(WindowId window, xcb_atom_t property, xcb_atom_t type) {
        auto reply = TakeReply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, property, type, 0, 1024), nullptr));
        if (!reply || reply->type != type)
            return QByteArray();
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t wmState_ = 0, role_ = 0, netName_ = 0, utf8_ = 0, pid_ = 0;
};

} // namespace

namespace {
WindowSystem* Substitute = nullptr;
}

void UseWindowSystem(WindowSystem* windows) {
    Substitute = windows;
}

WindowSystem* DesktopWindows() {
    if (Substitute)
        return Substitute;
    // Built once, on the first call without a substitute; a failed connection leaves it null for
    // the rest of the run, and the object is destroyed at exit, which closes the connection.
    static std::unique_ptr<WindowSystem> windows = []() -> std::unique_ptr<WindowSystem> {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        return std::make_unique<X11Windows>(c);
    }();
    return windows.get();
}

} // namespace platform
