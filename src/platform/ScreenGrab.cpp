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

void DetachSegment(void* address) {
    shmdt(address);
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
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return {};
    void* address = shmat(id, nullptr, 0);
    // Removed now: the segment lives on only while it is attached.
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return {};
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    const auto attachError = TakeReply(
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<uint32_t>(id), 0)));
    shmctl(id, IPC_RMID, nullptr);
    if (attachError) {
        shmdt(address);
        return {};
    }
    xcb_generic_error_t* error = nullptr;
    const auto reply = TakeReply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, screen->root, static_cast<int16_t>(area.x()),
                          static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          segment, 0),
        &error));
    TakeReply(error);
    xcb_shm_detach(c, segment);
    xcb_flush(c);
    if (!reply) {
        shmdt(address);
        return {};
    }
    // The picture keeps the memory; it is released with the picture's last copy.
    return QImage(static_cast<uchar*>(address), area.width(), area.height(), area.width() * 4,
                  QImage::Format_RGB32, &DetachSegment, address);
}

} // namespace platform
