/*
 * Loads a shared library at run time and calls its InstallHook with a window id. It keeps
 * UninstallHook so that Uninstall, or the destructor, can undo the hook before the library is
 * closed.
 */
#include "HookLibrary.h"

#include "x11/XcbShared.h"

#include <QFile>
#include <dlfcn.h>

namespace platform {

HookLibrary::~HookLibrary() {
    Uninstall();
    if (handle_)
        ::dlclose(handle_);
}

bool HookLibrary::Install(const QString& path, std::uint32_t window) {
    handle_ = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        return false;
    auto install = reinterpret_cast<decltype(&InstallHook)>(::dlsym(handle_, "InstallHook"));
    uninstall_ = reinterpret_cast<decltype(&UninstallHook)>(::dlsym(handle_, "UninstallHook"));
    return install && install(window) != 0;
}

void HookLibrary::Uninstall() {
    if (uninstall_)
        uninstall_();
    uninstall_ = nullptr;
}

} // namespace platform
