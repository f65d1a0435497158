#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

namespace platform {

// Receives the hook library's notices (message 1032) for one window and hands them to
// `onNotice` on the user-interface thread, from the event loop (queued, never inside the X
// event filter); notices that arrive before it runs are handed over once. Installs itself
// on the application.
class HookNotices : public QAbstractNativeEventFilter {
public:
    HookNotices(std::uint32_t window, std::function<void()> onNotice);
    ~HookNotices() override;
    HookNotices(const HookNotices&) = delete;
    HookNotices& operator=(const HookNotices&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t window_;
    std::uint32_t noticeAtom_ = 0;
    std::function<void()> onNotice_;
    QObject context_; // queued calls die with it
    bool queued_ = false;
};

} // namespace platform
