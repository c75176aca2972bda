// "X11": the shared window layer on the X Window System. The update thread owns its own display
// connection, window and image; the program's thread makes no X call.
#include <sys/timerfd.h>
#include <unistd.h>

#include "present/posix/thread_priority.h"
#include "present/window_system.h"
#include "present/x11/drivers.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_connection.h"
#include "present/x11/x11_events.h"
#include "present/x11/x11_image.h"
#include "present/x11/x11_modes.h"
#include "present/x11/x11_present.h"
#include "present/x11/x11_saver.h"
#include "present/x11/x11_window.h"
#include "screen/screen.h"

namespace pscreen {

X11WindowData x11;

namespace {

const WindowHooks X11_HOOKS = {
    .window_start = x11_window_start,
    .window_stop = x11_window_stop,
    .window_paint = x11_window_paint,
    .present_step = x11_present_step,
    .handle_events = x11_handle_events,
    .wait_events = x11_wait_events,
    .wake = x11_wake,
    .thread_end = x11_close_connection,
    .apply_requests = x11_apply_requests,
    .display_wait_ms = x11_display_wait_ms,
    .raise_priority = raise_thread_priority,
    .hold_screen_saver = [] { x11_unless_lost([] { x11_saver_hold(x11.display); }); },
    .idle_without_limit = true,
    .display_event_wakes = true,  // the Present extension's reports come as events
};

int32_t x11_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    window_state_clear();
    x11 = X11WindowData{};
    // Without it the thread still runs, waking every tick instead of when the program marks lines.
    x11.wake_fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    return window_system_start(&X11_HOOKS, title, width, height, depth, refresh_rate, flags);
}

void x11_stop() {
    window_system_stop();
    if (x11.wake_fd >= 0) close(x11.wake_fd);
    x11.wake_fd = -1;
}

}  // namespace

const PresentationDriver X11_DRIVER = threaded_driver_row({
    .name = "X11",
    .start = x11_start,
    .stop = x11_stop,
    .list_modes = x11_list_modes,
    .drawable_size = x11_drawable_size,
});

}  // namespace pscreen
