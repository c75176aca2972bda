// The X errors of the back end's own display connections. The process's error handlers belong to
// the program: the back end's stand in for them only while one of its connections is open, judge
// only the errors of those connections, pass every other display's on to the handlers they
// replaced, and give those back when the last connection closes.
#pragma once

#include "present/x11/xlib.h"

#include <atomic>

namespace pscreen {

// Set by the error handlers, which Xlib calls on whichever thread made the failing call.
struct X11ErrorState {
    std::atomic<bool> io_error;     // the update thread's connection broke
    std::atomic<bool> window_gone;  // BadWindow / BadDrawable naming the current window
    std::atomic<bool> trapping;     // collect the next error of an own connection instead of judging it
    std::atomic<int> trapped_code;  // first error seen while trapping, 0 = none
    std::atomic<Display*> watched_display;
    std::atomic<unsigned long> watched_window;
};

extern X11ErrorState x11_errors;

// Makes a newly opened display one of the back end's own: its errors are recorded, never fatal,
// and a break ends the Xlib call that met it by X11ConnectionLost. Any thread; the first own
// connection puts the back end's handlers in front of the program's.
void x11_own_connection(Display* display);
// After XCloseDisplay of an own connection (or giving it up): the last one gives the program its
// handlers back, unless the program has set others since. Any thread; unknown displays are ignored.
void x11_disown_connection(Display* display);

// Thrown by the I/O exit handler of a broken connection, so that the Xlib call that met the break
// never returns into the connection (it would release the display lock a second time on its way
// out). Every entry from the shared window layer catches it through x11_unless_lost.
struct X11ConnectionLost {};

// Runs step; a broken connection met on the way only records the loss. False in that case.
template <typename Step>
bool x11_unless_lost(Step step) {
    try {
        step();
        return true;
    } catch (const X11ConnectionLost&) {
        x11_errors.io_error.store(true);
        return false;
    }
}

}  // namespace pscreen
