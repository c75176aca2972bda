// The X11 window's pointer capture; see x11_capture.h.
#include "present/x11/x11_capture.h"

#include <X11/extensions/XInput2.h>

#include <cmath>

#include "present/window_system.h"
#include "present/x11/window_data_x11.h"

namespace pscreen {

namespace {

// Raw motion of every master pointer on the root window, or none.
void select_raw_motion(bool on) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(x11.display, x11.root, &mask, 1);
}

void warp_to_centre() {
    x11.capture_centre_x = x11.window_width / 2;
    x11.capture_centre_y = x11.window_height / 2;
    XWarpPointer(x11.display, None, x11.window, 0, 0, 0, 0, x11.capture_centre_x, x11.capture_centre_y);
}

bool grab() {
    if (!x11.blank_cursor) return false;
    const unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (XGrabPointer(x11.display, x11.window, True, events, GrabModeAsync, GrabModeAsync, x11.window, x11.blank_cursor,
                     CurrentTime) != GrabSuccess)
        return false;
    if (x11.xi_opcode != 0) select_raw_motion(true);
    x11.raw_rest_x = x11.raw_rest_y = 0;
    warp_to_centre();
    return true;
}

void let_go() {
    if (x11.xi_opcode != 0) select_raw_motion(false);
    XUngrabPointer(x11.display, CurrentTime);
}

// Whole device units of a raw value; the fraction waits for the next.
int32_t whole(double value, double& rest) {
    const double sum = value + rest;
    const double units = std::trunc(sum);
    rest = sum - units;
    return static_cast<int32_t>(units);
}

}  // namespace

void x11_capture_setup(Display* display) {
    int event = 0, error = 0, major = 2, minor = 0;
    x11.xi_opcode = 0;
    if (XQueryExtension(display, "XInputExtension", &x11.xi_opcode, &event, &error) != True ||
        XIQueryVersion(display, &major, &minor) != Success)
        x11.xi_opcode = 0;
}

void x11_apply_capture() {
    WindowPointer& p = window_state.pointer;
    const bool due = window_capture_due() && x11.has_focus;
    if (due && !p.captured) {
        // The grab needs a blank cursor: made as the hidden cursor is.
        p.captured = grab();
        // A window not yet viewable refuses the grab: asked again at the next round.
        if (!p.captured) p.capture_changed = true;
    } else if (!due && p.captured) {
        let_go();
        p.captured = false;
    }
}

void x11_capture_window_changed() {
    WindowPointer& p = window_state.pointer;
    p.captured = false;  // the grab went with the old window
    p.capture_changed = p.capture_wanted;
}

bool x11_capture_event(XEvent& event) {
    if (event.type != GenericEvent || x11.xi_opcode == 0 || event.xcookie.extension != x11.xi_opcode) return false;
    if (!XGetEventData(x11.display, &event.xcookie)) return true;
    if (event.xcookie.evtype == XI_RawMotion) {
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        double values[2] = {0, 0};
        const double* value = raw->raw_values;
        for (int axis = 0; axis < raw->valuators.mask_len * 8; ++axis) {
            if (!XIMaskIsSet(raw->valuators.mask, axis)) continue;
            if (axis < 2) values[axis] = *value;
            ++value;
        }
        window_on_pointer_motion(whole(values[0], x11.raw_rest_x), whole(values[1], x11.raw_rest_y));
    }
    XFreeEventData(x11.display, &event.xcookie);
    return true;
}

bool x11_capture_motion(int x, int y) {
    if (!window_state.pointer.captured || x11.xi_opcode != 0) return false;
    const int dx = x - x11.capture_centre_x, dy = y - x11.capture_centre_y;
    if (dx == 0 && dy == 0) return true;  // the warp's own motion
    window_on_pointer_motion(dx, dy);
    warp_to_centre();
    return true;
}

}  // namespace pscreen
