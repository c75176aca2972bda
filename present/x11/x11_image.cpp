// The X11 image of the visible page and the present step that fills and puts it.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "present/damage.h"
#include "present/window_system.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_image.h"
#include "present/x11/x11_key_state.h"
#include "present/x11/x11_present.h"
#include "present/x11/x11_saver.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/ticks.h"
#include "screen/frame_stats.h"

namespace pscreen {

namespace {

// The connection that puts the shared image: one of its own, opened at the first shared image,
// or the window's where a second one cannot be had.
Display* put_connection() {
    // Presented images go into a pixmap on the window's connection, in order with the
    // presentation that reads it, and report no completion.
    if (x11.present_pixmaps) return x11.display;
    if (!x11.put_display && !x11.put_display_refused) {
        Display* p = XOpenDisplay(DisplayString(x11.display));
        if (p && XShmQueryExtension(p)) {
            x11_own_connection(p);
            x11.put_display = p;
            x11.put_completion = XShmGetEventBase(p) + ShmCompletion;
        } else {
            if (p) XCloseDisplay(p);
            x11.put_display_refused = true;
        }
    }
    return x11.put_display ? x11.put_display : x11.display;
}

bool create_image(int32_t width, int32_t height);

}  // namespace

void x11_close_put_connection() {
    if (Display* p = std::exchange(x11.put_display, nullptr)) {
        XCloseDisplay(p);  // only frees memory after a break
        x11_disown_connection(p);
    }
    x11.put_display_refused = false;
}

bool x11_create_image(int32_t width, int32_t height) {
    if (!create_image(width, height)) return false;
    // Without the pixmap the image is put into the window directly.
    x11_present_make_pixmap(width, height);
    return true;
}

namespace {

bool create_image(int32_t width, int32_t height) {
    Display* d = x11.display;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XShmQueryExtension(d) && XShmQueryVersion(d, &major, &minor, &pixmaps)) {
        Display* p = put_connection();
        XImage* image = XShmCreateImage(d, x11.visual, static_cast<unsigned>(x11.visual_depth), ZPixmap, nullptr,
                                        &x11.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image) {
            x11.shm.shmid =
                shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
            void* address = x11.shm.shmid >= 0 ? shmat(x11.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (address != reinterpret_cast<void*>(-1)) {
                x11.shm.shmaddr = image->data = static_cast<char*>(address);
                x11.shm.readOnly = False;
                // A server that cannot reach the segment (another machine, another IPC namespace)
                // answers BadAccess, which must not reach the ordinary handler.
                x11_errors.trapping.store(true);
                x11_errors.trapped_code.store(0);
                const Bool attached = XShmAttach(p, &x11.shm);
                XSync(p, False);
                x11_errors.trapping.store(false);
                shmctl(x11.shm.shmid, IPC_RMID, nullptr);  // freed once both sides detach
                if (attached && x11_errors.trapped_code.load() == 0) {
                    x11.shm_attached = true;
                    x11.image = image;
                    if (p != d) {
                        // The other connection may name the window only once the server has it.
                        XSync(d, False);
                        x11.put_gc = XCreateGC(p, x11.window, 0, nullptr);
                    }
                    return true;
                }
                shmdt(address);
            } else if (x11.shm.shmid >= 0) {
                shmctl(x11.shm.shmid, IPC_RMID, nullptr);
            }
            image->data = nullptr;
            XDestroyImage(image);
        }
        std::memset(&x11.shm, 0, sizeof x11.shm);
    }
    XImage* image = XCreateImage(d, x11.visual, static_cast<unsigned>(x11.visual_depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image) return false;
    image->data =
        static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(height)));
    if (!image->data) {
        XDestroyImage(image);
        return false;
    }
    x11.image = image;
    return true;
}

}  // namespace

void x11_destroy_image() {
    x11_present_free_pixmap();
    // Forgotten first, so a destruction cut short by a broken connection frees nothing twice.
    XImage* image = std::exchange(x11.image, nullptr);
    if (!image) return;
    const bool attached = std::exchange(x11.shm_attached, false);
    if (attached) {
        shmdt(x11.shm.shmaddr);  // the server keeps its own mapping until it detaches
        image->data = nullptr;   // not ours to free: the segment is gone with its last detach
    }
    XDestroyImage(image);  // frees a plain image's buffer
    Display* p = x11.put_display ? x11.put_display : x11.display;
    if (GC gc = std::exchange(x11.put_gc, nullptr)) XFreeGC(p, gc);  // a no-op request after a break
    if (attached && !x11_errors.io_error.load()) {
        XShmDetach(p, &x11.shm);
        XSync(p, False);
    }
}

