#pragma once

// A window's property of 32-bit values (atoms, cardinals, windows) read from the X server.

#include "x11/XcbShared.h"

#include <QVector>

inline QVector<uint32_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    const auto reply = TakeReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QVector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}
