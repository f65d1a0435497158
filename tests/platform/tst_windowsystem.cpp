// The desktop's windows as an X server shows them, with a frame around a client window as a
// reparenting window manager makes it.

#include "platform/WindowSystem.h"
#include "x11/XcbShared.h"

#include <QTest>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Replaces a property with `count` items of `format` bits each, so the count is in items and not
// in bytes; WM_STATE below is two 32-bit items.
void Set(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, int format,
         const void* data, uint32_t count) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, static_cast<uint8_t>(format),
                        count, data);
}

} // namespace

// Makes windows and properties over its own xcb connection and checks what
// platform::DesktopWindows reports about them.
class TestWindowSystem : public QObject {
    Q_OBJECT
private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;

    // Makes an input-output window with the parent's depth and visual, no border and no
    // attributes, and maps it so that it can be under the pointer. The requests stay buffered
    // until a round trip.
    xcb_window_t Window(xcb_window_t parent, int x, int y, int w, int h) {
        const xcb_window_t id = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, parent, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c_, id);
        return id;
    }
    void PointerAt(int x, int y) {
        xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        // Waiting for a reply flushes every buffered request, from window creation and properties
        // to this warp, so the server has carried them out before the check that follows.
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); // a round trip
    }

private Q_SLOTS:
    void initTestCase() {
        c_ = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // A null window system fails here, before the cases dereference it.
        QVERIFY(platform::DesktopWindows());
    }
    void cleanupTestCase() { xcb_disconnect(c_); }

    void seesTheClientInsideItsFrame() {
        platform::WindowSystem& windows = *platform::DesktopWindows();
        const xcb_window_t frame = Window(root_, 100, 100, 300, 200);
        // The client sits 20 pixels below the top of the frame, which leaves a title bar. In root
        // coordinates it is at (100, 100 + 20) with a size of 300 × 180, which is what Geometry
        // must give.
        const xcb_window_t client = Window(frame, 0, 20, 300, 180);
        const xcb_window_t inner = Window(client, 10, 10, 50, 50);
        // WM_STATE is set on the client as a reparenting window manager sets it, with state 1 and
        // no icon window. Neither the frame nor the window without a manager gets it.
        const uint32_t state[] = {1, 0};
        const xcb_atom_t wmState = InternAtom(c_, "WM_STATE");
        Set(c_, client, wmState, wmState, 32, state, 2);
        // The instance and class strings are each NUL-terminated: "mail\0" is 5 bytes and
        // "Chromium\0" is 9, 14 in all. ClassName gives the second.
        Set(c_, client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, "mail\0Chromium\0", 14);
        Set(c_, client, InternAtom(c_, "WM_WINDOW_ROLE"), XCB_ATOM_STRING, 8, "browser", 7);
        // The en dash makes the UTF-8 byte count larger than the character count, and the byte
        // count is what is passed.
        const QByteArray title = QStringLiteral("Compose – Chromium").toUtf8();
        Set(c_, client, InternAtom(c_, "_NET_WM_NAME"), InternAtom(c_, "UTF8_STRING"), 8,
            title.constData(), static_cast<uint32_t>(title.size()));
        // Paired with WM_CLIENT_MACHINE set to this host, so that ProcessId reports this process.
        const uint32_t pid = static_cast<uint32_t>(::getpid());
        Set(c_, client, InternAtom(c_, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &pid, 1);
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        Set(c_, client, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, host,
            static_cast<uint32_t>(strlen(host)));

        // The root point (120, 140) is (20, 20) in the client and (10, 10) in the inner window;
        // the answer must be the client, not the innermost window.
        PointerAt(120, 140); // over the inner window
        QCOMPARE(windows.WindowUnderPointer(), client);
        // The root point (200, 105) is (100, 5) in the frame, above the client's top edge at 20.
        PointerAt(200, 105); // over the frame's title bar: no client below the pointer
        QCOMPARE(windows.WindowUnderPointer(), frame);
        QCOMPARE(windows.Parent(inner), client);
        // The client's X parent is the frame, yet Parent reports 0. The frame, a child of the
        // root, also gets 0.
        QCOMPARE(windows.Parent(client), 0u);
        QCOMPARE(windows.Parent(frame), 0u);
        QCOMPARE(windows.ClassName(client), QStringLiteral("Chromium"));
        QCOMPARE(windows.Role(client), QStringLiteral("browser"));
        QCOMPARE(windows.Title(client), QStringLiteral("Compose – Chromium"));
        QCOMPARE(windows.ProcessId(client), qint64(pid));
        QCOMPARE(windows.Geometry(client), QRect(100, 120, 300, 180));
        QVERIFY(windows.Exists(client));

        // Another machine's client has no process here.
        Set(c_, client, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, "elsewhere", 9);
        // A round trip, so the new machine name is in place before ProcessId reads it.
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        QCOMPARE(windows.ProcessId(client), 0);

        // Destroying the frame also destroys the client and the inner window, so every query on
        // the client must come back empty.
        xcb_destroy_window(c_, frame);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        QVERIFY(!windows.Exists(client));
        QVERIFY(windows.ClassName(client).isEmpty());
        QVERIFY(windows.Role(client).isEmpty());
        QVERIFY(windows.Geometry(client).isNull());
    }

    void withoutAWindowManagerTheRootsChildIsTheClient() {
        const xcb_window_t bare = Window(root_, 500, 500, 100, 100);
        Window(bare, 10, 10, 20, 20);
        // The point (515, 515) lies in the child of the bare window; with no WM_STATE anywhere,
        // the root's direct child is the answer.
        PointerAt(515, 515);
        QCOMPARE(platform::DesktopWindows()->WindowUnderPointer(), bare);
        xcb_destroy_window(c_, bare);
        PointerAt(1200, 1000); // the bare root
        QCOMPARE(platform::DesktopWindows()->WindowUnderPointer(), 0u);
    }
};

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
