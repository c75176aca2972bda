// "Web": the shared window state without an update thread. The page's animation frames present
// (web_page.cpp); the program's side only starts, stops and locks. A build without threads (the
// fallback for hosts without cross-origin isolation) runs the program on the browser's main
// thread, which gives way to the page at its pauses (web_yield.cpp); there the lock has nothing
// to guard.
#include "present/web/web_driver.h"

#include <algorithm>
#include <mutex>

#include "present/damage.h"
#include "present/scale.h"
#include "present/web/web_lock.h"
#include "present/web/window_data_web.h"
#include "present/window_system.h"
#include "screen/frame_stats.h"

namespace pscreen {

WebWindowData web;

namespace {

int32_t web_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    if (width < 1 || height < 1) {
        start_failure("has no picture of %d x %d pixels", width, height);
        return -1;
    }
    WebLock lock;
    window_state_clear();
    WindowState& ws = window_state;
    ws.title = title;
    ws.width = width;
    ws.height = height;
    ws.depth = depth < 8 ? 8 : depth;
    ws.refresh_rate = refresh_rate;
    ws.flags = flags;
    // The page's animation frames show the frames at the display's rate; without threads the
    // program's thread is the page's, which a wait for a frame would hold up.
    ws.retrace_follows = web_page_may_idle() ? RetraceFollows::shown : RetraceFollows::refresh;
    // The canvas takes bytes in the order red, green, blue, alpha.
    ws.converter = select_converter(32, ChannelOrder::red_low);
    if (!ws.converter) {
        start_failure("has no conversion for a screen of depth %d", depth);
        return -1;
    }
    web_data_reset();
    ++web.frame.generation;
    web.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    web.frame.width = width;
    web.frame.height = height;
    ws.shown_height = aspect_height(width, height, aspect_setting_from_environment());
    web.frame.shown_height = ws.shown_height;
    web.frame.pixels = web.pixels.data();
    ws.pointer.title_changed = true;
    // The page shows nothing of this screen yet: every line is to be shown, whatever the depth
    // (a paletted screen's palette marks them too, a 16- or 32-bit one nothing else).
    damage_forget();
    mark_all_dirty();
    ws.focused.store(true, std::memory_order_relaxed);
    ws.running.store(true, std::memory_order_release);
    return 0;
}

void web_stop() {
    WebLock lock;
    WindowState& ws = window_state;
    ws.running.store(false, std::memory_order_release);
    damage_release();
    web_data_reset();
}

}  // namespace

void web_data_reset() {
    const WebFrame kept = web.frame;
    web = WebWindowData{};
    web.frame.generation = kept.generation;
    web.frame.idle = kept.idle;
    web.frame.wake = kept.wake;
}

bool web_page_has_work() {
    if (!web.frame.idle) return false;
    const WindowPointer& p = window_state.pointer;
    if (p.title_changed || p.cursor_changed || p.capture_changed) return true;
    if (frame_waiting()) return true;  // a flip that marked nothing still owes the page its frame
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->dirty || !window_state.running.load(std::memory_order_relaxed)) return false;
    const size_t lines = static_cast<size_t>(ctx->height) * static_cast<size_t>(ctx->line_multiplier);
    return std::any_of(ctx->dirty, ctx->dirty + lines, [](uint8_t mark) { return mark != 0; });
}

// The window layer's palette, retrace, pointer and title fields; its own lock (the page's frames
// take it on the browser's main thread).
const PresentationDriver WEB_DRIVER = threaded_driver_row({
    .name = "Web",
    .start = web_start,
    .stop = web_stop,
    .lock = web_lock_take,
    .unlock = web_lock_release,
    .yield_to_host = web_yield,
});

}  // namespace pscreen
