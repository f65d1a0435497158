// The hook library: its own X connection and thread watch raw pointer motion on the root
// window (XInput 2.2, which also reports motion while another client holds a grab) and
// tell the toolbar, coalesced to what tracking needs.

#include "x11/XcbShared.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// At most one notice per interval; the last movement is always delivered.
constexpr milliseconds NoticeInterval{30};
// A pointer warped by a program makes no motion events: a slow look catches it, for a
// while after the pointer last moved. A resting pointer costs no wake-up at all.
constexpr milliseconds SafetyPoll{250};
constexpr milliseconds SafetyPeriod{3000};

struct PointerState {
    int16_t x = 0;
    int16_t y = 0;
    xcb_window_t child = 0;
    bool operator==(const PointerState& o) const {
        return x == o.x && y == o.y && child == o.child;
    }
};

struct Watch {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_window_t target = 0;
    xcb_atom_t noticeAtom = 0;
    int stopFd = -1;
    std::thread thread;
    PointerState last; // where the pointer was when last told (or at install)
};

std::mutex installLock;
Watch* current = nullptr;

bool SelectRawMotion(xcb_connection_t* c, xcb_window_t root) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present)
        return false;
    const auto version = TakeReply(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    const bool ok = version && (version->major_version > 2 ||
                                (version->major_version == 2 && version->minor_version >= 2));
    if (!ok)
        return false;
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    return !TakeReply(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head)));
}

PointerState QueryPointer(const Watch& w) {
    PointerState state;
    const auto reply = TakeReply(
        xcb_query_pointer_reply(w.connection, xcb_query_pointer(w.connection, w.root), nullptr));
    if (reply)
        state = {reply->root_x, reply->root_y, reply->child};
    return state;
}

// False when the target window is gone.
bool SendNotice(const Watch& w) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w.target;
    event.type = w.noticeAtom;
    event.data.data32[0] = HookNotice;
    return !TakeReply(xcb_request_check(
        w.connection, xcb_send_event_checked(w.connection, 0, w.target, XCB_EVENT_MASK_NO_EVENT,
                                             reinterpret_cast<const char*>(&event))));
}

void Run(Watch* w) {
    pollfd fds[2] = {{xcb_get_file_descriptor(w->connection), POLLIN, 0}, {w->stopFd, POLLIN, 0}};
    Clock::time_point lastNotice = Clock::now() - NoticeInterval;
    Clock::time_point lastLook = Clock::now();
    Clock::time_point lastMotion = Clock::now();
    bool pending = false;

    for (;;) {
        // Replies read by the last request may have brought motion along: poll() cannot
        // see what xcb already holds.
        while (TakeReply(xcb_poll_for_queued_event(w->connection))) {
            pending = true;
            lastMotion = Clock::now();
        }
        const Clock::time_point now = Clock::now();
        int timeout = -1;
        if (pending || now - lastMotion < SafetyPeriod) {
            const Clock::time_point due =
                pending ? lastNotice + NoticeInterval : lastLook + SafetyPoll;
            const auto wait = std::chrono::duration_cast<milliseconds>(due - now).count();
            timeout = wait > 0 ? static_cast<int>(wait) : 0;
        }
        if (::poll(fds, 2, timeout) < 0)
            continue;
        if (fds[1].revents)
            return;
        while (TakeReply(xcb_poll_for_event(w->connection))) {
            pending = true; // raw motion is the only event selected
            lastMotion = Clock::now();
        }
        if (xcb_connection_has_error(w->connection))
            return;

        const Clock::time_point at = Clock::now();
        if (!pending && at - lastLook < SafetyPoll)
            continue;
        if (pending && at - lastNotice < NoticeInterval)
            continue;
        lastLook = at;
        pending = false;
        const PointerState state = QueryPointer(*w);
        if (state == w->last)
            continue;
        w->last = state;
        lastNotice = at;
        if (!SendNotice(*w))
            return; // the toolbar's window is gone: nobody to tell
    }
}

void Stop(Watch* w) {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(w->stopFd, &one, sizeof one);
    if (w->thread.joinable())
        w->thread.join();
    ::close(w->stopFd);
    xcb_disconnect(w->connection);
    delete w;
}

} // namespace

extern "C" __attribute__((visibility("default"))) unsigned char InstallHook(std::uint32_t window) {
    std::lock_guard<std::mutex> guard(installLock);
    if (current) {
        Stop(current);
        current = nullptr;
    }
    auto* w = new Watch;
    w->connection = xcb_connect(nullptr, nullptr);
    w->target = window;
    if (xcb_connection_has_error(w->connection)) {
        xcb_disconnect(w->connection);
        delete w;
        return 0;
    }
    w->root = xcb_setup_roots_iterator(xcb_get_setup(w->connection)).data->root;
    w->noticeAtom = InternAtom(w->connection, HookNoticeAtom);
    w->stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (w->stopFd < 0 || !SelectRawMotion(w->connection, w->root)) {
        if (w->stopFd >= 0)
            ::close(w->stopFd);
        xcb_disconnect(w->connection);
        delete w;
        return 0;
    }
    // Taken before returning, so that any movement after the install is told.
    w->last = QueryPointer(*w);
    w->thread = std::thread(Run, w);
    // Named so that its wake-ups can be told from the program's own.
    pthread_setname_np(w->thread.native_handle(), "stelvaro-hook");
    current = w;
    return 1;
}

extern "C" __attribute__((visibility("default"))) void UninstallHook(void) {
    std::lock_guard<std::mutex> guard(installLock);
    if (current)
        Stop(current);
    current = nullptr;
}
