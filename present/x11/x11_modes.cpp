// The display modes of the X screen, through RandR on a connection of its own, so any thread may
// ask while the update thread owns the window's connection.
#include <utility>
#include <vector>

#include "present/display_modes.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/xlib.h"
#include "present/x11/x11_modes.h"

#include <X11/extensions/Xrandr.h>

namespace pscreen {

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

// The refresh rate of the mode a CRTC shows; 0 when it shows none or its timing is unknown.
int32_t crtc_rate(Display* d, XRRScreenResources* res, RRCrtc crtc) {
    int32_t rate = 0;
    XRRCrtcInfo* info = crtc ? XRRGetCrtcInfo(d, res, crtc) : nullptr;
    if (!info) return 0;
    for (int i = 0; i < res->nmode && info->mode != None; ++i) {
        const XRRModeInfo& m = res->modes[i];
        if (m.id == info->mode)
            rate = refresh_from_timing(m.dotClock, m.hTotal, m.vTotal, (m.modeFlags & RR_Interlace) != 0,
                                       (m.modeFlags & RR_DoubleScan) != 0);
    }
    XRRFreeCrtcInfo(info);
    return rate;
}

// The CRTC of the primary output, or 0.
RRCrtc primary_crtc(Display* d, XRRScreenResources* res) {
    const RROutput primary = XRRGetOutputPrimary(d, DefaultRootWindow(d));
    XRROutputInfo* output = primary ? XRRGetOutputInfo(d, res, primary) : nullptr;
    if (!output) return 0;
    const RRCrtc crtc = output->crtc;
    XRRFreeOutputInfo(output);
    return crtc;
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

int32_t x11_refresh_rate(Display* d) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // Primary outputs and current resources need RandR 1.3.
    if (!XRRQueryExtension(d, &event_base, &error_base) || !XRRQueryVersion(d, &major, &minor) ||
        major * 100 + minor < 103)
        return 0;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    if (!res) return 0;
    int32_t rate = crtc_rate(d, res, primary_crtc(d, res));
    for (int i = 0; i < res->ncrtc && rate == 0; ++i) rate = crtc_rate(d, res, res->crtcs[i]);
    XRRFreeScreenResources(res);
    return rate;
}

}  // namespace pscreen
