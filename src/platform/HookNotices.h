#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

namespace platform {

// Receives the hook library's notices (message 1032) for one window and hands each to
// `onNotice` on the user-interface thread. Installs itself on the application.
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
};

} // namespace platform
