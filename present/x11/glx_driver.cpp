// "OpenGL" on X11: a window of the shared X11 kind with a GLX visual, and a rendering context
// current on the program's thread. There is no update thread: the program draws through OpenGL
// and calls flip, which handles the window's events and swaps the buffers.
#include <utility>

#include "present/window_system.h"
#include "present/x11/drivers.h"
#include "present/x11/window_data_glx.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_connection.h"
#include "present/x11/x11_events.h"
#include "present/x11/x11_key_state.h"
#include "present/x11/x11_modes.h"
#include "present/x11/x11_saver.h"
#include "present/x11/x11_window.h"
#include "screen/presentation.h"
#include "screen/screen.h"

namespace pscreen {

GlxData glx;

namespace {

// A double-buffered RGBA window format with a depth buffer, plus what the open flags ask for.
bool choose_config(int32_t flags) {
    Display* d = x11.display;
    const bool stencil = open_asks(flags, SCREEN_STENCIL), accumulation = open_asks(flags, SCREEN_ACCUMULATION);
    const int attributes[] = {
        GLX_X_RENDERABLE,
        True,
        GLX_DRAWABLE_TYPE,
        GLX_WINDOW_BIT,
        GLX_RENDER_TYPE,
        GLX_RGBA_BIT,
        GLX_X_VISUAL_TYPE,
        GLX_TRUE_COLOR,
        GLX_DOUBLEBUFFER,
        True,
        GLX_RED_SIZE,
        1,
        GLX_GREEN_SIZE,
        1,
        GLX_BLUE_SIZE,
        1,
        GLX_DEPTH_SIZE,
        16,
        GLX_STENCIL_SIZE,
        stencil ? 8 : 0,
        GLX_ACCUM_RED_SIZE,
        accumulation ? 1 : 0,
        GLX_ACCUM_GREEN_SIZE,
        accumulation ? 1 : 0,
        GLX_ACCUM_BLUE_SIZE,
        accumulation ? 1 : 0,
        None,
    };
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(d, x11.screen, attributes, &count);
    if (!configs) return false;
    // The best match comes first; take the first one that has an X visual.
    for (int i = 0; i < count && !glx.visual_info; ++i) {
        glx.visual_info = glXGetVisualFromFBConfig(d, configs[i]);
        if (glx.visual_info) glx.config = configs[i];
    }
    XFree(configs);
    if (!glx.visual_info) return false;
    x11.visual = glx.visual_info->visual;
    x11.visual_depth = glx.visual_info->depth;
    x11.colormap = XCreateColormap(d, x11.root, x11.visual, AllocNone);
    return x11.colormap != None;
}

// Display, GLX and the window format; once per start.
bool open_display(int32_t flags) {
    if (!x11_open_connection()) return false;
    int error_base = 0, event_base = 0, major = 0, minor = 0;
    if (!glXQueryExtension(x11.display, &error_base, &event_base)) {
        start_failure("display '%s' has no GLX extension", DisplayString(x11.display));
        return false;
    }
    // Window formats (FBConfigs) arrived with GLX 1.3.
    if (!glXQueryVersion(x11.display, &major, &minor) || major < 1 || (major == 1 && minor < 3)) {
        start_failure("GLX %d.%d on the display, 1.3 needed", major, minor);
        return false;
    }
    if (!choose_config(flags)) {
        start_failure("no double-buffered RGBA OpenGL window format%s%s",
                      open_asks(flags, SCREEN_STENCIL) ? " with stencil" : "",
                      open_asks(flags, SCREEN_ACCUMULATION) ? " with accumulation" : "");
        return false;
    }
    return true;
}

// A new window for the context: at the start and at each switch between window and full screen.
// The context outlives the windows, so the program's OpenGL objects survive a switch.
int32_t window_start() {
    if (!glx.config || x11_errors.io_error.load()) return -1;
    if (!x11_open_window(nullptr)) return -1;
    if (!glx.context) glx.context = glXCreateNewContext(x11.display, glx.config, GLX_RGBA_TYPE, nullptr, True);
    if (!glx.context || !glXMakeCurrent(x11.display, x11.window, glx.context)) return -1;
    return 0;
}

void window_stop() {
    if (!x11.display) return;
    if (x11.window) glXMakeCurrent(x11.display, None, nullptr);
    x11_close_window();
}

int32_t glx_window_start() {
    int32_t result = -1;
    x11_unless_lost([&] { result = window_start(); });
    return result;
}

void glx_window_stop() { x11_unless_lost(window_stop); }

// Forgets each object before freeing it, so a release cut short by a broken connection and run
// again frees nothing twice.
void release() {
    Display* d = x11.display;
    if (d) {
        if (GLXContext context = std::exchange(glx.context, nullptr)) {
            glXMakeCurrent(d, None, nullptr);
            glXDestroyContext(d, context);
        }
        x11_close_window();
        if (Colormap colormap = std::exchange(x11.colormap, None)) XFreeColormap(d, colormap);
    }
    if (XVisualInfo* info = std::exchange(glx.visual_info, nullptr)) XFree(info);
    glx.config = nullptr;
}

const WindowHooks GLX_HOOKS = {
    .window_start = glx_window_start,
    .window_stop = glx_window_stop,
    .handle_events = x11_handle_events,
    .apply_requests = x11_apply_requests,
    .program_thread_presents = true,
};

int32_t glx_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    window_state_clear();
    x11 = X11WindowData{};
    glx = GlxData{};
    if (window_system_start(&GLX_HOOKS, title, width, height, depth, refresh_rate, flags) != 0) return -1;
    bool opened = false;
    x11_unless_lost([&] { opened = open_display(flags); });
    if (!opened) return -1;
    if (glx_window_start() != 0) {
        start_failure("cannot make an OpenGL context current on the window");
        return -1;
    }
    window_state.focused.store(true, std::memory_order_relaxed);
    // Lifted by the server when the connection closes at the stop.
    x11_unless_lost([] { x11_saver_hold(x11.display); });
    return 0;
}

void glx_stop() {
    if (!x11_unless_lost(release)) x11_unless_lost(release);
    x11_close_connection();
    window_system_stop();
}

// key_down is refreshed before the events are handled, as in the ticks of the threaded back ends.
void flip() {
    if (x11_note_loss()) return;
    x11_saver_tick(x11.display);
    x11_refresh_key_down();
    x11_handle_events();
    if (x11_note_loss() || !x11.window) return;
    glXSwapBuffers(x11.display, x11.window);
}

void glx_flip() {
    if (!x11_unless_lost(flip)) x11_note_loss();
}

}  // namespace

const PresentationDriver OPENGL_DRIVER = program_thread_driver_row({
    .name = "OpenGL",
    .start = glx_start,
    .stop = glx_stop,
    .list_modes = x11_list_modes,
    .flip = glx_flip,
    .drawable_size = x11_drawable_size,
});

}  // namespace pscreen
