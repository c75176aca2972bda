// The X11 window: creation, placement and focus on the update thread, and its destruction.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "present/damage.h"
#include "present/window_system.h"
#include "present/x11/x11_present.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_window.h"
#include "present/x11/x11_capture.h"
#include "present/x11/x11_connection.h"
#include "present/x11/x11_image.h"
#include "present/x11/x11_modes.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/screen.h"

namespace pscreen {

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
}

// Who the window belongs to, fixed for its life: WM_CLASS as (instance, "pscreen"), the instance
// being RESOURCE_NAME or the program's name as it was started (the resource conventions' rule);
// the host and the process id, by which managers and tools find a program's windows.
void describe_client() {
    Display* d = x11.display;
    const char* instance = std::getenv("RESOURCE_NAME");
    if (!instance || !*instance) instance = program_invocation_short_name;
    if (!instance || !*instance) instance = "pscreen";
    char class_name[] = "pscreen";
    XClassHint hint{const_cast<char*>(instance), class_name};
    XSetClassHint(d, x11.window, &hint);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        char* text = host;
        XTextProperty property{};
        if (XStringListToTextProperty(&text, 1, &property)) {
            XSetWMClientMachine(d, x11.window, &property);
            XFree(property.value);
        }
    }
    const long pid = static_cast<long>(getpid());
    XChangeProperty(d, x11.window, x11.atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

// Position and size limits for the window manager. Windowed, the user may make the window any
// size down to a quarter of the page (the picture follows); a full-screen window carries no limit,
// or the manager keeps it small.
void set_size_hints(int32_t x, int32_t y) {
    XSizeHints* size = XAllocSizeHints();
    if (!size) return;
    size->flags = PPosition | USPosition;
    size->x = x;
    size->y = y;
    if (!x11.fullscreen) {
        size->flags |= PMinSize;
        size->min_width = std::max(1, window_state.width / 4);
        size->min_height = std::max(1, window_state.height / 4);
    }
    XSetWMNormalHints(x11.display, x11.window, size);
    XFree(size);
}

// The CARDINAL values of property on window, at most count of them; how many were read.
int read_cardinals(Window w, Atom property, long* values, int count) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    int read = 0;
    if (XGetWindowProperty(x11.display, w, property, 0, 256, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        for (; read < count && read < static_cast<int>(n); ++read) values[read] = v[read];
    }
    if (data) XFree(data);
    return read;
}

// The part of the screen a window may use: the manager's work area of the current desktop
// (without panels), the whole screen when there is none.
PixelRect work_area() {
    Display* d = x11.display;
    const PixelRect screen{0, 0, DisplayWidth(d, x11.screen), DisplayHeight(d, x11.screen)};
    if (!x11.window_manager) return screen;
    long desktop = 0;
    if (read_cardinals(x11.root, x11.atoms.net_current_desktop, &desktop, 1) != 1 || desktop < 0 || desktop > 63)
        desktop = 0;
    long areas[256];
    const int n = read_cardinals(x11.root, x11.atoms.net_workarea, areas, 256);
    if (n < (desktop + 1) * 4) return screen;
    const long* a = areas + desktop * 4;
    const PixelRect area{static_cast<int32_t>(a[0]), static_cast<int32_t>(a[1]), static_cast<int32_t>(a[2]),
                         static_cast<int32_t>(a[3])};
    // A work area that lies off the screen or has no size is not believed.
    if (area.width < 1 || area.height < 1 || area.x < 0 || area.y < 0 || area.x + area.width > screen.width ||
        area.y + area.height > screen.height)
        return screen;
    return area;
}

// Sizes and places the window by the scale rules for a frame of the given extents.
void place_window(FrameExtents frame) {
    const WindowPlan plan =
        plan_window(window_state.scale, window_state.width, window_state.shown_height, work_area(), frame);
    // With the default gravity the manager puts the frame's corner where the window asks to be.
    XMoveResizeWindow(x11.display, x11.window, plan.frame_x, plan.frame_y, static_cast<unsigned>(plan.client_width),
                      static_cast<unsigned>(plan.client_height));
    set_size_hints(plan.frame_x, plan.frame_y);
    x11_fit_picture(plan.client_width, plan.client_height);
}

Bool is_frame_extents(Display*, XEvent* event, XPointer) {
    return event->type == PropertyNotify && event->xproperty.window == x11.window &&
           event->xproperty.atom == x11.atoms.net_frame_extents;
}

// Places the whole frame, as the manager will draw it, rather than just the inside: the manager
// tells its frame's size on request before the window is mapped. Without an answer the window
// stays planned without a frame.
void place_frame() {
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
    long e[4];  // left, right, top, bottom
    if (!answered || read_cardinals(x11.window, x11.atoms.net_frame_extents, e, 4) != 4) return;
    place_window({static_cast<int32_t>(e[0]), static_cast<int32_t>(e[1]), static_cast<int32_t>(e[2]),
                  static_cast<int32_t>(e[3])});
}

// What the window is created with: its events, a black background, no manager for a full screen
// without one, and the colormap of a visual of its own; returns the attribute mask.
unsigned long window_attributes(XSetWindowAttributes& attributes, Visual*& visual, int& depth) {
    unsigned long mask = CWEventMask | CWBackPixel;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask |
                            PropertyChangeMask | KeymapStateMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    // Whatever the picture does not cover (the bars of a window of another shape) is black.
    attributes.background_pixel = BlackPixel(x11.display, x11.screen);
    if (x11.fullscreen && !x11.window_manager) {
        mask |= CWOverrideRedirect;
        attributes.override_redirect = True;
    }
    // A visual of its own (OpenGL's) needs a colormap and border of that visual.
    visual = CopyFromParent;
    depth = CopyFromParent;
    if (x11.colormap != None) {
        mask |= CWColormap | CWBorderPixel;
        attributes.colormap = x11.colormap;
        attributes.border_pixel = 0;
        visual = x11.visual;
        depth = x11.visual_depth;
    }
    return mask;
}

// What the window manager reads of a new window: titles, size and place, input, the close
// protocol and, in full screen, the state.
void describe_to_window_manager(int32_t x, int32_t y) {
    Display* d = x11.display;
    set_titles(window_state.title ? window_state.title : "");
    describe_client();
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
}

bool create_window() {
    Display* d = x11.display;
    const WindowState& ws = window_state;
    x11.fullscreen = open_asks(ws.flags, SCREEN_FULLSCREEN);
    int32_t x = 0, y = 0, w = DisplayWidth(d, x11.screen), h = DisplayHeight(d, x11.screen);
    if (!x11.fullscreen) {
        // Placed again once the manager has told its frame (place_frame).
        const WindowPlan plan = plan_window(ws.scale, ws.width, ws.shown_height, work_area(), {});
        x = plan.frame_x;
        y = plan.frame_y;
        w = plan.client_width;
        h = plan.client_height;
    }
    XSetWindowAttributes attributes{};
    Visual* visual;
    int depth;
    const unsigned long mask = window_attributes(attributes, visual, depth);
    x11.window = XCreateWindow(d, x11.root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, depth,
                               InputOutput, visual, mask, &attributes);
    if (!x11.window) return false;
    x11_errors.watched_window.store(x11.window);
    x11.window_width = w;
    x11.window_height = h;
    describe_to_window_manager(x, y);
    x11.gc = XCreateGC(d, x11.window, 0, nullptr);
    return x11.gc != nullptr;
}

void make_blank_cursor() {
    Display* d = x11.display;
    static const char no_bits[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(d, x11.window, no_bits, 1, 1);
    XColor black{};
    x11.blank_cursor = XCreatePixmapCursor(d, empty, empty, &black, &black, 0, 0);
    XFreePixmap(d, empty);
}

// The cursor over the window: none while the program hides it, else the parent's.
void apply_cursor() {
    Display* d = x11.display;
    if (!window_state.pointer.cursor_hidden) {
        XUndefineCursor(d, x11.window);
        return;
    }
    if (!x11.blank_cursor) make_blank_cursor();
    XDefineCursor(d, x11.window, x11.blank_cursor);
}

void apply_requests() {
    WindowPointer& p = window_state.pointer;
    if (!x11.display || !x11.window || x11.lost) return;
    // Most rounds have nothing to do, and a flush costs a read of the connection.
    if (!p.move_pending && !p.cursor_changed && !p.title_changed && !p.capture_changed) return;
    if (p.capture_changed) {
        if (!x11.blank_cursor) make_blank_cursor();
        x11_apply_capture();
    }
    if (p.move_pending) {
        p.move_pending = false;
        int32_t x = 0, y = 0;
        window_pointer_target(x11_picture_rect(), &x, &y);
        XWarpPointer(x11.display, None, x11.window, 0, 0, 0, 0, x, y);
    }
    if (p.cursor_changed) {
        p.cursor_changed = false;
        apply_cursor();
    }
    if (p.title_changed) {
        p.title_changed = false;
        set_titles(window_state.title ? window_state.title : "");
    }
    XFlush(x11.display);
}

// Brings the new window to the front with the keyboard focus.
void show_window() {
    Display* d = x11.display;
    if (x11.window_manager && !x11.fullscreen) place_frame();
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

// The input context of the window, so dead keys compose; the window also listens to what the
// input method needs.
void create_input_context() {
    if (!x11.input_method) return;
    x11.input_context = XCreateIC(x11.input_method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                  x11.window, XNFocusWindow, x11.window, nullptr);
    if (!x11.input_context) return;
    long filter = 0;
    XGetICValues(x11.input_context, XNFilterEvents, &filter, nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(x11.display, x11.window, &attributes);
    XSelectInput(x11.display, x11.window, attributes.your_event_mask | filter);
}

int32_t window_start() {
    // The connection lives as long as the thread: a new connection for each window would hand
    // the next window the id of the one just destroyed, which confuses window managers.
    if (!x11.display && !x11_open_connection()) return -1;
    if (x11_errors.io_error.load()) {
        start_failure("the connection to the display broke");
        return -1;
    }
    window_state.converter = select_converter(x11.display_bits, x11.channel_order);
    if (!window_state.converter) {
        if (x11.display_bits == 0)
            start_failure("display of depth %d has a pixel format it cannot show", x11.visual_depth);
        else start_failure("no converter for the display's pixel format");
        return -1;
    }
    // The image fits the window as created, before anything is shown.
    return x11_open_window([] {
        if (x11_fit_picture(x11.window_width, x11.window_height)) return true;
        start_failure("cannot create the image of the window");
        return false;
    })
               ? 0
               : -1;
}

void window_stop() {
    if (!x11.display) return;
    x11_destroy_image();
    x11_close_window();
}

// Each field is forgotten before its object is destroyed, so a close cut short by a broken
// connection and run again frees nothing twice.
void close_window() {
    Display* d = x11.display;
    if (!d) return;
    // After a broken connection Xlib turns requests into no-ops, so the same path frees the
    // client-side memory without touching the server.
    if (XIC context = std::exchange(x11.input_context, nullptr)) XDestroyIC(context);
    if (Cursor cursor = std::exchange(x11.blank_cursor, 0)) XFreeCursor(d, cursor);
    if (GC gc = std::exchange(x11.gc, nullptr)) XFreeGC(d, gc);
    if (Window window = std::exchange(x11.window, 0)) XDestroyWindow(d, window);
    x11_errors.watched_window.store(0);
    XFlush(d);
}

}  // namespace

int32_t x11_window_start() {
    int32_t result = -1;
    x11_unless_lost([&] { result = window_start(); });
    return result;
}

void x11_window_stop() {
    if (!x11_unless_lost(window_stop)) x11_unless_lost(window_stop);
}

void x11_window_paint() {
    damage_forget();  // the server lost what the window showed
    mark_all_dirty();
}

void x11_apply_requests() { x11_unless_lost(apply_requests); }

void x11_drawable_size(int32_t* width, int32_t* height) {
    if (!x11.window) return;  // between windows: the screen's own size stands
    *width = x11.window_width;
    *height = x11.window_height;
}

bool x11_open_window(bool (*before_showing)()) {
    ++x11.generation;
    x11.lost = x11.close_queued = x11.has_focus = x11.maximized = false;
    std::memset(x11.keys_pressed, 0, sizeof x11.keys_pressed);
    x11.keys_changed = false;
    x11.put_pending = false;
    x11_errors.window_gone.store(false);
    x11.window_manager = x11_window_manager_present();
    if (!create_window()) {
        start_failure("cannot create the window");
        return false;
    }
    x11_present_select(x11.window);
    if (before_showing && !before_showing()) return false;
    // A window made anew (a switch) keeps the cursor the program asked for, and the capture.
    if (window_state.pointer.cursor_hidden) apply_cursor();
    x11_capture_window_changed();
    create_input_context();
    show_window();
    // The retrace waits follow the display's own rate; told once per start, while the program's
    // thread waits for the start and reads nothing.
    if (x11.generation == 1 && current_context) current_context->refresh_rate = x11_refresh_rate(x11.display);
    XSync(x11.display, False);
    return !x11_errors.io_error.load();
}

void x11_close_window() {
    if (!x11_unless_lost(close_window)) x11_unless_lost(close_window);
}

}  // namespace pscreen
