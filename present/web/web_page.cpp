// The page's side of the browser back end: each animation frame presents what changed, and the
// page's events arrive here reduced to the shared window rules. See web_page.h.
#include "present/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "input/pad_map.h"
#include "input/pads.h"
#include "input/web_keys.h"
#include "present/scale.h"
#include "present/web/web_lock.h"
#include "present/window_system.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/key_events.h"
#include "screen/screen.h"
#include "screen/ticks.h"
#include "screen/window_title.h"

namespace pscreen {

namespace {

char text_buffer[64];
// A pad's button and axis values, then its id.
alignas(float) float web_pad_buffer[STANDARD_PAD_BUTTONS + STANDARD_PAD_AXES + 64 / sizeof(float)];

bool shown() { return window_state.running.load(std::memory_order_acquire) && current_context && web.frame.pixels; }

// The converter leaves the fourth byte 0; the canvas reads it as opacity.
void make_opaque(const DisplayRect& r) {
    const int32_t w = web.frame.width;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* line = web.frame.pixels + (static_cast<size_t>(y) * w + r.left) * 4;
        for (int32_t x = r.left; x < r.right; ++x, line += 4) line[3] = 255;
    }
}

// Indices go to the page unconverted where it asks for them and the screen has them (8 bits or
// fewer); a change of kind repaints everything.
void choose_kind(bool indexed) {
    WindowState& ws = window_state;
    indexed = indexed && current_context->bytes_per_pixel == 1;
    if (indexed == (web.frame.indexed != 0)) return;
    Converter converter = select_converter(indexed ? 8 : 32, ChannelOrder::red_low);
    if (!converter) return;
    ws.converter = converter;
    web.frame.indexed = indexed ? 1 : 0;
    ws.palette_changed = true;
    damage_repaint_all();
}

// All 256 byte values: below depth 8 a byte shows the entry of its low depth bits.
void pass_palette() {
    const GraphicsContext* ctx = current_context;
    const int mask = ctx->depth < 8 ? (1 << ctx->depth) - 1 : 0xFF;
    for (int i = 0; i < 256; ++i) web.palette[i] = ctx->palette[i & mask] | 0xFF000000u;
    web.frame.palette = web.palette;
    web.frame.palette_changed = 1;
}

void present(bool indexed) {
    WindowState& ws = window_state;
    choose_kind(indexed);
    web.frame.palette_changed = 0;
    if (ws.palette_changed && web.frame.indexed) pass_palette();
    ws.palette_changed = false;  // a converter to RGBA reads the screen's palette itself
    const int32_t bytes = web.frame.indexed ? 1 : 4;
    const Damage damage = present_changes(ws.converter, bytes, web.frame.pixels, web.frame.width * bytes);
    web.frame.count = damage.count;
    for (int32_t i = 0; i < damage.count; ++i) {
        web.frame.rects[i] = damage.rects[i];
        if (!web.frame.indexed) make_opaque(damage.rects[i]);
    }
}

void apply_requests() {
    WindowPointer& p = window_state.pointer;
    web.frame.title_changed = p.title_changed ? 1 : 0;
    web.frame.title = window_title;
    p.title_changed = false;
    web.frame.cursor_hidden = p.cursor_hidden ? 1 : 0;
    p.cursor_changed = false;
    web.frame.capture = p.capture_wanted ? 1 : 0;
    p.capture_changed = false;
    p.move_pending = false;  // a page cannot move the pointer
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE WebFrame* pscreen_web_frame(int32_t indexed) {
    WebLock lock;
    web.frame.count = 0;
    web.frame.title_changed = 0;
    if (!shown()) return &web.frame;
    present(indexed != 0);
    frame_shown();  // the page puts the changed rectangles on the canvas now
    apply_requests();
    const bool quiet = web.frame.count == 0 && !web.frame.title_changed && !web.frame.palette_changed;
    web.quiet_frames = quiet ? web.quiet_frames + 1 : 0;
    if (web_page_may_idle() && web.quiet_frames >= WEB_IDLE_AFTER_FRAMES) {
        web.frame.idle = 1;
        web.frame.wake = 0;
    }
    return &web.frame;
}

EMSCRIPTEN_KEEPALIVE int32_t pscreen_web_key_down(const char* code, const char* key, uint32_t modifiers,
                                                  int32_t repeat) {
    WebLock lock;
    // Keys typed before the program shows its screen wait in the queue for it, as typed-ahead keys do.
    const bool screen = shown();
    const BrowserKey k = browser_key(code);
    if (screen && k.scan != 0 && k.scan < 128 && current_context->key_down) current_context->key_down[k.scan] = 1;
    // Before the translation, so that the codes it queues become the event's.
    if (screen) key_event_down(browser_event_scan(code), ticks_ms());
    const bool active = !screen || window_state.focused.load(std::memory_order_relaxed);
    const bool switch_request = deliver_browser_key(code, key, modifiers, repeat != 0, active);
    if (switch_request && window_state.flags >= 0 && (window_state.flags & SCREEN_NO_SWITCH)) return 0;
    return switch_request ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_key_up(const char* code) {
    WebLock lock;
    if (!shown()) return;
    const BrowserKey k = browser_key(code);
    if (k.scan != 0 && k.scan < 128 && current_context->key_down) current_context->key_down[k.scan] = 0;
    key_event_up(browser_event_scan(code), ticks_ms());
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_pointer_move(int32_t x, int32_t y, int32_t box_width, int32_t box_height,
                                                   int32_t inside) {
    WebLock lock;
    if (!shown()) return;
    window_on_pointer_move(PixelRect{0, 0, box_width, box_height}, x, y, inside != 0);
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_pointer_button(int32_t bit, int32_t pressed) {
    WebLock lock;
    if (shown()) window_on_pointer_button(bit, pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_wheel(int32_t notches) {
    WebLock lock;
    if (shown()) window_on_pointer_wheel(notches);
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_capture_state(int32_t locked) {
    WebLock lock;
    if (shown()) window_state.pointer.captured = locked != 0;
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_pointer_motion(int32_t dx, int32_t dy) {
    WebLock lock;
    if (shown()) window_on_pointer_motion(dx, dy);
}

EMSCRIPTEN_KEEPALIVE float* pscreen_web_pad_buffer() { return web_pad_buffer; }

EMSCRIPTEN_KEEPALIVE void pscreen_web_pad(int32_t index, int32_t connected, int32_t button_count, int32_t axis_count) {
    if (!connected) {
        pad_slot_set(index, nullptr);
        return;
    }
    PscreenPad pad{};
    const float* values = web_pad_buffer;
    standard_pad_read(values, std::clamp(button_count, 0, STANDARD_PAD_BUTTONS), values + STANDARD_PAD_BUTTONS,
                      std::clamp(axis_count, 0, STANDARD_PAD_AXES), pad);
    char name[64];
    std::memcpy(name, values + STANDARD_PAD_BUTTONS + STANDARD_PAD_AXES, sizeof name);
    name[sizeof name - 1] = 0;
    pad_set_name(pad, name);
    pad_slot_set(index, &pad);
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_focus(int32_t gained) {
    WebLock lock;
    if (shown()) window_on_activate(gained != 0);
}

EMSCRIPTEN_KEEPALIVE void pscreen_web_close() {
    WebLock lock;
    on_close_request();
}

EMSCRIPTEN_KEEPALIVE int32_t pscreen_web_scaled_line(int32_t line, int32_t lines, int32_t shown_lines) {
    if (lines < 1 || shown_lines < 1) return 0;
    return scaled_source_index(std::clamp(line, int32_t{0}, shown_lines - 1), lines, shown_lines);
}

EMSCRIPTEN_KEEPALIVE char* pscreen_web_text_buffer() { return text_buffer; }

}  // extern "C"

}  // namespace pscreen
