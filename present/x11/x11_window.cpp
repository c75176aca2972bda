// The X11 window and its image: creation and destruction on the update thread, and the present step.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "input/key_queue.h"
#include "present/driver.h"
#include "present/window_system.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_keys.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"

namespace {

void intern_atoms(Display* d, X11Atoms& a) {
    a.wm_protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    a.wm_delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    a.net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    a.utf8_string = XInternAtom(d, "UTF8_STRING", False);
    a.net_wm_state = XInternAtom(d, "_NET_WM_STATE", False);
    a.net_wm_state_fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    a.net_wm_state_maximized_vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    a.net_wm_state_maximized_horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    a.net_supporting_wm_check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    a.net_active_window = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    a.net_request_frame_extents = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    a.net_frame_extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
}

// The window id named by property on window, or None.
Window window_property(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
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

// The display's pixel format in the converters' terms; false for what no converter serves.
bool display_format(Display* d, Visual* visual, int depth, int32_t* bits, ChannelOrder* order) {
    if (visual->c_class != TrueColor) return false;
    int count = 0, bpp = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bpp = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    // The converters store pixels in the host's byte order.
    const int host_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (ImageByteOrder(d) != host_order) return false;
    if (bpp == 16 && visual->green_mask == 0x3E0) bpp = 15;
    if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    *bits = bpp;
    const bool red_low = ((bpp == 15 || bpp == 16) && visual->red_mask == 0x1F) || (bpp > 23 && visual->red_mask == 0xFF);
    *order = red_low ? ChannelOrder::red_low : ChannelOrder::blue_low;
    return true;
}

// Shared memory image when the server can attach our segment, plain image otherwise.
bool create_image(int32_t width, int32_t height) {
    Display* d = x11.display;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XShmQueryExtension(d) && XShmQueryVersion(d, &major, &minor, &pixmaps)) {
        XImage* image = XShmCreateImage(d, x11.visual, static_cast<unsigned>(x11.visual_depth), ZPixmap, nullptr,
                                        &x11.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image) {
            x11.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height,
                                   IPC_CREAT | 0600);
            void* address = x11.shm.shmid >= 0 ? shmat(x11.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (address != reinterpret_cast<void*>(-1)) {
                x11.shm.shmaddr = image->data = static_cast<char*>(address);
                x11.shm.readOnly = False;
                // A server that cannot reach the segment (another machine, another IPC namespace)
                // answers BadAccess, which must not reach the ordinary handler.
                x11_errors.trapping.store(true);
                x11_errors.trapped_code.store(0);
                const Bool attached = XShmAttach(d, &x11.shm);
                XSync(d, False);
                x11_errors.trapping.store(false);
                shmctl(x11.shm.shmid, IPC_RMID, nullptr);  // freed once both sides detach
                if (attached && x11_errors.trapped_code.load() == 0) {
                    x11.shm_attached = true;
                    x11.image = image;
                    return true;
                }
                shmdt(address);
            } else if (x11.shm.shmid >= 0) {
                shmctl(x11.shm.shmid, IPC_RMID, nullptr);
            }
            image->data = nullptr;
            XDestroyImage(image);
        }
        std::memset(&x11.shm, 0, sizeof x11.shm);
    }
    XImage* image = XCreateImage(d, x11.visual, static_cast<unsigned>(x11.visual_depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image) return false;
    image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(height)));
    if (!image->data) {
        XDestroyImage(image);
        return false;
    }
    x11.image = image;
    return true;
}

void destroy_image() {
    if (!x11.image) return;
    if (x11.shm_attached) {
        if (!x11_errors.io_error.load()) {
            XShmDetach(x11.display, &x11.shm);
            XSync(x11.display, False);
        }
        shmdt(x11.shm.shmaddr);
        x11.image->data = nullptr;  // not ours to free: the segment is gone with its last detach
        x11.shm_attached = false;
    }
    XDestroyImage(x11.image);  // frees a plain image's buffer
    x11.image = nullptr;
}

}  // namespace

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

