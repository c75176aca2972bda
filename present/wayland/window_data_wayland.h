// Private state of the "Wayland" back end. Everything here belongs to the update thread. The
// connection, its globals and the keyboard live from the first window_start to the end of the
// thread; the surface, its roles and the buffers from window_start to window_stop.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstddef>
#include <cstdint>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "present/buffer_lines.h"
#include "present/scale.h"
#include "present/scale_pixels.h"
#include "present/wayland/wayland_keyboard.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "screen/presentation.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace pscreen {

// A committed buffer stays the compositor's until it releases it, which under some compositors is
// after the next frame callback; with three, one is nearly always free.
inline constexpr int WAYLAND_BUFFERS = 3;

struct WaylandBuffer {
    wl_buffer* buffer;
    uint8_t* pixels;  // inside the shared pool
};

struct WaylandWindowData {
    wl_display* display;
    wl_registry* registry;
    wl_compositor* compositor;
    wl_shm* shm;
    xdg_wm_base* wm_base;
    wl_seat* seat;
    wl_keyboard* keyboard;
    wl_pointer* pointer;
    wl_output* output;
    zxdg_decoration_manager_v1* decoration_manager;
    zwp_idle_inhibit_manager_v1* idle_manager;
    zwp_relative_pointer_manager_v1* relative_manager;  // the capture's (wayland_capture.h)
    zwp_pointer_constraints_v1* constraints;
    zwp_relative_pointer_v1* relative_pointer;  // while captured
    zwp_locked_pointer_v1* locked_pointer;
    double motion_rest_x;  // fractions of relative motion not yet reported
    double motion_rest_y;
    int32_t output_scale;  // the output's scale factor, 1 until it tells
    int32_t output_width;  // the output's current mode, 0 until it tells
    int32_t output_height;
    int32_t output_refresh_mhz;  // the current mode's refresh in mHz, 0 until it tells
    bool refresh_told;           // the refresh rate has gone to the screen at this start

    wl_surface* surface;
    xdg_surface* shell_surface;
    xdg_toplevel* toplevel;
    zxdg_toplevel_decoration_v1* decoration;
    zwp_idle_inhibitor_v1* idle_inhibitor;
    wl_callback* frame;  // the frame callback asked for with the last commit, until it comes

    // The compositor's configure: the size it asks for (0 = ours) and states, applied at its ack.
    int32_t pending_width;
    int32_t pending_height;
    bool pending_fullscreen;
    bool pending_maximized;
    bool configured;  // the first configure has been acknowledged
    bool fullscreen;  // as the compositor last said
    bool maximized;   // as the compositor last said, so only a change to maximised is a request

    // The buffers, in one shared-memory pool: the window's size in buffer pixels, and where the
    // picture sits in it, centred on black.
    wl_shm_pool* pool;
    uint8_t* pool_data;
    size_t pool_size;
    WaylandBuffer buffers[WAYLAND_BUFFERS];
    BufferLines buffer_lines[WAYLAND_BUFFERS];  // each buffer's busy state and the lines it lacks
    int32_t buffer_width;
    int32_t buffer_height;
    int32_t buffer_scale;  // the scale the buffers were made for
    PixelRect placed;      // where the picture shows in a buffer, by the shared scale rules
    PictureScaler scaler;  // page-sized picture to placed
    uint8_t* picture;      // the visible page converted, one 32-bit pixel per page pixel
    int32_t picture_pitch;
    bool repaint_all;  // new buffers: the whole window is to be drawn and committed at the next step

    // The pointer: over the window since the enter of serial pointer_serial; its last place there
    // in buffer pixels; the scroll of a device without notches not yet counted as one.
    bool pointer_focus;
    uint32_t pointer_serial;
    int32_t pointer_x;
    int32_t pointer_y;
    bool axis_discrete_seen;  // the current frame reported notches
    double axis_distance;
    wl_cursor_theme* cursor_theme;  // loaded when the arrow is first shown
    wl_surface* cursor_surface;

    WaylandKeyboard keys;
    bool has_focus;
    bool switch_requested;  // Alt+Enter or a maximise, carried out once the event dispatch has returned

    // Written by wake on any thread to end the update thread's wait; lives from start to stop.
    int wake_fd = -1;

    // The compositor went away; presenting stops and a close code is queued once.
    bool lost;
    bool close_queued;
};

extern WaylandWindowData wayland;

}  // namespace pscreen