namespace {

// The server reports when it has finished reading the shared image; by the next tick that report
// has nearly always arrived, which spares a round trip per frame. Only without it does this wait.
void wait_put_done() {
    XEvent event;
    if (Display* p = x11.put_display) {
        while (x11.put_pending && XCheckTypedEvent(p, x11.put_completion, &event)) x11_note_completion(event);
        if (x11.put_pending) XSync(p, False);
    } else {
        while (x11.put_pending && XCheckTypedWindowEvent(x11.display, x11.window, x11.shm_completion, &event))
            x11_note_completion(event);
        if (x11.put_pending) XSync(x11.display, False);
    }
    x11.put_pending = false;
}

// Puts a rectangle of the image into the presented pixmap (in order with the presentation on the
// same connection, no completion report needed) or else into the window, at the picture's place.
void put_rect(PixelRect r) {
    if (r.width <= 0 || r.height <= 0) return;
    Display* d = x11.display;
    if (x11.present_pixmap) {
        const unsigned w = static_cast<unsigned>(r.width), h = static_cast<unsigned>(r.height);
        x11_present_note_change(r.x, r.y, r.width, r.height);
        if (x11.present_shared) return;  // the pixmap is the image
        if (x11.shm_attached) XShmPutImage(d, x11.present_pixmap, x11.gc, x11.image, r.x, r.y, r.x, r.y, w, h, False);
        else XPutImage(d, x11.present_pixmap, x11.gc, x11.image, r.x, r.y, r.x, r.y, w, h);
        return;
    }
    const int x = x11.origin_x + r.x, y = x11.origin_y + r.y;
    const unsigned w = static_cast<unsigned>(r.width), h = static_cast<unsigned>(r.height);
    if (x11.shm_attached) {
        Display* p = x11.put_display ? x11.put_display : d;
        x11.put_serial = NextRequest(p);
        XShmPutImage(p, x11.window, x11.put_gc ? x11.put_gc : x11.gc, x11.image, r.x, r.y, x, y, w, h, True);
        x11.put_pending = true;
    } else {
        XPutImage(d, x11.window, x11.gc, x11.image, r.x, r.y, x, y, w, h);
    }
}

// Converts what changed into the image and puts it; the number of rectangles put.
int32_t put_changes() {
    // The server may still be reading the shared buffer from the previous put.
    if (x11.put_pending) wait_put_done();
    if (x11.sync_before_put && x11.put_display) XSync(x11.display, False);
    x11.sync_before_put = false;
    // Only what really changed since the last present is converted and sent. A scaled picture is
    // converted at page size, then each changed rectangle widened: the conversion's cost does not
    // grow with the factor.
    const bool scaled = !x11.page_pixels.empty();
    uint8_t* target = scaled ? x11.page_pixels.data() : reinterpret_cast<uint8_t*>(x11.image->data);
    const int32_t pitch = scaled ? x11.page_pitch : x11.image->bytes_per_line;
    const Damage damage = present_changes(window_state.converter, x11.image->bits_per_pixel / 8, target, pitch);
    for (int32_t i = 0; i < damage.count; ++i) {
        const DisplayRect& d = damage.rects[i];
        const PixelRect changed{d.left, d.top, d.right - d.left, d.bottom - d.top};
        put_rect(scaled ? scaler_run(x11.scaler, target, pitch, reinterpret_cast<uint8_t*>(x11.image->data),
                                     x11.image->bytes_per_line, changed)
                        : changed);
    }
    return damage.count;
}

void present_step() {
    GraphicsContext* ctx = current_context;
    if (x11_note_loss()) return;
    x11_saver_tick(x11.display);
    // A presentation in flight keeps the marks until the display has taken it.
    if (!ctx || !ctx->dirty || !x11.image || x11.present_in_flight) return;
    const bool paced = x11.present_usable && !x11.present_pixmap;
    // Nothing marked (a flip of an unchanged page) or nothing changed: the window shows the frame.
    if (marked_display_span().first < 0 || put_changes() == 0) {
        // Not a step for the pacer: the display could still take a frame finished meanwhile.
        frame_taken();
        frame_shown();
    } else if (x11.present_pixmap) {
        x11_present_pixmap();  // shown at its completion report
    } else if (paced) {
        x11_present_put();
    } else {
        frame_shown();
        x11.last_put_ms = static_cast<int64_t>(ticks_ms());
    }
    x11_refresh_key_down();
    if (x11.put_display) XFlush(x11.put_display);
    // The window's connection is flushed by the event handling that follows every present.
}

}  // namespace

void x11_present_step() { x11_unless_lost(present_step); }

bool x11_fit_picture(int32_t window_width, int32_t window_height) {
    const WindowState& ws = window_state;
    // A put on the other connection is in no order with the window's requests that follow (the
    // clear of a moved picture): it must be done before them, or it lands in the new bars. The
    // server may also still be reading the image that a new size replaces.
    if (x11.put_pending) wait_put_done();
    const PixelRect placed = place_picture(ws.width, ws.shown_height, window_width, window_height,
                                           window_state.scale.mode != ScaleMode::fit);
    const bool moved = placed.x != x11.origin_x || placed.y != x11.origin_y;
    // A new size or place comes with requests on the window's connection (the window cleared).
    x11.sync_before_put = true;
    x11.present_clear = true;
    x11.window_width = window_width;
    x11.window_height = window_height;
    x11.origin_x = placed.x;
    x11.origin_y = placed.y;
    if (x11.image && placed.width == x11.picture_width && placed.height == x11.picture_height) {
        if (moved) {
            damage_forget();
            mark_all_dirty();
        }
        return true;
    }
    x11_destroy_image();
    x11.page_pixels.clear();
    x11.picture_width = placed.width;
    x11.picture_height = placed.height;
    damage_forget();  // the new image shows nothing yet
    mark_all_dirty();
    if (placed.width < 1 || !x11_create_image(placed.width, placed.height)) return false;
    if (placed.width == ws.width && placed.height == ws.height) return true;
    const int32_t bytes = x11.image->bits_per_pixel / 8;
    x11.page_pitch = ws.width * bytes;
    if (!scaler_setup(x11.scaler, ws.width, ws.height, placed.width, placed.height, bytes)) {
        x11_destroy_image();
        return false;
    }
    x11.page_pixels.assign(static_cast<size_t>(x11.page_pitch) * static_cast<size_t>(ws.height), 0);
    return true;
}

PixelRect x11_picture_rect() {
    const WindowState& ws = window_state;
    return place_picture(ws.width, ws.shown_height, x11.window_width, x11.window_height,
                         ws.scale.mode != ScaleMode::fit);
}

void x11_note_completion(const XEvent& event) {
    // A report on an earlier put, read late, says nothing about the latest one.
    if (event.xany.serial >= x11.put_serial) x11.put_pending = false;
}

}  // namespace pscreen
