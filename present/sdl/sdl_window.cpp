// The SDL window, its surface and the requests of the program; see sdl_window.h.
#include "present/sdl/sdl_window.h"

#include <algorithm>

#include "present/damage.h"
#include "present/display_format.h"
#include "present/sdl/window_data_sdl.h"
#include "present/window_system.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/screen.h"

namespace pscreen {

namespace {

// The display's part not taken by panels; the whole display where SDL cannot tell.
PixelRect work_area() {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w < 1 || r.h < 1) {
        if (SDL_GetDisplayBounds(0, &r) != 0) r = SDL_Rect{0, 0, 0, 0};
    }
    return PixelRect{r.x, r.y, r.w, r.h};
}

// A double-buffered RGBA format with a depth buffer, plus what the open flags ask for.
void ask_for_opengl_format(int32_t flags) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, open_asks(flags, SCREEN_STENCIL) ? 8 : 0);
    const int accumulation = open_asks(flags, SCREEN_ACCUMULATION) ? 1 : 0;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accumulation);
}

bool make_context() {
    sdl.gl_context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.gl_context || SDL_GL_MakeCurrent(sdl.window, sdl.gl_context) != 0) {
        start_failure("cannot make an OpenGL context current on the window: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The window's size in SDL's coordinates and in pixels of what is drawn (surface or drawable).
void window_sizes(int32_t* w, int32_t* h, int32_t* pw, int32_t* ph) {
    int ww = 0, wh = 0, pxw = 0, pxh = 0;
    SDL_GetWindowSize(sdl.window, &ww, &wh);
    if (sdl.surface) {
        pxw = sdl.surface->w;
        pxh = sdl.surface->h;
    } else {
        SDL_GetWindowSizeInPixels(sdl.window, &pxw, &pxh);
    }
    *w = ww;
    *h = wh;
    *pw = pxw;
    *ph = pxh;
}

// X11 window managers tell the frame around a window once they have mapped it: the start waits for
// the window's first exposure (at most EXPOSE_WAIT_MS), leaving every event queued for the turns,
// so that the window is placed with its frame before the program goes on.
constexpr uint32_t EXPOSE_WAIT_MS = 2000;

bool exposed_yet() {
    SDL_Event events[64];
    SDL_PumpEvents();
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (events[i].window.windowID == sdl.window_id && events[i].window.event == SDL_WINDOWEVENT_EXPOSED)
            return true;
    return n == 64;  // a queue this full has news enough
}

void wait_for_frame() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (sdl.fullscreen || !driver || SDL_strcmp(driver, "x11") != 0) return;
    const uint64_t deadline = SDL_GetTicks64() + EXPOSE_WAIT_MS;
    while (!exposed_yet() && SDL_GetTicks64() < deadline) SDL_Delay(1);
}

}  // namespace

void sdl_place_with_frame() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sdl.framed || sdl.fullscreen || !sdl.window) return;
    if (SDL_GetWindowBordersSize(sdl.window, &top, &left, &bottom, &right) != 0) return;
    if (top == 0 && left == 0 && bottom == 0 && right == 0) return;
    sdl.framed = true;
    const WindowState& ws = window_state;
    const WindowPlan plan =
        plan_window(ws.scale, ws.width, ws.shown_height, work_area(), FrameExtents{left, right, top, bottom});
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl.window, &w, &h);
    if (w != plan.client_width || h != plan.client_height)
        SDL_SetWindowSize(sdl.window, plan.client_width, plan.client_height);
    SDL_SetWindowPosition(sdl.window, plan.frame_x + left, plan.frame_y + top);
}

