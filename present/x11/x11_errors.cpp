// The X error handlers of the back end's own connections, standing in front of the program's.
#include "present/x11/x11_errors.h"

#include <mutex>

namespace pscreen {

X11ErrorState x11_errors;

namespace {

// The window's connection, the image's, a mode listing's, and room to spare; a connection beyond
// them keeps the program's handlers.
constexpr int OWN_SLOTS = 8;

struct OwnConnections {
    std::atomic<Display*> displays[OWN_SLOTS];
    std::mutex change;  // serialises owning, disowning and the swaps of the handlers
    int count;
    std::atomic<XErrorHandler> program_error;
    std::atomic<XIOErrorHandler> program_io_error;
};

OwnConnections own;

bool is_own(Display* display) {
    for (const std::atomic<Display*>& slot : own.displays)
        if (slot.load() == display) return true;
    return false;
}

// An own connection's error is recorded and never fatal: a vanished display or window ends the
// program through its ordinary close path. Other displays' errors are the program's business.
int on_x_error(Display* display, XErrorEvent* error) {
    if (!is_own(display)) {
        const XErrorHandler program = own.program_error.load();
        return program ? program(display, error) : 0;
    }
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

// Xlib calls this before a connection's exit handler; an own connection's break is told by that.
int on_io_error(Display* display) {
    if (is_own(display)) return 0;
    const XIOErrorHandler program = own.program_io_error.load();
    return program ? program(display) : 0;
}

// Called instead of exit() once an own connection has broken. Xlib has released the display lock
// by now, and the call that met the break would release it again on its way out; the throw keeps
// it from returning into the connection at all.
void on_io_error_exit(Display* display, void*) {
    if (display == x11_errors.watched_display.load()) x11_errors.io_error.store(true);
    throw X11ConnectionLost{};
}

// Puts back what the program had, unless it has replaced ours since (then its own choice stays).
template <typename Handler>
void give_back(Handler (*set)(Handler), Handler ours, Handler program) {
    const Handler current = set(program);
    if (current != ours) set(current);
}

}  // namespace

void x11_own_connection(Display* display) {
    if (!display) return;
    XSetIOErrorExitHandler(display, on_io_error_exit, nullptr);
    std::lock_guard<std::mutex> hold(own.change);
    bool taken = false;
    for (std::atomic<Display*>& slot : own.displays) {
        Display* none = nullptr;
        if (slot.compare_exchange_strong(none, display)) {
            taken = true;
            break;
        }
    }
    if (!taken || own.count++ > 0) return;
    own.program_error.store(XSetErrorHandler(on_x_error));
    own.program_io_error.store(XSetIOErrorHandler(on_io_error));
}

void x11_disown_connection(Display* display) {
    if (!display) return;
    std::lock_guard<std::mutex> hold(own.change);
    bool found = false;
    for (std::atomic<Display*>& slot : own.displays) {
        Display* expected = display;
        if (slot.compare_exchange_strong(expected, nullptr)) {
            found = true;
            break;
        }
    }
    if (!found || --own.count > 0) return;
    give_back<XErrorHandler>(XSetErrorHandler, on_x_error, own.program_error.load());
    give_back<XIOErrorHandler>(XSetIOErrorHandler, on_io_error, own.program_io_error.load());
}

}  // namespace pscreen
