#include "ScreenGrab.h"

#include "DesktopWindow.h"
#include "x11/XcbShared.h"

#include <QtEndian>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// True when the root's pixels are 32-bit words of 8-bit red, green and blue in the order
// QImage::Format_RGB32 keeps them in this machine's memory.
bool RootIsRgb32(xcb_connection_t* c, const xcb_screen_t* screen) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian)
        return false;
    bool bits32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth)
            bits32 = f.data->bits_per_pixel == 32;
    if (!bits32 || (screen->root_depth != 24 && screen->root_depth != 32))
        return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                       v.data->blue_mask == 0xff;
    return false;
}

// A segment attached by us and by the server. The last one is kept for the next copy of
// the same size, so a copy costs no fresh memory (as the heap keeps what is freed); the
// system removes it when the program ends.
struct Segment {
    xcb_connection_t* connection = nullptr; // the server attachment belongs to it
    void* address = nullptr;
    size_t bytes = 0;
    xcb_shm_seg_t xid = 0;
    bool inUse = false;
};
Segment kept;

void Release(void* address) {
    if (address == kept.address)
        kept.inUse = false;
    else
        shmdt(address);
}

// A segment of `bytes` attached on both sides; an empty one when the system refuses.
Segment Attach(xcb_connection_t* c, size_t bytes) {
    Segment segment;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return segment;
    void* address = shmat(id, nullptr, 0);
    if (address != reinterpret_cast<void*>(-1)) {
        segment.xid = xcb_generate_id(c);
        if (TakeReply(xcb_request_check(
                c, xcb_shm_attach_checked(c, segment.xid, static_cast<uint32_t>(id), 0)))) {
            shmdt(address);
        } else {
            segment.connection = c;
            segment.address = address;
            segment.bytes = bytes;
        }
    }
    // Both have attached: the segment goes once both have let go.
    shmctl(id, IPC_RMID, nullptr);
    return segment;
}

} // namespace

QImage GrabRootShared(const QRect& area) {
    xcb_connection_t* c = X11Connection();
    if (!c || area.isEmpty())
        return {};
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!shm || !shm->present || !RootIsRgb32(c, screen))
        return {};

    const size_t bytes = size_t(area.width()) * size_t(area.height()) * 4;
    Segment segment;
    if (kept.address && !kept.inUse && kept.bytes == bytes && kept.connection == c) {
        segment = kept;
    } else {
        segment = Attach(c, bytes);
        if (!segment.address)
            return {};
        if (!kept.inUse) {
            if (kept.address) {
                if (kept.connection == c)
                    xcb_shm_detach(c, kept.xid);
                shmdt(kept.address);
            }
            kept = segment;
        }
    }
    xcb_generic_error_t* error = nullptr;
    const auto reply = TakeReply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, screen->root, static_cast<int16_t>(area.x()),
                          static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          segment.xid, 0),
        &error));
    TakeReply(error);
    if (segment.address != kept.address) {
        // A second copy while the kept one is in use: the server lets go of it at once.
        xcb_shm_detach(c, segment.xid);
        xcb_flush(c);
    }
    if (!reply) {
        Release(segment.address);
        return {};
    }
    if (segment.address == kept.address)
        kept.inUse = true;
    // The picture holds the memory until its last copy goes.
    return QImage(static_cast<uchar*>(segment.address), area.width(), area.height(),
                  area.width() * 4, QImage::Format_RGB32, &Release, segment.address);
}

} // namespace platform