bool sdl_open_window() {
    WindowState& ws = window_state;
    const WindowPlan plan = plan_window(ws.scale, ws.width, ws.shown_height, work_area(), FrameExtents{});
    sdl.fullscreen = open_asks(ws.flags, SCREEN_FULLSCREEN);
    uint32_t window_flags = SDL_WINDOW_RESIZABLE | (sdl.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (sdl.opengl) {
        ask_for_opengl_format(ws.flags);
        window_flags |= SDL_WINDOW_OPENGL;
    }
    // Full screen starts on the display's whole area, where the window is even when no window manager
    // makes it full screen.
    SDL_Rect r{plan.frame_x, plan.frame_y, plan.client_width, plan.client_height};
    if (sdl.fullscreen && SDL_GetDisplayBounds(0, &r) != 0)
        r = SDL_Rect{plan.frame_x, plan.frame_y, plan.client_width, plan.client_height};
    sdl.window = SDL_CreateWindow(ws.title ? ws.title : "", r.x, r.y, r.w, r.h, window_flags);
    if (!sdl.window) {
        start_failure("cannot make %s: %s", sdl.opengl ? "an OpenGL window" : "a window", SDL_GetError());
        return false;
    }
    sdl.window_id = SDL_GetWindowID(sdl.window);
    wait_for_frame();
    sdl_place_with_frame();
    // Small enough for any desktop, large enough that the picture still shows.
    SDL_SetWindowMinimumSize(sdl.window, std::max(1, ws.width / 4), std::max(1, ws.height / 4));
    if (sdl.opengl) return make_context();
    if (!sdl_fit_surface()) {
        start_failure("has no surface for the window: %s", SDL_GetError());
        return false;
    }
    return true;
}

void sdl_close_window() {
    if (window_state.pointer.captured) SDL_SetRelativeMouseMode(SDL_FALSE);
    window_state.pointer.captured = false;
    if (sdl.gl_context) {
        SDL_GL_MakeCurrent(sdl.window, nullptr);
        SDL_GL_DeleteContext(sdl.gl_context);
        sdl.gl_context = nullptr;
    }
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl.window = nullptr;
    sdl.surface = nullptr;
    sdl.page_pixels.clear();
}

bool sdl_fit_surface() {
    WindowState& ws = window_state;
    SDL_Surface* s = SDL_GetWindowSurface(sdl.window);
    sdl.surface = nullptr;
    if (!s || s->w < 1 || s->h < 1) return false;
    const int32_t bits = display_format_bits(s->format->BytesPerPixel * 8u, s->format->Gmask);
    ws.converter = select_converter(bits, display_channel_order(bits, s->format->Rmask));
    if (!ws.converter) return false;
    sdl.display_bytes = s->format->BytesPerPixel;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    sdl.placed = place_picture(ws.width, ws.shown_height, s->w, s->h, ws.scale.mode != ScaleMode::fit);
    sdl.page_pixels.clear();
    if (sdl.placed.width < 1 || sdl.placed.height < 1) return false;
    if (sdl.placed.width != ws.width || sdl.placed.height != ws.height) {
        sdl.page_pitch = ws.width * sdl.display_bytes;
        if (!scaler_setup(sdl.scaler, ws.width, ws.height, sdl.placed.width, sdl.placed.height, sdl.display_bytes))
            return false;
        sdl.page_pixels.assign(static_cast<size_t>(sdl.page_pitch) * static_cast<size_t>(ws.height), 0);
    }
    sdl.surface = s;
    damage_forget();  // the surface shows nothing of the picture yet
    mark_all_dirty();
    SDL_UpdateWindowSurface(sdl.window);  // the black around the picture
    return true;
}

void sdl_switch() {
    WindowState& ws = window_state;
    if (!ws.focused.load(std::memory_order_relaxed) || open_asks(ws.flags, SCREEN_NO_SWITCH)) return;
    // The window manager or compositor may have made the window full screen itself.
    const bool full = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN) == 0;
    if (SDL_SetWindowFullscreen(sdl.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    if (full != open_asks(ws.flags, SCREEN_FULLSCREEN)) ws.flags ^= SCREEN_FULLSCREEN;
    sdl.fullscreen = full;
    // A window that went full screen by its maximise comes back at its own size.
    if (!full && sdl.maximized) SDL_RestoreWindow(sdl.window);
    sdl.maximized = false;
    // The size changes; the surface is taken anew at the next present.
    sdl.surface = nullptr;
    damage_repaint_all();
}

PixelRect sdl_picture_rect() {
    const WindowState& ws = window_state;
    if (sdl.surface) return sdl.placed;
    int32_t w = 0, h = 0, pw = 0, ph = 0;
    if (sdl.window) window_sizes(&w, &h, &pw, &ph);
    return place_picture(ws.width, ws.shown_height, pw, ph, ws.scale.mode != ScaleMode::fit);
}

void sdl_window_to_pixels(int32_t x, int32_t y, int32_t* px, int32_t* py) {
    int32_t w = 0, h = 0, pw = 0, ph = 0;
    if (sdl.window) window_sizes(&w, &h, &pw, &ph);
    *px = w > 0 ? static_cast<int32_t>(static_cast<int64_t>(x) * pw / w) : x;
    *py = h > 0 ? static_cast<int32_t>(static_cast<int64_t>(y) * ph / h) : y;
}

void sdl_apply_capture() {
    WindowPointer& p = window_state.pointer;
    if (!p.capture_changed || !sdl.window) return;
    // Relative mode hides the cursor, keeps the pointer in the window and reports motion without
    // bounds; held only while the window has the focus.
    const bool due = window_capture_due();
    if (due == p.captured) return;
    if (SDL_SetRelativeMouseMode(due ? SDL_TRUE : SDL_FALSE) == 0) p.captured = due;
    else if (due) p.capture_changed = true;  // refused for now (no focus yet): asked again next turn
}

void sdl_apply_requests() {
    WindowState& ws = window_state;
    WindowPointer& p = ws.pointer;
    if (!sdl.window) return;
    sdl_apply_capture();
    if (p.title_changed) {
        p.title_changed = false;
        SDL_SetWindowTitle(sdl.window, ws.title ? ws.title : "");
    }
    if (p.cursor_changed) {
        p.cursor_changed = false;
        SDL_ShowCursor(p.cursor_hidden ? SDL_DISABLE : SDL_ENABLE);
    }
    if (p.move_pending) {
        p.move_pending = false;
        int32_t x = 0, y = 0, w = 0, h = 0, pw = 0, ph = 0;
        window_pointer_target(sdl_picture_rect(), &x, &y);
        window_sizes(&w, &h, &pw, &ph);
        // Back from pixels to SDL's window coordinates.
        if (pw > 0 && ph > 0) SDL_WarpMouseInWindow(sdl.window, x * w / pw, y * h / ph);
    }
}

}  // namespace pscreen
