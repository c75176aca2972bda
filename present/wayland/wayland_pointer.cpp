// The Wayland window's pointer: wl_pointer events reduced to the shared pointer state in page
// pixels, and the program's requests (cursor shown or hidden, title) carried out on the update
// thread. A Wayland client cannot move the pointer; a move request is dropped.
#include <linux/input-event-codes.h>

#include <cstdlib>
#include <utility>

#include "present/wayland/window_data_wayland.h"
#include "present/wayland/wayland_capture.h"
#include "present/wayland/wayland_pointer.h"
#include "present/window_system.h"

namespace pscreen {

namespace {

// The size of the cursor image when the environment names none (XCURSOR_SIZE).
constexpr int DEFAULT_CURSOR_SIZE = 24;

// A surface position (the compositor's units) in the buffer pixels the picture is placed in.
void moved_to(wl_fixed_t x, wl_fixed_t y, bool in_window) {
    WaylandWindowData& w = wayland;
    w.pointer_x = static_cast<int32_t>(wl_fixed_to_double(x) * w.buffer_scale);
    w.pointer_y = static_cast<int32_t>(wl_fixed_to_double(y) * w.buffer_scale);
    window_on_pointer_move(w.placed, w.pointer_x, w.pointer_y, in_window);
}

// The arrow of the cursor theme (the library's own when no theme is installed); null without one.
wl_cursor_image* arrow_image() {
    WaylandWindowData& w = wayland;
    if (!w.cursor_theme) {
        const char* size_text = std::getenv("XCURSOR_SIZE");
        const int size = size_text ? std::atoi(size_text) : 0;
        w.cursor_theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"),
                                              size > 0 && size <= 256 ? size : DEFAULT_CURSOR_SIZE, w.shm);
    }
    if (!w.cursor_theme) return nullptr;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(w.cursor_theme, "left_ptr");
    return cursor && cursor->image_count > 0 ? cursor->images[0] : nullptr;
}

// Shows the arrow, or no cursor when the program hid it, while the pointer is over the window.
void apply_cursor() {
    WaylandWindowData& w = wayland;
    if (!w.pointer || !w.pointer_focus) return;  // set at the next enter
    const WindowPointer& p = window_state.pointer;
    wl_cursor_image* image = p.cursor_hidden || p.captured ? nullptr : arrow_image();
    wl_buffer* buffer = image ? wl_cursor_image_get_buffer(image) : nullptr;
    if (!buffer) {
        wl_pointer_set_cursor(w.pointer, w.pointer_serial, nullptr, 0, 0);
        return;
    }
    if (!w.cursor_surface) w.cursor_surface = wl_compositor_create_surface(w.compositor);
    wl_surface_attach(w.cursor_surface, buffer, 0, 0);
    wl_surface_damage(w.cursor_surface, 0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
    wl_surface_commit(w.cursor_surface);
    wl_pointer_set_cursor(w.pointer, w.pointer_serial, w.cursor_surface, static_cast<int32_t>(image->hotspot_x),
                          static_cast<int32_t>(image->hotspot_y));
}

void pointer_enter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    WaylandWindowData& w = wayland;
    if (!surface || surface != w.surface) return;
    w.pointer_focus = true;
    w.pointer_serial = serial;
    apply_cursor();
    moved_to(x, y, true);
}

void pointer_leave(void*, wl_pointer*, uint32_t, wl_surface*) {
    WaylandWindowData& w = wayland;
    if (!w.pointer_focus) return;
    w.pointer_focus = false;
    window_on_pointer_move(w.placed, w.pointer_x, w.pointer_y, false);
}

void pointer_motion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    if (wayland.pointer_focus) moved_to(x, y, true);
}

void pointer_button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    if (!wayland.pointer_focus) return;
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    switch (button) {
        case BTN_LEFT: window_on_pointer_button(POINTER_LEFT, pressed); break;
        case BTN_RIGHT: window_on_pointer_button(POINTER_RIGHT, pressed); break;
        case BTN_MIDDLE: window_on_pointer_button(POINTER_MIDDLE, pressed); break;
        default: break;
    }
}

// A wheel reports notches (axis_discrete) before the scroll distance of the same frame; a device
// without notches (a touchpad) only the distance, of which every WHEEL_STEP counts as a notch.
constexpr double WHEEL_STEP = 10.0;

void pointer_axis_discrete(void*, wl_pointer*, uint32_t axis, int32_t discrete) {
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || !wayland.pointer_focus) return;
    wayland.axis_discrete_seen = true;
    window_on_pointer_wheel(-discrete);  // positive values scroll down, towards the user
}

void pointer_axis(void*, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
    WaylandWindowData& w = wayland;
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || !w.pointer_focus || w.axis_discrete_seen) return;
    w.axis_distance += wl_fixed_to_double(value);
    const auto notches = static_cast<int32_t>(w.axis_distance / WHEEL_STEP);
    if (notches == 0) return;
    w.axis_distance -= notches * WHEEL_STEP;
    window_on_pointer_wheel(-notches);
}

void pointer_frame(void*, wl_pointer*) { wayland.axis_discrete_seen = false; }
void pointer_axis_source(void*, wl_pointer*, uint32_t) {}
void pointer_axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointer_axis_value120(void*, wl_pointer*, uint32_t, int32_t) {}  // a later seat version than bound

const wl_pointer_listener POINTER_LISTENER = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
    .frame = pointer_frame,
    .axis_source = pointer_axis_source,
    .axis_stop = pointer_axis_stop,
    .axis_discrete = pointer_axis_discrete,
    .axis_value120 = pointer_axis_value120,
};

}  // namespace

void wayland_attach_pointer(wl_pointer* pointer) { wl_pointer_add_listener(pointer, &POINTER_LISTENER, nullptr); }

void wayland_free_cursor() {
    WaylandWindowData& w = wayland;
    if (w.cursor_surface) wl_surface_destroy(std::exchange(w.cursor_surface, nullptr));
    if (w.cursor_theme) wl_cursor_theme_destroy(std::exchange(w.cursor_theme, nullptr));
}

void wayland_apply_requests() {
    WaylandWindowData& w = wayland;
    WindowPointer& p = window_state.pointer;
    if (!w.display || !w.toplevel || w.lost) return;
    p.move_pending = false;  // only the user moves the pointer under Wayland
    if (p.capture_changed) wayland_apply_capture();
    if (p.cursor_changed) {
        p.cursor_changed = false;
        apply_cursor();
    }
    if (p.title_changed) {
        p.title_changed = false;
        xdg_toplevel_set_title(w.toplevel, window_state.title ? window_state.title : "");
    }
    wl_display_flush(w.display);
}

}  // namespace pscreen
