#pragma once

// What the hook library (which has no Qt) and the program's own X clients share: the
// notice the hook sends, the hook's entry points, atoms by name, and the ownership of
// the replies xcb hands out.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// The hook's ClientMessage to the toolbar's window: this type, first value 1032.
inline constexpr const char* HookNoticeAtom = "STELVARO_NOTICE";
inline constexpr std::uint32_t HookNotice = 1032;

extern "C" {
// Starts watching the pointer for `window`; a second call replaces the first. Returns 1
// when the watch runs, 0 when the X server or its input extension cannot be reached.
unsigned char InstallHook(std::uint32_t window);
// Stops the watch and waits for it to end.
void UninstallHook(void);
}

// A reply, error or event from xcb, freed when it goes out of scope.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;
template <typename T> XcbReply<T> TakeReply(T* reply) {
    return XcbReply<T>(reply);
}

// The X atom of a name, interned on the given connection; XCB_ATOM_NONE when the server
// does not answer.
inline xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    const auto reply = TakeReply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
