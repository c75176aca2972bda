// "OpenGL" on Windows: "opengl32.dll" loaded at run time, a window of the shared class created on
// the program's thread, a double-buffered RGBA pixel format and a rendering context current on
// that thread. There is no update thread: the program draws through OpenGL and calls flip, which
// refreshes key_down, handles the window's messages and swaps the buffers.
#include "present/windows/win_api.h"

#include <utility>
#include <vector>

#include "present/display_modes.h"
#include "present/window_system.h"
#include "present/windows/drivers.h"
#include "present/windows/win_display_clock.h"
#include "present/windows/win_window.h"
#include "present/windows/window_data_wgl.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/screen.h"

namespace pscreen {

namespace {

// The back end's one record; a start resets it with one assignment.
WglData wgl;

template <typename Function>
bool look_up(Function& function, const char* name) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(wgl.library, name)));
    return function != nullptr;
}

bool load_library() {
    wgl.library = LoadLibraryA("opengl32.dll");
    return wgl.library && look_up(wgl.create_context, "wglCreateContext") &&
           look_up(wgl.make_current, "wglMakeCurrent") && look_up(wgl.delete_context, "wglDeleteContext");
}

// The display mode of the screen's size and depth, at the requested rate when one is asked for.
bool change_display_mode() {
    const WindowState& ws = window_state;
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(ws.width);
    mode.dmPelsHeight = static_cast<DWORD>(ws.height);
    mode.dmBitsPerPel = static_cast<DWORD>(ws.depth);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    if (ws.refresh_rate > 0) {
        mode.dmDisplayFrequency = static_cast<DWORD>(ws.refresh_rate);
        mode.dmFields |= DM_DISPLAYFREQUENCY;
    }
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// The same pixel format for every window of a start, so the context moves between them.
bool set_pixel_format(HDC dc) {
    const int32_t flags = window_state.flags;
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = static_cast<BYTE>(window_state.depth > 16 ? 24 : 16);
    format.cDepthBits = 16;
    format.cStencilBits = static_cast<BYTE>(open_asks(flags, SCREEN_STENCIL) ? 8 : 0);
    format.cAccumBits = static_cast<BYTE>(open_asks(flags, SCREEN_ACCUMULATION) ? 32 : 0);
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(dc, &format);
    return chosen != 0 && SetPixelFormat(dc, chosen, &format);
}

// Mode and placement: a framed window, or a pop-up over the whole display in full screen (in the
// screen's own display mode where the display has it). The context is made current on it.
int32_t wgl_window_start() {
    const WindowState& ws = window_state;
    const bool fullscreen = open_asks(ws.flags, SCREEN_FULLSCREEN);
    if (fullscreen) {
        wgl.mode_changed = change_display_mode();
        if (!create_fullscreen_window()) return -1;
    } else if (!create_framed_window(!open_asks(ws.flags, SCREEN_NO_SWITCH))) {
        return -1;
    }
    wgl.dc = GetDC(windows_window.window);
    if (!wgl.dc || !set_pixel_format(wgl.dc)) return -1;
    if (!wgl.context) wgl.context = wgl.create_context(wgl.dc);
    if (!wgl.context || !wgl.make_current(wgl.dc, wgl.context)) return -1;
    SetForegroundWindow(windows_window.window);
    const int rate = GetDeviceCaps(wgl.dc, VREFRESH);
    // 0 and 1 stand for the hardware's default, not for a rate.
    if (current_context) current_context->refresh_rate = rate > 1 ? rate : 0;
    return 0;
}

// Leaves full screen: the window goes, the display mode comes back; the context stays.
void wgl_window_stop() {
    if (wgl.make_current && wgl.dc) wgl.make_current(nullptr, nullptr);
    if (wgl.dc && windows_window.window) ReleaseDC(windows_window.window, wgl.dc);
    wgl.dc = nullptr;
    destroy_window();
    if (std::exchange(wgl.mode_changed, false)) ChangeDisplaySettingsA(nullptr, 0);
}

const WindowHooks WGL_HOOKS = {
    .window_start = wgl_window_start,
    .window_stop = wgl_window_stop,
    .handle_events = windows_handle_events,
    .apply_requests = windows_apply_requests,
    .register_class = windows_register_class,
    .unregister_class = windows_unregister_class,
    .program_thread_presents = true,
};

int32_t wgl_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    // Nothing of an earlier attempt may survive into this one.
    window_state_clear();
    wgl = WglData{};
    if (window_system_start(&WGL_HOOKS, title, width, height, depth, refresh_rate, flags) != 0) {
        start_failure("cannot register the window class");
        return -1;
    }
    if (!load_library()) {
        start_failure("opengl32.dll or its wgl entry points cannot be loaded");
        return -1;
    }
    if (wgl_window_start() != 0) {
        start_failure("no window with a double-buffered RGBA OpenGL pixel format and context");
        return -1;
    }
    window_state.focused.store(true, std::memory_order_relaxed);
    windows_hold_screen_saver();  // for this thread, the program's, until the stop
    windows_retrace_clock_start();
    windows_fine_timer(true);
    return 0;
}

void wgl_stop() {
    if (HGLRC context = std::exchange(wgl.context, nullptr)) {
        wgl.make_current(nullptr, nullptr);
        wgl.delete_context(context);
    }
    wgl_window_stop();
    if (HMODULE library = std::exchange(wgl.library, nullptr)) FreeLibrary(library);
    windows_release_screen_saver();
    windows_fine_timer(false);
    window_system_stop();
}

void wgl_flip() {
    GraphicsContext* ctx = current_context;
    if (ctx && ctx->key_down && window_state.focused.load(std::memory_order_relaxed)) {
        BYTE state[256];
        if (GetKeyboardState(state)) key_down_from_keyboard_state(state, ctx->key_down);
    }
    windows_handle_events();
    if (wgl.dc) SwapBuffers(wgl.dc);
}

// The display's modes as the desktop's display settings list them.
int32_t* wgl_list_modes(int32_t depth, int32_t* count) {
    std::vector<int32_t> modes;
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    int32_t packed = 0;
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i)
        if (static_cast<int32_t>(mode.dmBitsPerPel) == depth && pack_mode(mode.dmPelsWidth, mode.dmPelsHeight, &packed))
            modes.push_back(packed);
    return mode_array(std::move(modes), count);
}

void wgl_drawable_size(int32_t* width, int32_t* height) {
    RECT client{};
    if (!windows_window.window || !GetClientRect(windows_window.window, &client)) return;
    *width = client.right - client.left;
    *height = client.bottom - client.top;
}

}  // namespace

const PresentationDriver OPENGL_DRIVER = program_thread_driver_row({
    .name = "OpenGL",
    .start = wgl_start,
    .stop = wgl_stop,
    // The display's clock: the program's frame was shown at its flip.
    .wait_retrace = windows_sleep_to_next_refresh,
    .list_modes = wgl_list_modes,
    .flip = wgl_flip,
    .drawable_size = wgl_drawable_size,
});

}  // namespace pscreen
