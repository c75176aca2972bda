// The present step of the Wayland window: what changed on the visible page into the picture, the
// changed lines into a free buffer, committed with the changed rectangles as damage and a frame
// callback. While the
// compositor has not asked for the next frame (the window hidden, or the last one not yet shown)
// the marks wait and nothing is converted.
#include <cstring>
#include <utility>

#include "present/damage.h"
#include "present/wayland/window_data_wayland.h"
#include "present/wayland/wayland_present.h"
#include "present/wayland/wayland_buffers.h"
#include "present/wayland/wayland_events.h"
#include "present/window_system.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"

namespace pscreen {

namespace {

// While the compositor cannot take a frame, the update thread looks again this often; the event
// that ends the wait (the frame callback, a buffer's release) usually comes first.
constexpr int32_t FRAME_WAIT_MS = 50;

// The compositor asks for the next frame: the last one is on the screen.
void frame_done(void*, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    if (wayland.frame == callback) {
        wayland.frame = nullptr;
        frame_shown();
    }
}
const wl_callback_listener FRAME_LISTENER = {.done = frame_done};

// Draws picture lines span into the buffer, scaled to the picture's place.
void fill_buffer(WaylandBuffer& b, LineSpan span) {
    const WaylandWindowData& w = wayland;
    const int32_t stride = w.buffer_width * 4;
    uint8_t* origin = b.pixels + static_cast<size_t>(w.placed.y) * stride + static_cast<size_t>(w.placed.x) * 4;
    scaler_run(w.scaler, w.picture, w.picture_pitch, origin, stride,
               {0, span.first, window_state.width, span.last - span.first + 1});
}

// Damage in buffer pixels; a compositor older than buffer damage takes it in window units.
void damage(int32_t x, int32_t y, int32_t width, int32_t height) {
    const WaylandWindowData& w = wayland;
    if (wl_surface_get_version(w.surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(w.surface, x, y, width, height);
    } else {
        const int32_t s = w.buffer_scale;
        wl_surface_damage(w.surface, x / s, y / s, (width + s - 1) / s + 1, (height + s - 1) / s + 1);
    }
}

}  // namespace

void wayland_refresh_key_down() {
    WaylandWindowData& w = wayland;
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->key_down || !w.keys.held_changed || !w.has_focus ||
        !window_state.focused.load(std::memory_order_relaxed))
        return;
    keyboard_key_down(w.keys, ctx->key_down);
    w.keys.held_changed = false;
}

int32_t wayland_display_wait_ms() {
    const WaylandWindowData& w = wayland;
    if (w.lost || !w.surface || !w.pool || w.frame || free_buffer_index(w.buffer_lines) < 0) return FRAME_WAIT_MS;
    return 0;
}

void wayland_present_step() {
    WaylandWindowData& w = wayland;
    GraphicsContext* ctx = current_context;
    if (wayland_note_loss()) return;
    if (!ctx || !ctx->dirty || !w.surface || !w.pool) return;
    if (w.output_scale != w.buffer_scale) {
        // Moved to an output of another scale: the same window in that output's pixels.
        if (!wayland_make_buffers(w.buffer_width / w.buffer_scale, w.buffer_height / w.buffer_scale, w.output_scale)) {
            w.lost = true;
            return;
        }
    }
    wayland_refresh_key_down();
    if (w.repaint_all) {
        mark_all_dirty();
        damage_forget();
    }
    if (w.frame) return;
    if (marked_display_span().first < 0) {
        // A flip of an unchanged page: the window shows the frame already.
        frame_taken();
        frame_shown();
        return;
    }
    const int free_index = free_buffer_index(w.buffer_lines);
    if (free_index < 0) return;
    WaylandBuffer* b = &w.buffers[free_index];

    // Only what really changed is converted into the picture and sent.
    const Damage changes = present_changes(window_state.converter, 4, w.picture, w.picture_pitch);
    LineSpan changed{-1, -1};
    for (int i = 0; i < changes.count; ++i)
        changed = unite_lines(changed, {changes.rects[i].top, changes.rects[i].bottom - 1});
    buffers_lack(w.buffer_lines, changed);
    if (changed.first < 0 && !w.repaint_all) {
        frame_shown();  // nothing changed: nothing to commit
        return;
    }
    // Every frame's lines since this buffer was last written, so it holds the whole picture.
    const LineSpan write = hand_over(w.buffer_lines, free_index);
    if (write.first >= 0) fill_buffer(*b, write);

    wl_surface_attach(w.surface, b->buffer, 0, 0);
    if (w.repaint_all) {
        damage(0, 0, w.buffer_width, w.buffer_height);
    } else {
        for (int i = 0; i < changes.count; ++i) {
            const DisplayRect& r = changes.rects[i];
            const int32_t left = scaled_first_destination(r.left, window_state.width, w.placed.width);
            const int32_t right = scaled_first_destination(r.right, window_state.width, w.placed.width);
            const int32_t top = scaled_first_destination(r.top, window_state.height, w.placed.height);
            const int32_t bottom = scaled_first_destination(r.bottom, window_state.height, w.placed.height);
            damage(w.placed.x + left, w.placed.y + top, right - left, bottom - top);
        }
    }
    w.frame = wl_surface_frame(w.surface);
    wl_callback_add_listener(w.frame, &FRAME_LISTENER, nullptr);
    wl_surface_commit(w.surface);
    w.repaint_all = false;
    wl_display_flush(w.display);
}

}  // namespace pscreen
