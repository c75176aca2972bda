// The pointer state of the shared window layer and the program's pointer, cursor and title requests.
#include "present/window_pointer.h"

#include <algorithm>
#include <cstdint>

#include "present/window_system.h"
#include "screen/graphics_context.h"

namespace pscreen {

namespace {

// Display lines per page row: doubled lines show one row.
int32_t line_multiplier() {
    const GraphicsContext* ctx = current_context;
    // Falling back to 1 when there is no context or no positive multiplier keeps the divisions by
    // this value defined.
    return ctx && ctx->line_multiplier > 0 ? ctx->line_multiplier : 1;
}

}  // namespace

// A release clears only the bit in buttons, so pressed still carries a click that has already
// ended. If the left button goes down at (10, 20) and up at (30, 20) between two reads, the first
// read gives (10, 20) with bit 1 set and the next gives (30, 20) with no buttons.
int32_t window_read_pointer(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) {
    WindowPointer& p = window_state.pointer;
    const bool click = p.pressed != 0;
    *x = click ? p.press_x : p.x;
    *y = click ? p.press_y : p.y;
    *wheel = p.wheel;
    *buttons = p.buttons | p.pressed;
    const bool inside = click ? p.press_inside : p.inside;
    // Clearing this also lets the next press record a new position in window_on_pointer_button.
    p.pressed = 0;
    return inside ? 0 : 1;
}

void window_move_pointer(int32_t x, int32_t y, int32_t cursor_visible) {
    WindowState& ws = window_state;
    WindowPointer& p = ws.pointer;
    if (x >= 0 && y >= 0 && ws.width > 0 && ws.height > 0) {
        p.move_x = std::min(x, ws.width - 1);
        // The height counts display lines while y is a page row: 400 lines with a multiplier of 2
        // leave 199 as the last row.
        p.move_y = std::min(y, ws.height / line_multiplier() - 1);
        p.move_pending = true;
    }
    if (cursor_visible == 0 || cursor_visible == 1) {
        p.cursor_hidden = cursor_visible == 0;
        p.cursor_changed = true;
    }
}

void window_set_title(const char*) {
    // The window state borrows window_title, which the caller has just changed.
    window_state.pointer.title_changed = true;
}

void window_capture_pointer(bool on) {
    WindowPointer& p = window_state.pointer;
    p.capture_wanted = on;
    p.capture_changed = true;
}

int32_t window_read_motion(int32_t* dx, int32_t* dy) {
    WindowPointer& p = window_state.pointer;
    *dx = static_cast<int32_t>(std::clamp<int64_t>(p.motion_x, INT32_MIN, INT32_MAX));
    *dy = static_cast<int32_t>(std::clamp<int64_t>(p.motion_y, INT32_MIN, INT32_MAX));
    // Motion beyond the int32 range is dropped here, not carried over to the next read.
    p.motion_x = p.motion_y = 0;
    return p.captured ? 1 : 0;
}

void window_on_pointer_motion(int32_t dx, int32_t dy) {
    WindowPointer& p = window_state.pointer;
    if (!p.captured) return;
    // Bounded far beyond any read's worth, so a program that never reads cannot overflow it.
    p.motion_x = std::clamp<int64_t>(p.motion_x + dx, -(int64_t{1} << 40), int64_t{1} << 40);
    p.motion_y = std::clamp<int64_t>(p.motion_y + dy, -(int64_t{1} << 40), int64_t{1} << 40);
}

bool window_capture_due() {
    WindowPointer& p = window_state.pointer;
    // Cleared even when the answer is false, so a request refused for lack of focus does not stay
    // flagged.
    p.capture_changed = false;
    return p.capture_wanted && window_state.focused.load(std::memory_order_relaxed);
}

namespace {

void apply_now() {
    const WindowState& ws = window_state;
    // Without a hook the request just stays recorded in its flags.
    if (ws.hooks && ws.hooks->apply_requests) ws.hooks->apply_requests();
}

}  // namespace

void window_move_pointer_now(int32_t x, int32_t y, int32_t cursor_visible) {
    window_move_pointer(x, y, cursor_visible);
    apply_now();
}

void window_set_title_now(const char* title) {
    window_set_title(title);
    apply_now();
}

void window_capture_pointer_now(bool on) {
    window_capture_pointer(on);
    apply_now();
}

void window_on_pointer_move(PixelRect placed, int32_t x, int32_t y, bool in_window) {
    const WindowState& ws = window_state;
    WindowPointer& p = window_state.pointer;
    int32_t line = 0;
    const bool over_picture = window_to_picture(placed, ws.width, ws.height, x, y, &p.x, &line);
    p.y = line / line_multiplier();
    p.inside = in_window && over_picture;
}

void window_on_pointer_button(int32_t bit, bool pressed) {
    WindowPointer& p = window_state.pointer;
    if (!pressed) {
        p.buttons &= ~bit;
        return;
    }
    // Only the first press since the last read sets the position; later ones just add their bits.
    if (p.pressed == 0) {
        p.press_x = p.x;
        p.press_y = p.y;
        p.press_inside = p.inside;
    }
    p.buttons |= bit;
    p.pressed |= bit;
}

void window_on_pointer_wheel(int32_t notches) {
    WindowPointer& p = window_state.pointer;
    // A count that runs for days must not overflow; it wraps as an unsigned counter would.
    p.wheel = static_cast<int32_t>(static_cast<uint32_t>(p.wheel) + static_cast<uint32_t>(notches));
}

void window_pointer_target(PixelRect placed, int32_t* x, int32_t* y) {
    const WindowState& ws = window_state;
    const int32_t m = line_multiplier();
    picture_to_window(placed, ws.width, ws.height, ws.pointer.move_x, ws.pointer.move_y * m + (m - 1) / 2, x, y);
}

}  // namespace pscreen
