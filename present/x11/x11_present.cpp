// The Present extension as the clock: the vertical blanks it reports tell a display pacer which
// refresh it is, and at most one frame is put into the window in each (the first as soon as it is
// complete, any newer at the next refresh), so every frame the display can take is shown with the
// least delay. The blanks are asked for now and then, not each frame: the period they give keeps
// the pacer's refreshes in step in between. With SCREEN_X11_PRESENT=pixmap, one presentation of a pixmap in flight at a
// time instead, each at the next vertical blank, so the window changes without tearing even where
// no compositor would prevent it.
#include "present/x11/x11_present.h"

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "present/frame_hold.h"
#include "present/window_system.h"
#include "present/x11/window_data_x11.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/ticks.h"

namespace pscreen {

namespace {

// A presentation (or a blank's report) that has not come by then is given up (counted as not
// shown) and the next frame goes ahead. Longer than a loaded server may take, and than the once a
// second at which servers present windows that are on no display.
constexpr int64_t PRESENT_LOST_MS = 2000;
// A reported blank older than this is asked again at the next put: well within the time after which
// the pacer stops believing a reading. A report not come by PRESENT_LOST_MS is asked again.
constexpr int64_t VBLANK_REFRESH_NS = 250000000;
// While the window cannot be presented to, the update thread looks again this often.
constexpr int32_t UNUSABLE_WAIT_MS = 50;

// Bytes a line of a pixmap of the window's depth and the given width takes on the server.
int32_t pixmap_pitch(int32_t width) {
    int count = 0;
    int32_t pitch = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(x11.display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == x11.visual_depth) {
            const int32_t bits = width * formats[i].bits_per_pixel, pad = formats[i].scanline_pad;
            pitch = (bits + pad - 1) / pad * pad / 8;
        }
    if (formats) XFree(formats);
    return pitch;
}

// The clock of the server's reports where it runs on this machine (the pacer refuses readings
// that do not fit it).
int64_t monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void ask_vblank() {
    // Divisor 1, remainder 0: the report comes at the next blank, whatever the counter is now.
    XPresentNotifyMSC(x11.display, x11.window, ++x11.vblank_serial, 0, 1, 0);
    x11.vblank_asked = true;
    x11.vblank_asked_ns = monotonic_ns();
}

// With the display free for a frame that waited for this refresh: how long to keep it for the
// program's next frame, due early in the refresh (0: put it now).
int32_t hold_ms(int64_t now) {
    const FramePace pace = frame_pace();
    // A program that waits for this frame to be shown draws no other first.
    if (pace.awaited || pace.completed_us == 0 || !frame_waiting()) return 0;
    const int64_t offset = now - static_cast<int64_t>(ticks_us()) * 1000;  // ticks_us to this clock
    const RefreshSpan refresh = pacer_refresh(x11.pacer, now, x11.vblank);
    const int64_t until = frame_hold_until(refresh, now, static_cast<int64_t>(pace.completed_us) * 1000 + offset,
                                           pace.interval_us * 1000);
    return until == 0 ? 0 : static_cast<int32_t>((until - now + 999999) / 1000000);
}

bool setting_is(const char* value) {
    const char* setting = std::getenv("SCREEN_X11_PRESENT");
    return setting && std::strcmp(setting, value) == 0;
}

}  // namespace

void x11_present_probe(Display* d) {
    int event_base = 0, error_base = 0;
    x11.present_usable = !setting_is("0") && XPresentQueryExtension(d, &x11.present_opcode, &event_base, &error_base);
    x11.present_pixmaps = x11.present_usable && setting_is("pixmap");
    int fixes_event = 0, fixes_error = 0;
    x11.present_regions = x11.present_pixmaps && XFixesQueryExtension(d, &fixes_event, &fixes_error);
}

void x11_present_select(Window window) {
    // A presentation to the window just destroyed reports nothing more.
    if (std::exchange(x11.present_in_flight, false)) frame_not_shown();
    if (!x11.present_usable) return;
    XPresentSelectInput(x11.display, window, PresentCompleteNotifyMask);
    const GraphicsContext* ctx = current_context;
    x11.pacer = display_pacer(ctx ? ctx->refresh_rate : 0);
    x11.vblank = VblankReading{};
    x11.vblank_msc = 0;
    x11.anchor_msc = 0;
    if (!x11.present_pixmaps) ask_vblank();
}

bool x11_present_make_pixmap(int32_t width, int32_t height) {
    x11_present_free_pixmap();
    if (!x11.present_pixmaps) return false;
    Display* d = x11.display;
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    int major = 0, minor = 0;
    Bool shared = False;
    // Where the server can, the pixmap is the shared image itself: the frame is converted straight
    // into what the server copies into the window, with no put between. Its lines must be laid
    // out as the server lays out a pixmap's.
    if (x11.shm_attached && XShmQueryVersion(d, &major, &minor, &shared) && shared && XShmPixmapFormat(d) == ZPixmap &&
        x11.image->bytes_per_line == pixmap_pitch(width)) {
        x11.present_pixmap =
            XShmCreatePixmap(d, x11.window, x11.shm.shmaddr, &x11.shm, w, h, static_cast<unsigned>(x11.visual_depth));
        x11.present_shared = x11.present_pixmap != 0;
        if (x11.present_shared) return true;
    }
    x11.present_pixmap = XCreatePixmap(d, x11.window, w, h, static_cast<unsigned>(x11.visual_depth));
    return x11.present_pixmap != 0;
}

void x11_present_free_pixmap() {
    x11.present_shared = false;
    // The server keeps a pixmap that a pending presentation still names until it is done.
    if (Pixmap p = std::exchange(x11.present_pixmap, 0)) XFreePixmap(x11.display, p);
}

void x11_present_note_change(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (x11.present_changed_count >= 4) return;
    x11.present_changed[x11.present_changed_count++] =
        XRectangle{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(width),
                   static_cast<unsigned short>(height)};
}

void x11_present_pixmap() {
    Display* d = x11.display;
    // After a clear the window needs the whole picture; else only what changed is copied.
    const bool whole = std::exchange(x11.present_clear, false);
    if (whole) XClearWindow(d, x11.window);
    XserverRegion update = None;
    if (!whole && x11.present_regions && x11.present_changed_count > 0)
        update = XFixesCreateRegion(d, x11.present_changed, x11.present_changed_count);
    x11.present_changed_count = 0;
    XPresentPixmap(d, x11.window, x11.present_pixmap, ++x11.present_serial, None, update, x11.origin_x, x11.origin_y,
                   None, None, None, PresentOptionNone, 0, 0, 0, nullptr, 0);
    if (update) XFixesDestroyRegion(d, update);  // the presentation keeps a copy of its own
    x11.present_in_flight = true;
    x11.present_started_ms = static_cast<int64_t>(ticks_ms());
}

void x11_present_put() {
    const int64_t now = monotonic_ns();
    frame_shown();  // in the window now, on the screen from the next blank
    pacer_stepped(x11.pacer, now, x11.vblank, frame_counts().completed, true);
    const bool stale = !x11.vblank.valid || now - x11.vblank.vblank_ns > VBLANK_REFRESH_NS;
    const bool lost = x11.vblank_asked && now - x11.vblank_asked_ns > PRESENT_LOST_MS * 1000000;
    if (stale && (!x11.vblank_asked || lost)) ask_vblank();
}

namespace {

// A blank's report: its time and the period, measured from an earlier report: over many refreshes,
// since a server's blanks may come a millisecond early or late each (Xvfb's timer). A step that
// disagrees with it by a quarter (another display, another mode) measures from the last report.
void take_vblank(const XPresentCompleteNotifyEvent& complete) {
    x11.vblank_asked = false;
    const auto ust_ns = static_cast<int64_t>(complete.ust) * 1000;
    const bool after = x11.vblank_msc != 0 && complete.msc > x11.vblank_msc && ust_ns > x11.vblank.vblank_ns;
    if (!after) {
        x11.anchor_ns = ust_ns;
        x11.anchor_msc = complete.msc;
    } else {
        const int64_t step = (ust_ns - x11.vblank.vblank_ns) / static_cast<int64_t>(complete.msc - x11.vblank_msc);
        const int64_t period = x11.vblank.period_ns;
        if (period > 0 && (step * 4 < period * 3 || step * 4 > period * 5)) {
            x11.anchor_ns = x11.vblank.vblank_ns;
            x11.anchor_msc = x11.vblank_msc;
        }
        x11.vblank.period_ns = (ust_ns - x11.anchor_ns) / static_cast<int64_t>(complete.msc - x11.anchor_msc);
    }
    x11.vblank.vblank_ns = ust_ns;
    x11.vblank_msc = complete.msc;
    x11.vblank.valid = x11.vblank.period_ns > 0;
    // The period needs a second report.
    if (!x11.vblank.valid) ask_vblank();
}

void take_completion(const XPresentCompleteNotifyEvent& complete) {
    if (complete.window != x11.window) return;
    if (complete.kind == PresentCompleteKindNotifyMSC) {
        if (complete.serial_number == x11.vblank_serial) take_vblank(complete);
    } else if (complete.serial_number == x11.present_serial && x11.present_in_flight) {
        x11.present_in_flight = false;
        // A presentation the server skipped was never in the window.
        if (complete.mode == PresentCompleteModeSkip) frame_not_shown();
        else frame_shown();
    }
}

}  // namespace

bool x11_present_event(XEvent& event) {
    if (!x11.present_usable || event.type != GenericEvent || event.xcookie.extension != x11.present_opcode)
        return false;
    if (XGetEventData(x11.display, &event.xcookie)) {
        if (event.xcookie.evtype == PresentCompleteNotify)
            take_completion(*static_cast<const XPresentCompleteNotifyEvent*>(event.xcookie.data));
        XFreeEventData(x11.display, &event.xcookie);
    }
    return true;
}

int32_t x11_display_wait_ms() {
    if (x11.lost || !x11.image) return UNUSABLE_WAIT_MS;
    const int64_t now = static_cast<int64_t>(ticks_ms());
    if (x11.present_pixmap) {
        if (!x11.present_in_flight) return 0;
        const int64_t left = x11.present_started_ms + PRESENT_LOST_MS - now;
        if (left > 0) return static_cast<int32_t>(left);
        x11.present_in_flight = false;  // given up; the next frame goes ahead
        frame_not_shown();
        return 0;
    }
    if (x11.present_usable) {
        const int64_t now_ns = monotonic_ns();
        const int32_t wait = pacer_wait_ms(x11.pacer, now_ns, x11.vblank, frame_counts().completed);
        return wait > 0 ? wait : hold_ms(now_ns);
    }
    // Without the extension: a timer at the display's rate, so the retrace wait that follows the
    // frames shown keeps that rate too.
    const GraphicsContext* ctx = current_context;
    const int32_t rate = ctx && ctx->refresh_rate > 0 ? ctx->refresh_rate : 60;
    const int64_t left = x11.last_put_ms + 1000 / rate - now;
    return left > 0 ? static_cast<int32_t>(left) : 0;
}

}  // namespace pscreen
