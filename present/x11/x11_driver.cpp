// "X11": the shared window layer on the X Window System. The update thread owns its own display
// connection, window and image; the program's thread makes no X call.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "present/window_system.h"
#include "present/x11/drivers.h"
#include "present/x11/window_data_x11.h"

// The display record's lock fields, for the I/O error path below.
#define KeyCode X11KeyCode
#include <X11/Xlibint.h>
#undef KeyCode
#include "screen/screen.h"

X11WindowData x11;
X11ErrorState x11_errors;

namespace {

// Xlib's default handlers print and exit the process; a vanished display or window must instead
// end the program through its ordinary close path, so errors are only recorded.
int on_x_error(Display* display, XErrorEvent* error) {
    if (x11_errors.trapping.load()) {
        int none = 0;
        x11_errors.trapped_code.compare_exchange_strong(none, error->error_code);
        return 0;
    }
    if (display == x11_errors.watched_display.load() &&
        (error->error_code == BadWindow || error->error_code == BadDrawable) &&
        error->resourceid == x11_errors.watched_window.load())
        x11_errors.window_gone.store(true);
    return 0;
}

int on_io_error(Display*) { return 0; }

// Xlib (1.8) releases the display lock before it calls the I/O error handlers, and the call that
// met the broken connection releases it again on its way out. Taking it here keeps the two
// balanced; an Xlib that still holds the lock at this point makes the try fail harmlessly.
void rebalance_display_lock(Display* display) {
    if (!display->lock) return;
    // The lock record's first member is its mutex.
    pthread_mutex_t* mutex = *reinterpret_cast<pthread_mutex_t**>(display->lock);
    if (mutex) (void)pthread_mutex_trylock(mutex);
}

// Called instead of exit() once a connection has broken; the caller's Xlib call then returns.
void on_io_error_exit(Display* display, void*) {
    rebalance_display_lock(display);
    if (display == x11_errors.watched_display.load()) x11_errors.io_error.store(true);
}

// One step above the program's thread, so the window keeps being served while the program computes.
// An unprivileged process may not lower a nice value; then the thread stays at normal priority.
void raise_priority() {
    errno = 0;
    const int nice_value = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice_value - 1);
}

int32_t x11_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    window_state_clear();
    if (flags >= 0 && (flags & SCREEN_OPENGL)) {
        start_failure("does not serve programs that draw through OpenGL");
        return -1;
    }
    std::memset(static_cast<void*>(&x11), 0, sizeof x11);
    WindowState& ws = window_state;
    ws.window_start = x11_window_start;
    ws.window_stop = x11_window_stop;
    ws.window_paint = x11_window_paint;
    ws.present_step = x11_present_step;
    ws.handle_events = x11_handle_events;
    ws.thread_end = x11_thread_end;
    ws.raise_priority = raise_priority;
    ws.hold_screen_saver = [] { x11_saver_hold(x11.display); };
    return window_system_start(title, width, height, depth < 8 ? 8 : depth, refresh_rate, flags);
}

}  // namespace

void x11_install_error_handlers(Display* display) {
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(display, on_io_error_exit, nullptr);
}

const PresentationDriver X11_DRIVER = {
    "X11",         x11_start, window_system_stop, window_lock, window_unlock, window_set_palette_entry,
    window_wait_retrace, nullptr, nullptr, nullptr, nullptr, nullptr,
};
