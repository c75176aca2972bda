// "Wayland": the shared window layer on a Wayland compositor. The update thread owns its own
// connection, window and buffers; the compositor holds the screen saver off through the window's
// idle inhibitor, so the program's thread has nothing to do with the desktop.
#include "present/wayland/wayland_driver.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "present/posix/thread_priority.h"
#include "present/wayland/window_data_wayland.h"
#include "present/wayland/wayland_connection.h"
#include "present/wayland/wayland_events.h"
#include "present/wayland/wayland_pointer.h"
#include "present/wayland/wayland_present.h"
#include "present/wayland/wayland_window.h"
#include "present/window_system.h"
#include "screen/screen.h"

namespace pscreen {

WaylandWindowData wayland;

namespace {

const WindowHooks WAYLAND_HOOKS = {
    .window_start = wayland_window_start,
    .window_stop = wayland_window_stop,
    .present_step = wayland_present_step,
    .handle_events = wayland_handle_events,
    .wait_events = wayland_wait_events,
    .wake = wayland_wake,
    .thread_end = wayland_disconnect,
    .apply_requests = wayland_apply_requests,
    .display_wait_ms = wayland_display_wait_ms,
    .raise_priority = raise_thread_priority,
};

int32_t wayland_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                      int32_t flags) {
    window_state_clear();
    wayland = WaylandWindowData{};
    // Without it the thread still runs, waking every tick instead of when the program marks lines.
    wayland.wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return window_system_start(&WAYLAND_HOOKS, title, width, height, depth, refresh_rate, flags);
}

void wayland_stop() {
    window_system_stop();
    if (wayland.wake_fd >= 0) close(wayland.wake_fd);
    wayland.wake_fd = -1;
}

}  // namespace

const PresentationDriver WAYLAND_DRIVER = threaded_driver_row({
    .name = "Wayland",
    .start = wayland_start,
    .stop = wayland_stop,
    .drawable_size = wayland_drawable_size,
});

}  // namespace pscreen
