// The Wayland connection of the update thread: the globals the window needs, the seat's keyboard,
// and dispatching with a time limit.
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "present/wayland/window_data_wayland.h"
#include "present/wayland/wayland_capture.h"
#include "present/wayland/wayland_connection.h"
#include "present/wayland/wayland_pointer.h"

namespace pscreen {

// Opens the connection to the compositor, binds the globals it announces and keeps their proxies
// in the shared wayland record. Connecting makes one round trip to collect the globals and a
// second for what the bound seat and output report; the seat's capabilities then create or drop
// the keyboard and pointer. Listeners write straight into the record while events are dispatched.
// A separate wait dispatches events until a condition holds or its time is up. Disconnecting
// destroys the bound objects first and closes the display after them, then frees the keyboard's
// state.
void wayland_attach_keyboard(wl_keyboard* keyboard);

namespace {

// The pong must carry the ping's own serial; a client that does not answer may be treated as hung.
void wm_base_ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener WM_BASE_LISTENER = {.ping = wm_base_ping};

void output_geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                     int32_t) {}
// An output may announce several modes, of which the current one counts. The refresh rate is in
// thousandths of a hertz, so 60 Hz arrives as 60000; zero stands for an unknown or negative value.
void output_mode(void*, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    wayland.output_width = width > 0 ? width : 0;
    wayland.output_height = height > 0 ? height : 0;
    wayland.output_refresh_mhz = refresh > 0 ? refresh : 0;
}
void output_done(void*, wl_output*) {}
void output_text(void*, wl_output*, const char*) {}
void output_scale(void*, wl_output*, int32_t factor) {
    // A factor outside 1 to 16 falls back to 1 and is not clamped to the nearer end: 2 stays 2,
    // while 0 and 20 both become 1.
    wayland.output_scale = factor >= 1 && factor <= 16 ? factor : 1;
}
const wl_output_listener OUTPUT_LISTENER = {.geometry = output_geometry,
                                            .mode = output_mode,
                                            .done = output_done,
                                            .scale = output_scale,
                                            .name = output_text,
                                            .description = output_text};

// The compositor sends the full set of capabilities each time, so it is compared with the proxies
// already held: a device that appears is attached once, and one that disappears is destroyed.
void seat_capabilities(void*, wl_seat* seat, uint32_t capabilities) {
    const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (has_keyboard && !wayland.keyboard) {
        wayland.keyboard = wl_seat_get_keyboard(seat);
        wayland_attach_keyboard(wayland.keyboard);
    } else if (!has_keyboard && wayland.keyboard) {
        wl_keyboard_destroy(std::exchange(wayland.keyboard, nullptr));
        // No release events can follow from a destroyed keyboard; without this its held keys would
        // stay down and a running repeat would go on.
        keyboard_release_all(wayland.keys);
    }
    const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (has_pointer && !wayland.pointer) {
        wayland.pointer = wl_seat_get_pointer(seat);
        wayland_attach_pointer(wayland.pointer);
    } else if (!has_pointer && wayland.pointer) {
        wl_pointer_destroy(std::exchange(wayland.pointer, nullptr));
        // Likewise no leave event will come from the destroyed pointer.
        wayland.pointer_focus = false;
    }
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener SEAT_LISTENER = {.capabilities = seat_capabilities, .name = seat_name};

template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    // Binding above the offered version is a protocol error, and binding above the wanted one
    // could bring events the listener has no entry for. With 5 wanted, an offer of 8 binds 5 and
    // an offer of 3 binds 3.
    return static_cast<T*>(wl_registry_bind(registry, name, interface, offered < wanted ? offered : wanted));
}

void registry_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (wayland_capture_global(registry, name, interface, version)) return;
    WaylandWindowData& w = wayland;
    // The null checks here and below keep the first global of each kind; with two monitors, size,
    // refresh rate and scale come from the one announced first.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !w.compositor) {
        w.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !w.shm) {
        w.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !w.wm_base) {
        w.wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(w.wm_base, &WM_BASE_LISTENER, nullptr);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !w.seat) {
        w.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        wl_seat_add_listener(w.seat, &SEAT_LISTENER, nullptr);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !w.output && version >= 2) {
        // Version 2 is where the scale event begins, so an older output is passed over and the
        // scale stays at 1.
        w.output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        wl_output_add_listener(w.output, &OUTPUT_LISTENER, nullptr);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && !w.decoration_manager) {
        w.decoration_manager =
            bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0 && !w.idle_manager) {
        w.idle_manager =
            bind<zwp_idle_inhibit_manager_v1>(registry, name, &zwp_idle_inhibit_manager_v1_interface, version, 1);
    }
}
void registry_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener REGISTRY_LISTENER = {.global = registry_global, .global_remove = registry_global_remove};

