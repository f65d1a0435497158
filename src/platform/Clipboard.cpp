/*
 * Keeps the one registered clipboard; it stays null until UseClipboard sets one.
 */
#include "Clipboard.h"

namespace platform {

namespace {
Clipboard* Registered = nullptr;
}

Clipboard* DesktopClipboard() {
    return Registered;
}

void UseClipboard(Clipboard* clipboard) {
    Registered = clipboard;
}

} // namespace platform
