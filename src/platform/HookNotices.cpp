#include "HookNotices.h"

#include "DesktopWindow.h"
#include "x11/XcbShared.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

namespace platform {

HookNotices::HookNotices(std::uint32_t window, std::function<void()> onNotice)
    : window_(window), onNotice_(std::move(onNotice)) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return; // no X server, no notices
    noticeAtom_ = InternAtom(c, HookNoticeAtom);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HookNotices::~HookNotices() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool HookNotices::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->window != window_ || client->type != noticeAtom_ || noticeAtom_ == 0 ||
        client->data.data32[0] != HookNotice)
        return false;
    *result = 0;
    // Not inside X event dispatch: the step runs from the event loop, where its failures
    // reach the error report and its waits nest no loop in the dispatch. Notices that come
    // before it runs make one step.
    if (!queued_) {
        queued_ = true;
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                queued_ = false;
                onNotice_();
            },
            Qt::QueuedConnection);
    }
    return true;
}

} // namespace platform
