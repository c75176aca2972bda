// The display modes of the X screen, through RandR on a connection of its own, so any thread may
// ask while the update thread owns the window's connection.
#include <utility>
#include <vector>

#include "present/display_modes.h"
#include "present/x11/drivers.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/xlib.h"

#include <X11/extensions/Xrandr.h>

namespace {

// Every size RandR knows for the screen; the screen's own size when it knows none.
std::vector<int32_t> read_modes(Display* d) {
    std::vector<int32_t> modes;
    int32_t mode = 0;
    int event_base = 0, error_base = 0;
    if (XRRQueryExtension(d, &event_base, &error_base)) {
        if (XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d))) {
            for (int i = 0; i < res->nmode; ++i)
                if (pack_mode(res->modes[i].width, res->modes[i].height, &mode)) modes.push_back(mode);
            XRRFreeScreenResources(res);
        }
    }
    if (modes.empty() && pack_mode(DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)), &mode))
        modes.push_back(mode);
    return modes;
}

}  // namespace

int32_t* x11_list_modes(int32_t depth, int32_t* count) {
    *count = 0;
    // Every page depth is converted to the display's format, so each mode serves each depth.
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return nullptr;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    x11_own_connection(d);
    std::vector<int32_t> modes;
    try {
        modes = read_modes(d);
        XCloseDisplay(d);
        x11_disown_connection(d);
    } catch (const X11ConnectionLost&) {
        // The connection broke under the query; Xlib has given it up, and nothing was read.
        x11_disown_connection(d);
        return nullptr;
    }
    return mode_array(std::move(modes), count);
}
