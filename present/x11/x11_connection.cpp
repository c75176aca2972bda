// The window's display connection: opened once per window thread, with what stays the same for
// it (visual, pixel format, atoms, input method, key map), and closed as the thread ends.
#include <bit>
#include <iterator>
#include <utility>

#include "input/evdev_keys.h"
#include "present/display_format.h"
#include "present/x11/x11_present.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_capture.h"
#include "present/x11/x11_connection.h"
#include "present/x11/x11_image.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {

// The atoms the window uses, asked for in one round trip rather than one each.
struct AtomName {
    const char* name;
    Atom X11Atoms::*member;
};
constexpr AtomName ATOM_NAMES[] = {
    {"WM_PROTOCOLS", &X11Atoms::wm_protocols},
    {"WM_DELETE_WINDOW", &X11Atoms::wm_delete_window},
    {"_NET_WM_NAME", &X11Atoms::net_wm_name},
    {"_NET_WM_PID", &X11Atoms::net_wm_pid},
    {"UTF8_STRING", &X11Atoms::utf8_string},
    {"_NET_WM_STATE", &X11Atoms::net_wm_state},
    {"_NET_WM_STATE_FULLSCREEN", &X11Atoms::net_wm_state_fullscreen},
    {"_NET_WM_STATE_MAXIMIZED_VERT", &X11Atoms::net_wm_state_maximized_vert},
    {"_NET_WM_STATE_MAXIMIZED_HORZ", &X11Atoms::net_wm_state_maximized_horz},
    {"_NET_SUPPORTING_WM_CHECK", &X11Atoms::net_supporting_wm_check},
    {"_NET_ACTIVE_WINDOW", &X11Atoms::net_active_window},
    {"_NET_REQUEST_FRAME_EXTENTS", &X11Atoms::net_request_frame_extents},
    {"_NET_FRAME_EXTENTS", &X11Atoms::net_frame_extents},
    {"_NET_WORKAREA", &X11Atoms::net_workarea},
    {"_NET_CURRENT_DESKTOP", &X11Atoms::net_current_desktop},
};
constexpr int ATOM_COUNT = static_cast<int>(std::size(ATOM_NAMES));

void intern_atoms(Display* d, X11Atoms& a) {
    char* names[ATOM_COUNT];
    Atom atoms[ATOM_COUNT] = {};
    for (int i = 0; i < ATOM_COUNT; ++i) names[i] = const_cast<char*>(ATOM_NAMES[i].name);
    // Each atom is created if missing; one the server refused stays None.
    XInternAtoms(d, names, ATOM_COUNT, False, atoms);
    for (int i = 0; i < ATOM_COUNT; ++i) a.*ATOM_NAMES[i].member = atoms[i];
}

// The window id named by property on window, or None.
Window window_property(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        result = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return result;
}

// An EWMH window manager names a check window from the root, and that window names itself.
bool window_manager_present(Display* d, Window root, Atom check) {
    x11_errors.trapping.store(true);
    x11_errors.trapped_code.store(0);
    const Window child = window_property(d, root, check);
    const bool ok = child != None && window_property(d, child, check) == child;
    XSync(d, False);
    x11_errors.trapping.store(false);
    return ok && x11_errors.trapped_code.load() == 0;
}

// The display's pixel format in the converters' terms, into x11; false for what no converter serves.
bool display_format(Display* d, Visual* visual, int depth) {
    if (visual->c_class != TrueColor) return false;
    int count = 0, bpp = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bpp = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    // The converters store pixels in the host's byte order.
    const int host_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (ImageByteOrder(d) != host_order) return false;
    const int32_t bits = display_format_bits(static_cast<uint32_t>(bpp), static_cast<uint32_t>(visual->green_mask));
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    x11.display_bits = bits;
    x11.channel_order = display_channel_order(bits, static_cast<uint32_t>(visual->red_mask));
    return true;
}

}  // namespace

bool x11_window_manager_present() {
    return window_manager_present(x11.display, x11.root, x11.atoms.net_supporting_wm_check);
}

unsigned int level3_modifier(Display* d) {
    unsigned int mask = Mod5Mask;
    XModifierKeymap* map = XGetModifierMapping(d);
    if (!map) return mask;
    const X11KeyCode level3 = XKeysymToKeycode(d, XK_ISO_Level3_Shift);
    for (int m = Mod1MapIndex; m <= Mod5MapIndex && level3; ++m)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[m * map->max_keypermod + k] == level3) mask = 1u << m;
    XFreeModifiermap(map);
    return mask;
}

bool x11_open_connection() {
    x11_errors.io_error.store(false);
    x11.display = XOpenDisplay(nullptr);
    if (!x11.display) {
        const char* name = XDisplayName(nullptr);
        if (!name || name[0] == '\0') start_failure("DISPLAY is not set");
        else start_failure("cannot open display '%s'", name);
        return false;
    }
    Display* d = x11.display;
    x11_errors.watched_display.store(d);
    x11_own_connection(d);
    x11.screen = DefaultScreen(d);
    x11.root = RootWindow(d, x11.screen);
    x11.visual = DefaultVisual(d, x11.screen);
    x11.visual_depth = DefaultDepth(d, x11.screen);
    // A format no converter serves leaves display_bits 0: only a back end that converts fails on it.
    if (!display_format(d, x11.visual, x11.visual_depth)) x11.display_bits = 0;
    intern_atoms(d, x11.atoms);
    x11.shm_completion = XShmGetEventBase(d) + ShmCompletion;
    x11_present_probe(d);
    x11.input_method = XOpenIM(d, nullptr, nullptr, nullptr);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(d, True, &supported);
    x11.detectable_repeat = supported == True;
    x11.level3_mask = level3_modifier(d);
    x11_capture_setup(d);
    for (int code = 0; code < 256; ++code) x11.keycode_scan[code] = scan_from_evdev(code - 8).scan;
    return true;
}

namespace {
// Each field is forgotten before its object is closed, so a close cut short by a broken connection
// and run again closes nothing twice.
void close_connection() {
    if (XIM method = std::exchange(x11.input_method, nullptr)) XCloseIM(method);
    x11_errors.watched_display.store(nullptr);
    Display* closed = std::exchange(x11.display, nullptr);
    XCloseDisplay(closed);  // safe after an I/O error too: it only frees memory then
    x11_disown_connection(closed);
}
}  // namespace

void x11_close_connection() {
    if (!x11.display) return;
    x11_unless_lost(x11_close_put_connection);
    if (!x11_unless_lost(close_connection)) x11_unless_lost(close_connection);
}

}  // namespace pscreen
