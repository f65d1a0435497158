#pragma once

#include <QString>
#include <cstdint>

namespace platform {

// The hook library "Demo.so": InstallHook(window) makes it send message 1032 to the window,
// UninstallHook() stops it. A missing library or export leaves the toolbar untracked.
class HookLibrary {
public:
    HookLibrary() = default;
    ~HookLibrary();
    HookLibrary(const HookLibrary&) = delete;
    HookLibrary& operator=(const HookLibrary&) = delete;

    // Loads the library and installs the hook for `window`; false when either failed.
    bool Install(const QString& path, std::uint32_t window);
    void Uninstall();

private:
    void* handle_ = nullptr;
    void (*uninstall_)() = nullptr;
};

} // namespace platform
