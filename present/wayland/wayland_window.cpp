// The Wayland window: the surface as an xdg toplevel with its title, app id, decoration and idle
// inhibitor, the compositor's configures, and the window's end.
#include <utility>

#include "present/damage.h"
#include "present/display_modes.h"
#include "present/wayland/window_data_wayland.h"
#include "present/wayland/wayland_window.h"
#include "present/wayland/wayland_buffers.h"
#include "present/wayland/wayland_capture.h"
#include "present/wayland/wayland_connection.h"
#include "present/window_system.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"

namespace pscreen {

namespace {

// How long the window start waits for the compositor's first configure.
constexpr int CONFIGURE_WAIT_MS = 5000;

// The window's size before the compositor gives one: the scale rules' plan for the output, with
// the compositor drawing any frame.
void preferred_size(int32_t* width, int32_t* height) {
    const WaylandWindowData& w = wayland;
    const ScaleSetting setting = window_state.scale;
    if (w.output_width > 0 && w.output_height > 0) {
        const PixelRect area{0, 0, w.output_width / w.output_scale, w.output_height / w.output_scale};
        const WindowPlan plan =
            plan_window(setting, window_state.width, window_state.shown_height, area, FrameExtents{});
        *width = plan.client_width;
        *height = plan.client_height;
        return;
    }
    const int32_t factor = setting.mode == ScaleMode::fixed ? setting.factor : 1;
    *width = window_state.width * factor;
    *height = window_state.shown_height * factor;
}

void shell_surface_configure(void*, xdg_surface* surface, uint32_t serial) {
    WaylandWindowData& w = wayland;
    xdg_surface_ack_configure(surface, serial);
    // The user's maximise of a shown window asks for full screen, as on the other desktops; only
    // the change to maximised counts, and the switch waits until the dispatch has returned.
    if (w.configured && w.pending_maximized && !w.maximized && !w.pending_fullscreen) w.switch_requested = true;
    w.maximized = w.pending_maximized;
    w.configured = true;
    if (w.pending_fullscreen != w.fullscreen) {
        // The compositor's own switch (its full-screen command): the open flags follow it.
        w.fullscreen = w.pending_fullscreen;
        window_state.flags = open_flags_with(window_state.flags, SCREEN_FULLSCREEN, w.fullscreen);
    }
    // The compositor's size where it gives one (the picture placed in it, centred on black), else ours.
    int32_t width = w.pending_width, height = w.pending_height;
    if (width == 0 || height == 0) preferred_size(&width, &height);
    if (!w.pool || width * w.output_scale != w.buffer_width || height * w.output_scale != w.buffer_height ||
        w.output_scale != w.buffer_scale) {
        if (!wayland_make_buffers(width, height, w.output_scale)) w.lost = true;
    }
}
const xdg_surface_listener SHELL_SURFACE_LISTENER = {.configure = shell_surface_configure};

void toplevel_configure(void*, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
    WaylandWindowData& w = wayland;
    w.pending_width = width > 0 && width <= 16384 ? width : 0;
    w.pending_height = height > 0 && height <= 16384 ? height : 0;
    w.pending_fullscreen = w.pending_maximized = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof *state; ++i) {
        if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) w.pending_fullscreen = true;
        if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED) w.pending_maximized = true;
    }
}
void toplevel_close(void*, xdg_toplevel*) { on_close_request(); }
void toplevel_bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener TOPLEVEL_LISTENER = {.configure = toplevel_configure,
                                                 .close = toplevel_close,
                                                 .configure_bounds = toplevel_bounds,
                                                 .wm_capabilities = toplevel_capabilities};

bool is_configured() { return wayland.configured; }

}  // namespace

int32_t wayland_window_start() {
    WaylandWindowData& w = wayland;
    if (!wayland_connect()) return -1;
    w.configured = false;
    w.pending_width = w.pending_height = 0;
    w.surface = wl_compositor_create_surface(w.compositor);
    w.shell_surface = xdg_wm_base_get_xdg_surface(w.wm_base, w.surface);
    xdg_surface_add_listener(w.shell_surface, &SHELL_SURFACE_LISTENER, nullptr);
    w.toplevel = xdg_surface_get_toplevel(w.shell_surface);
    xdg_toplevel_add_listener(w.toplevel, &TOPLEVEL_LISTENER, nullptr);
    xdg_toplevel_set_title(w.toplevel, window_state.title ? window_state.title : "");
    xdg_toplevel_set_app_id(w.toplevel, window_state.class_name);
    if (open_asks(window_state.flags, SCREEN_FULLSCREEN)) {
        xdg_toplevel_set_fullscreen(w.toplevel, nullptr);
    }
    if (w.decoration_manager) {
        w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(w.decoration_manager, w.toplevel);
        zxdg_toplevel_decoration_v1_set_mode(w.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    if (w.idle_manager) w.idle_inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(w.idle_manager, w.surface);
    wl_surface_commit(w.surface);
    if (!wayland_dispatch_until(is_configured, CONFIGURE_WAIT_MS) || w.lost) {
        start_failure("the compositor did not configure the window");
        return -1;
    }
    if (!w.pool) {
        start_failure("cannot make the window's shared-memory buffers");
        return -1;
    }
    window_state.converter = select_converter(32, ChannelOrder::blue_low);
    if (!window_state.converter) {
        start_failure("no converter for 32-bit pixels");
        return -1;
    }
    // The retrace waits follow the output's own rate; told once per start, while the program's
    // thread waits for the start and reads nothing.
    if (!w.refresh_told && current_context)
        current_context->refresh_rate = refresh_from_millihertz(w.output_refresh_mhz);
    w.refresh_told = true;
    return 0;
}

void wayland_drawable_size(int32_t* width, int32_t* height) {
    if (!wayland.pool) return;  // between windows: the screen's own size stands
    *width = wayland.buffer_width;
    *height = wayland.buffer_height;
}

void wayland_window_stop() {
    WaylandWindowData& w = wayland;
    wayland_capture_window_gone();
    if (w.frame) wl_callback_destroy(std::exchange(w.frame, nullptr));
    if (w.idle_inhibitor) zwp_idle_inhibitor_v1_destroy(std::exchange(w.idle_inhibitor, nullptr));
    if (w.decoration) zxdg_toplevel_decoration_v1_destroy(std::exchange(w.decoration, nullptr));
    if (w.toplevel) xdg_toplevel_destroy(std::exchange(w.toplevel, nullptr));
    if (w.shell_surface) xdg_surface_destroy(std::exchange(w.shell_surface, nullptr));
    if (w.surface) wl_surface_destroy(std::exchange(w.surface, nullptr));
    wayland_free_buffers();
    damage_release();
    w.configured = false;
    w.fullscreen = w.maximized = false;
    if (w.display && !w.lost) wl_display_flush(w.display);
}

}  // namespace pscreen