// libwayland reports protocol errors and broken connections on stderr by default; here they are
// seen through wl_display_get_error and end the program through its close path instead.
void silent_log(const char*, va_list) {}

// These three are required for a window; the seat, output, decoration and idle managers may be
// absent and then stay null.
bool globals_known() { return wayland.compositor && wayland.shm && wayland.wm_base; }

}  // namespace

int64_t wayland_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool wayland_dispatch_until(bool (*done)(), int ms) {
    wl_display* d = wayland.display;
    const int64_t give_up = wayland_now_ms() + ms;
    while (!done()) {
        // Events already queued are handled before any waiting, so they can satisfy done() without
        // touching the socket.
        if (wl_display_dispatch_pending(d) < 0) return false;
        if (done()) return true;
        // Preparing to read fails while events are still queued, hence the loop. Once it succeeds,
        // every path must either read the events or cancel the read.
        while (wl_display_prepare_read(d) != 0)
            if (wl_display_dispatch_pending(d) < 0) return false;
        // EAGAIN means the socket is full; the rest of the requests stays buffered and is no
        // failure.
        if (wl_display_flush(d) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(d);
            return false;
        }
        // Measured afresh each round, so unrelated events cannot stretch the limit: with 500 ms
        // allowed and 200 gone, the next poll waits at most 300.
        const int64_t left = give_up - wayland_now_ms();
        pollfd fd{wl_display_get_fd(d), POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) {
            wl_display_cancel_read(d);
            return false;
        }
        // Reading merely queues the events; the next round dispatches them, unless done() already
        // holds.
        if (wl_display_read_events(d) < 0) return false;
    }
    return true;
}

bool wayland_connect() {
    // An open connection is reused, and a lost one is reported as failed without being opened
    // again.
    if (wayland.display) return !wayland.lost;
    wl_log_set_handler_client(silent_log);
    // Stands until an output reports its own scale.
    wayland.output_scale = 1;
    wayland.display = wl_display_connect(nullptr);
    if (!wayland.display) {
        // Used for the message alone; with the variable unset the library tries wayland-0, so that
        // name is shown.
        const char* name = std::getenv("WAYLAND_DISPLAY");
        start_failure("cannot connect to the Wayland compositor '%s'", name ? name : "wayland-0");
        return false;
    }
    wayland.registry = wl_display_get_registry(wayland.display);
    wl_registry_add_listener(wayland.registry, &REGISTRY_LISTENER, nullptr);
    // Two round trips: the globals, then what the seat and output announce once bound.
    if (wl_display_roundtrip(wayland.display) < 0 || !globals_known() || wl_display_roundtrip(wayland.display) < 0) {
        start_failure("the compositor offers no xdg-shell window with shared-memory buffers");
        return false;
    }
    return true;
}

// The record is not reset as a whole here: the program's thread may be reading wake_fd to wake
// this thread while it ends. The next start resets it.
void wayland_disconnect() {
    WaylandWindowData& w = wayland;
    if (w.keyboard) wl_keyboard_destroy(std::exchange(w.keyboard, nullptr));
    // The lock and the relative pointer were made from the seat's pointer, so they go before it.
    wayland_capture_disconnect();
    if (w.pointer) wl_pointer_destroy(std::exchange(w.pointer, nullptr));
    w.pointer_focus = false;
    wayland_free_cursor();
    if (w.seat) wl_seat_destroy(std::exchange(w.seat, nullptr));
    if (w.output) wl_output_destroy(std::exchange(w.output, nullptr));
    if (w.decoration_manager) zxdg_decoration_manager_v1_destroy(std::exchange(w.decoration_manager, nullptr));
    if (w.idle_manager) zwp_idle_inhibit_manager_v1_destroy(std::exchange(w.idle_manager, nullptr));
    if (w.wm_base) xdg_wm_base_destroy(std::exchange(w.wm_base, nullptr));
    if (w.shm) wl_shm_destroy(std::exchange(w.shm, nullptr));
    if (w.compositor) wl_compositor_destroy(std::exchange(w.compositor, nullptr));
    if (w.registry) wl_registry_destroy(std::exchange(w.registry, nullptr));
    // The proxies belong to the display and must be destroyed before it is closed. Nulling it lets
    // a later wayland_connect open a new connection.
    if (w.display) wl_display_disconnect(std::exchange(w.display, nullptr));
    keyboard_free(w.keys);
}

}  // namespace pscreen