namespace {

// Waits, briefly and without blocking on a dead connection, until the window is mapped.
void wait_mapped() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    XEvent event;
    while (!x11_errors.io_error.load() && std::chrono::steady_clock::now() < give_up) {
        if (XCheckTypedWindowEvent(x11.display, x11.window, MapNotify, &event)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void send_net_wm_state(Atom state, long action) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x11.window;
    event.xclient.message_type = x11.atoms.net_wm_state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = action;
    event.xclient.data.l[1] = static_cast<long>(state);
    event.xclient.data.l[3] = 1;  // a normal application asks
    XSendEvent(x11.display, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void set_titles(const char* title) {
    Display* d = x11.display;
    char* text = const_cast<char*>(title);
    XTextProperty property{};
    if (Xutf8TextListToTextProperty(d, &text, 1, XStdICCTextStyle, &property) == Success) {
        XSetWMName(d, x11.window, &property);
        XFree(property.value);
    }
    XChangeProperty(d, x11.window, x11.atoms.net_wm_name, x11.atoms.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    XClassHint hint{text, window_state.class_name};
    XSetClassHint(d, x11.window, &hint);
}

// Position and size limits for the window manager: fixed size when windowed; a full-screen window
// must not carry the limit, or the manager keeps it small.
void set_size_hints(int32_t x, int32_t y) {
    XSizeHints* size = XAllocSizeHints();
    if (!size) return;
    size->flags = PPosition | USPosition;
    size->x = x;
    size->y = y;
    if (!x11.fullscreen) {
        size->flags |= PMinSize | PMaxSize;
        size->min_width = size->max_width = window_state.width;
        size->min_height = size->max_height = window_state.height;
    }
    XSetWMNormalHints(x11.display, x11.window, size);
    XFree(size);
}

Bool is_frame_extents(Display*, XEvent* event, XPointer) {
    return event->type == PropertyNotify && event->xproperty.window == x11.window &&
           event->xproperty.atom == x11.atoms.net_frame_extents;
}

// Centres the whole frame, as the manager will draw it, rather than just the inside: the manager
// tells its frame's size on request before the window is mapped. Without an answer the inside
// stays centred.
void centre_frame() {
    Display* d = x11.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x11.window;
    event.xclient.message_type = x11.atoms.net_request_frame_extents;
    event.xclient.format = 32;
    XSendEvent(d, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool answered = false;
    while (!x11_errors.io_error.load() && std::chrono::steady_clock::now() < give_up) {
        if (XCheckIfEvent(d, &event, is_frame_extents, nullptr)) {
            answered = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!answered) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, x11.window, x11.atoms.net_frame_extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
        const auto* e = reinterpret_cast<const unsigned long*>(data);  // left, right, top, bottom
        const int32_t outer_w = window_state.width + static_cast<int32_t>(e[0] + e[1]);
        const int32_t outer_h = window_state.height + static_cast<int32_t>(e[2] + e[3]);
        // With the default gravity the manager puts the frame's corner where the window asks to be.
        const int32_t x = (DisplayWidth(d, x11.screen) - outer_w) >> 1;
        const int32_t y = (DisplayHeight(d, x11.screen) - outer_h) >> 1;
        XMoveWindow(d, x11.window, x, y);
        set_size_hints(x, y);
    }
    if (data) XFree(data);
}

bool create_window() {
    Display* d = x11.display;
    const WindowState& ws = window_state;
    const int32_t screen_width = DisplayWidth(d, x11.screen), screen_height = DisplayHeight(d, x11.screen);
    x11.fullscreen = ws.flags >= 0 && (ws.flags & SCREEN_FULLSCREEN);
    int32_t x = 0, y = 0, w = ws.width, h = ws.height;
    if (x11.fullscreen) {
        w = screen_width;
        h = screen_height;
    } else {
        x = (screen_width - w) >> 1;  // a window larger than the screen gets a negative position
        y = (screen_height - h) >> 1;
    }
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBackPixmap;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask |
                            PropertyChangeMask | KeymapStateMask;
    // Windowed, the picture covers the window and the server never needs to erase it; in full
    // screen the border around the picture is black.
    attributes.background_pixmap = None;
    if (x11.fullscreen) {
        mask = (mask & ~CWBackPixmap) | CWBackPixel;
        attributes.background_pixel = BlackPixel(d, x11.screen);
        if (!x11.window_manager) {
            mask |= CWOverrideRedirect;
            attributes.override_redirect = True;
        }
    }
    x11.window = XCreateWindow(d, x11.root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                               CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    if (!x11.window) return false;
    x11_errors.watched_window.store(x11.window);
    x11.window_width = w;
    x11.window_height = h;
    x11.origin_x = w > ws.width ? (w - ws.width) / 2 : 0;
    x11.origin_y = h > ws.height ? (h - ws.height) / 2 : 0;

    set_titles(ws.title ? ws.title : "");
    set_size_hints(x, y);
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(d, x11.window, hints);
        XFree(hints);
    }
    Atom protocols = x11.atoms.wm_delete_window;
    XSetWMProtocols(d, x11.window, &protocols, 1);
    if (x11.fullscreen && x11.window_manager) {
        Atom state = x11.atoms.net_wm_state_fullscreen;
        XChangeProperty(d, x11.window, x11.atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&state), 1);
    }
    x11.gc = XCreateGC(d, x11.window, 0, nullptr);
    return x11.gc != nullptr;
}

// Brings the new window to the front with the keyboard focus.
void show_window() {
    Display* d = x11.display;
    if (x11.window_manager && !x11.fullscreen) centre_frame();
    XMapRaised(d, x11.window);
    if (x11.window_manager) {
        if (x11.fullscreen) send_net_wm_state(x11.atoms.net_wm_state_fullscreen, 1);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = x11.window;
        event.xclient.message_type = x11.atoms.net_active_window;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;  // from an application
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(d);
        return;
    }
    // Without a manager nobody gives the focus; a window that is not yet viewable cannot take it.
    wait_mapped();
    XSetInputFocus(d, x11.window, RevertToPointerRoot, CurrentTime);
    XFlush(d);
}

// The server reports when it has finished reading the shared image; by the next tick that report
// has nearly always arrived, which spares a round trip per frame. Only without it does this wait.
void wait_put_done() {
    XEvent event;
    while (x11.put_pending && XCheckTypedWindowEvent(x11.display, x11.window, x11.shm_completion, &event))
        x11_note_completion(event);
    if (x11.put_pending) XSync(x11.display, False);
    x11.put_pending = false;
}

// Scan code of every X key code, for refreshing key_down from the keyboard map.
uint8_t keycode_scan[256];

// Opens the thread's connection and reads what stays the same for it; false when the display
// cannot be reached or has a format no converter serves.
bool open_connection() {
    x11_errors.io_error.store(false);
    x11.display = XOpenDisplay(nullptr);
    if (!x11.display) {
        start_failure("cannot open display '%s'", XDisplayName(nullptr));
        return false;
    }
    Display* d = x11.display;
    x11_errors.watched_display.store(d);
    x11_install_error_handlers(d);
    x11.screen = DefaultScreen(d);
    x11.root = RootWindow(d, x11.screen);
    x11.visual = DefaultVisual(d, x11.screen);
    x11.visual_depth = DefaultDepth(d, x11.screen);
    if (!display_format(d, x11.visual, x11.visual_depth, &x11.display_bits, &x11.channel_order)) {
        start_failure("display of depth %d has a pixel format it cannot show", x11.visual_depth);
        return false;
    }
    intern_atoms(d, x11.atoms);
    x11.shm_completion = XShmGetEventBase(d) + ShmCompletion;
    x11.input_method = XOpenIM(d, nullptr, nullptr, nullptr);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(d, True, &supported);
    x11.level3_mask = level3_modifier(d);
    for (int code = 0; code < 256; ++code) keycode_scan[code] = scan_from_evdev(code - 8).scan;
    return true;
}

}  // namespace

int32_t x11_window_start() {
    ++x11.generation;
    x11.lost = x11.close_queued = x11.has_focus = x11.maximized = false;
    std::memset(x11.keys_pressed, 0, sizeof x11.keys_pressed);
    x11.keys_changed = false;
    x11.put_pending = false;
    x11_errors.window_gone.store(false);
    // The connection lives as long as the thread: a new connection for each window would hand
    // the next window the id of the one just destroyed, which confuses window managers.
    if (!x11.display && !open_connection()) return -1;
    if (x11_errors.io_error.load()) {
        start_failure("the connection to the display broke");
        return -1;
    }
    Display* d = x11.display;
    window_state.converter = select_converter(x11.display_bits, x11.channel_order);
    if (!window_state.converter) {
        start_failure("no converter for the display's pixel format");
        return -1;
    }
    x11.window_manager = window_manager_present(d, x11.root, x11.atoms.net_supporting_wm_check);
    if (!create_window()) {
        start_failure("cannot create the window");
        return -1;
    }
    if (!create_image(window_state.width, window_state.height)) {
        start_failure("cannot create the image of the window");
        return -1;
    }
    if (x11.input_method) {
        x11.input_context = XCreateIC(x11.input_method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                      XNClientWindow, x11.window, XNFocusWindow, x11.window, nullptr);
    }
    if (x11.input_context) {
        long filter = 0;
        XGetICValues(x11.input_context, XNFilterEvents, &filter, nullptr);
        XWindowAttributes attributes{};
        XGetWindowAttributes(d, x11.window, &attributes);
        XSelectInput(d, x11.window, attributes.your_event_mask | filter);
    }
    show_window();
    XSync(d, False);
    return x11_errors.io_error.load() ? -1 : 0;
}

void x11_window_stop() {
    Display* d = x11.display;
    if (!d) return;
    // After a broken connection Xlib turns requests into no-ops, so the same path frees the
    // client-side memory without touching the server.
    if (x11.input_context) XDestroyIC(x11.input_context);
    x11.input_context = nullptr;
    destroy_image();
    if (x11.gc) XFreeGC(d, x11.gc);
    x11.gc = nullptr;
    if (x11.window) XDestroyWindow(d, x11.window);
    x11.window = 0;
    x11_errors.watched_window.store(0);
    XFlush(d);
}

void x11_thread_end() {
    if (!x11.display) return;
    if (x11.input_method) XCloseIM(x11.input_method);
    x11.input_method = nullptr;
    x11_errors.watched_display.store(nullptr);
    XCloseDisplay(x11.display);  // safe after an I/O error too: it only frees memory then
    x11.display = nullptr;
}

void x11_note_completion(const XEvent& event) {
    // A report on an earlier put, read late, says nothing about the latest one.
    if (event.xany.serial >= x11.put_serial) x11.put_pending = false;
}

void x11_window_paint() { mark_dirty(0, window_state.height - 1); }

void x11_present_step() {
    GraphicsContext* ctx = current_context;
    if (x11_errors.io_error.load() || x11_errors.window_gone.load()) x11.lost = true;
    if (x11.lost) {
        // Without a window the program could never be told to end: make it end normally.
        if (!x11.close_queued) key_push(KEY_WINDOW_CLOSE);
        x11.close_queued = true;
        return;
    }
    Display* d = x11.display;
    x11_saver_tick(d);
    if (!ctx || !ctx->dirty || !x11.image) return;
    const int32_t lines = window_state.height;
    int32_t first = 0;
    while (first < lines && !ctx->dirty[first]) ++first;
    if (first < lines) {
        int32_t last = lines - 1;
        while (!ctx->dirty[last]) --last;
        // The server may still be reading the shared buffer from the previous put.
        if (x11.put_pending) wait_put_done();
        window_state.converter(reinterpret_cast<uint8_t*>(x11.image->data), x11.image->bytes_per_line);
        mem_fill(ctx->dirty, 0, static_cast<size_t>(lines));
        const unsigned count = static_cast<unsigned>(last - first + 1);
        const unsigned width = static_cast<unsigned>(window_state.width);
        if (x11.shm_attached) {
            x11.put_serial = NextRequest(d);
            XShmPutImage(d, x11.window, x11.gc, x11.image, 0, first, x11.origin_x, x11.origin_y + first, width,
                         count, True);
            x11.put_pending = true;
        } else {
            XPutImage(d, x11.window, x11.gc, x11.image, 0, first, x11.origin_x, x11.origin_y + first, width, count);
        }
    }
    // key_down follows the server's key map as it was at the focus change (KeymapNotify) and the
    // key events since, which spares a round trip for XQueryKeymap every tick.
    if (x11.keys_changed && x11.has_focus && window_state.active.load(std::memory_order_relaxed) && ctx->key_down) {
        uint8_t down[128] = {};
        for (int code = 8; code < 256; ++code)
            if ((x11.keys_pressed[code >> 3] >> (code & 7)) & 1) down[keycode_scan[code] & 0x7F] = 1;
        down[0] = 0;  // keys without a scan code
        std::memcpy(ctx->key_down, down, sizeof down);
        x11.keys_changed = false;
    }
    XFlush(d);
}
