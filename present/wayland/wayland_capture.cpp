// The Wayland window's pointer capture; see wayland_capture.h.
#include "present/wayland/wayland_capture.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "present/wayland/window_data_wayland.h"
#include "present/window_system.h"

namespace pscreen {

namespace {

// Whole device units of a motion; the fraction waits for the next.
int32_t whole(double value, double& rest) {
    // Truncation goes towards zero, so both directions behave alike. Two motions of 0.6 give 0
    // with 0.6 left over, then 1 with 0.2 left over; -0.6 gives 0 and leaves -0.6. Without the
    // carried rest, slow movement would vanish.
    const double sum = value + rest;
    const double units = std::trunc(sum);
    rest = sum - units;
    return static_cast<int32_t>(units);
}

// The last two values are the unaccelerated motion; the time stamp and the accelerated pair before
// them are ignored.
void relative_motion(void*, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t, wl_fixed_t, wl_fixed_t dx,
                     wl_fixed_t dy) {
    WaylandWindowData& w = wayland;
    window_on_pointer_motion(whole(wl_fixed_to_double(dx), w.motion_rest_x),
                             whole(wl_fixed_to_double(dy), w.motion_rest_y));
}

const zwp_relative_pointer_v1_listener RELATIVE_LISTENER = {.relative_motion = relative_motion};

// The caller has checked that both managers, the pointer and the surface exist and that no capture
// is in force; a second call would overwrite the two proxies without destroying them.
void lock() {
    WaylandWindowData& w = wayland;
    w.relative_pointer = zwp_relative_pointer_manager_v1_get_relative_pointer(w.relative_manager, w.pointer);
    zwp_relative_pointer_v1_add_listener(w.relative_pointer, &RELATIVE_LISTENER, nullptr);
    // Held while the pointer is over the window and taken again whenever it comes back.
    w.locked_pointer = zwp_pointer_constraints_v1_lock_pointer(w.constraints, w.surface, w.pointer, nullptr,
                                                               ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
    // A fraction left from an earlier capture must not shift the first motion of this one.
    w.motion_rest_x = w.motion_rest_y = 0;
}

// Each proxy is nulled as it is destroyed, so calling this with nothing locked, or twice, does no
// harm.
void let_go() {
    WaylandWindowData& w = wayland;
    if (w.locked_pointer) zwp_locked_pointer_v1_destroy(std::exchange(w.locked_pointer, nullptr));
    if (w.relative_pointer) zwp_relative_pointer_v1_destroy(std::exchange(w.relative_pointer, nullptr));
}

}  // namespace

// A second global of a kind already bound yields false and is left unbound.
bool wayland_capture_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    WaylandWindowData& w = wayland;
    if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0 && !w.relative_manager) {
        w.relative_manager = static_cast<zwp_relative_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
        return true;
    }
    if (std::strcmp(interface, zwp_pointer_constraints_v1_interface.name) == 0 && !w.constraints) {
        w.constraints = static_cast<zwp_pointer_constraints_v1*>(
            wl_registry_bind(registry, name, &zwp_pointer_constraints_v1_interface, 1));
        return true;
    }
    return false;
}

void wayland_apply_capture() {
    WaylandWindowData& w = wayland;
    WindowPointer& p = window_state.pointer;
    const bool due = window_capture_due() && w.has_focus;
    const bool can = w.relative_manager && w.constraints && w.pointer && w.surface;
    // When a capture is due but something it needs is absent, captured stays false and a later
    // call tries again.
    if (due && !p.captured && can) {
        lock();
        p.captured = true;
    } else if (!due && p.captured) {
        let_go();
        p.captured = false;
    }
    // The cursor follows: hidden while captured.
    p.cursor_changed = true;
}

void wayland_capture_window_gone() {
    WindowPointer& p = window_state.pointer;
    let_go();
    p.captured = false;
    // A capture still wanted is marked as a fresh request, since captured has just been cleared.
    p.capture_changed = p.capture_wanted;
}

void wayland_capture_disconnect() {
    WaylandWindowData& w = wayland;
    let_go();
    if (w.relative_manager) zwp_relative_pointer_manager_v1_destroy(std::exchange(w.relative_manager, nullptr));
    if (w.constraints) zwp_pointer_constraints_v1_destroy(std::exchange(w.constraints, nullptr));
}

}  // namespace pscreen
