#pragma once

// The X atom of a name, interned on the given connection; XCB_ATOM_NONE when the server
// does not answer. Header-only so the hook library, which has no Qt, shares it too.

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

inline xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}
