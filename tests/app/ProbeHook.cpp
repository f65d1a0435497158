// A stand-in for the hook library "Demo.so" that lets a test look at the toolbar at the
// moment the hook is installed. The test loads it first and hands it a probe; the toolbar's
// own loading of the same file then reaches the same library.

#include <cstdint>

namespace {
void (*probe)(std::uint32_t) = nullptr;
} // namespace

extern "C" {
__attribute__((visibility("default"))) void SetInstallProbe(void (*callback)(std::uint32_t)) {
    probe = callback;
}
__attribute__((visibility("default"))) unsigned char InstallHook(std::uint32_t window) {
    if (probe)
        probe(window);
    return 1;
}
__attribute__((visibility("default"))) void UninstallHook(void) {}
}
