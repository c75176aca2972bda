// "SDL": the screen shown through SDL2, for pages and for OpenGL programs. SDL's windows and events
// belong to the process's main thread on some platforms (macOS among them), which is the
// program's; so there is no update thread. The program's thread presents and takes the events in
// the host's turns: at flip, key_hit, key_poll, pause_ms, screen_set_pages and the retrace waits,
// and through every pause, which waits for SDL's events rather than sleeping.
#include "present/sdl/sdl_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "present/damage.h"
#include "present/display_modes.h"
#include "present/sdl/sdl_events.h"
#include "present/sdl/sdl_present.h"
#include "present/sdl/sdl_window.h"
#include "present/sdl/window_data_sdl.h"
#include "present/window_system.h"
#include "screen/delay.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"

namespace pscreen {

SdlWindowData sdl;

namespace {

// Events are taken at most this often by the turns of a program that polls without pausing.
constexpr int64_t TURN_INTERVAL_NS = 1000000;
// A pause takes the events this often. SDL's own wait is not used: under X11 it wakes itself
// through a second connection, whose message may reach the server after the window is gone at
// the close, and SDL's video then ends the process on that error as it quits.
constexpr int64_t POLL_INTERVAL_NS = 4000000;
constexpr int64_t TICK_NS = int64_t{TICK_MS} * 1000000;

int64_t now_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The program holds the screen locked (screen_lock) while it draws: a turn then takes the events
// but shows nothing.
bool program_locked() {
    const GraphicsContext* ctx = current_context;
    return ctx && ctx->has(ctx_flag::screen_locked);
}

bool lines_marked() { return marked_display_span().first >= 0 || (sdl.window && !sdl.opengl && !sdl.surface); }

// Presents what the visible page holds; the frame the step read is in the window once it returns.
// Caller holds the lock.
void present_now() {
    sdl_present_step();
    frame_shown();
    sdl.next_present_ns = now_ns() + TICK_NS;
}

// One turn of the host: the window's events, then a present when one is due: at once for a frame
// the program finished (a new visible page, an unlock, a flip), else at most one per TICK_MS, so
// a program that draws on the shown page between polls is not slowed to its pace.
void turn(bool force) {
    if (!sdl.window) return;
    const int64_t now = now_ns();
    if (!force && now - sdl.last_turn_ns < TURN_INTERVAL_NS) return;
    sdl.last_turn_ns = now;
    const bool may_present = !sdl.opengl && !program_locked();
    PresentationLock lock;
    sdl_handle_events();
    sdl_apply_capture();  // a focus change asks for the capture anew
    if (may_present && (now >= sdl.next_present_ns || frame_waiting()) && lines_marked()) present_now();
}

void host_turn() { turn(false); }

// Waits until deadline (steady clock, ns), taking the window's events every POLL_INTERVAL_NS and
// presenting when due.
void host_wait_until(int64_t deadline) {
    for (;;) {
        turn(true);
        const int64_t now = now_ns();
        if (now >= deadline) return;
        int64_t until = std::min(deadline, now + POLL_INTERVAL_NS);
        {
            PresentationLock lock;
            if (!sdl.opengl && !program_locked() && lines_marked() && sdl.next_present_ns < until)
                until = std::max(sdl.next_present_ns, now);
        }
        std::this_thread::sleep_for(std::chrono::nanoseconds(until - now));
    }
}

void host_sleep(int32_t ms) { host_wait_until(now_ns() + int64_t{ms} * 1000000); }

// Gives SDL's video back; where nothing else of SDL is in use (the program's own SDL would be), SDL
// is shut down whole, which also ends what its video started beside it (its D-Bus connection).
void release_video() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

int32_t display_refresh() {
    SDL_DisplayMode mode{};
    const int index = sdl.window ? SDL_GetWindowDisplayIndex(sdl.window) : 0;
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

// The program's newest frame is shown at once, then the wait goes on to the display's next refresh
// (at the rate SDL found, 60 Hz where it found none), taking events meanwhile.
void sdl_wait_retrace() {
    const GraphicsContext* ctx = current_context;
    if (!program_locked() && sdl.window && !sdl.opengl) {
        PresentationLock lock;
        if (frame_waiting()) present_now();
    }
    host_wait_until(next_refresh_ns(now_ns(), ctx && ctx->refresh_rate > 0 ? ctx->refresh_rate : 60));
}

void sdl_flip() {
    // Called under the program's lock: the events are taken here, the swap follows.
    sdl_handle_events();
    if (sdl.opengl && sdl.window) SDL_GL_SwapWindow(sdl.window);
}

void sdl_drawable_size(int32_t* width, int32_t* height) {
    if (!sdl.window) return;
    int w = 0, h = 0;
    if (sdl.surface) {
        w = sdl.surface->w;
        h = sdl.surface->h;
    } else if (sdl.opengl) {
        SDL_GL_GetDrawableSize(sdl.window, &w, &h);
    } else {
        SDL_GetWindowSizeInPixels(sdl.window, &w, &h);
    }
    if (w > 0 && h > 0) {
        *width = w;
        *height = h;
    }
}

int32_t* sdl_list_modes(int32_t depth, int32_t* count) {
    *count = 0;
    // Every page depth is converted to the display's format, so each mode serves each depth.
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    std::vector<int32_t> modes;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode{};
        int32_t packed = 0;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && pack_mode(mode.w, mode.h, &packed)) modes.push_back(packed);
    }
    release_video();
    return mode_array(std::move(modes), count);
}

// What SDL is asked before its video starts: no signal handlers of its own (a termination signal
// must not become a quit event the program never reads), and the screen saver held off while the
// window exists (SDL suspends it without writing the desktop's settings).
void set_hints() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

// The Wayland window's app id as on the native row, through the variable SDL's video reads for it
// as it starts, unless the program's environment names one of its own. On X11 the same variable
// would name both parts of the class alike, so it goes once SDL's video is another's: SDL's own
// class (the program's name twice) stands there.
constexpr const char* CLASS_VARIABLE = "SDL_VIDEO_X11_WMCLASS";
bool class_named_here = false;

void name_window_class() {
    if (!class_named_here && std::getenv(CLASS_VARIABLE)) return;
    class_named_here = setenv(CLASS_VARIABLE, window_state.class_name, 1) == 0;
}

void keep_class_name_for_wayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!class_named_here || (driver && SDL_strcmp(driver, "wayland") == 0)) return;
    unsetenv(CLASS_VARIABLE);
    class_named_here = false;
}

// X11's plain framebuffer (shared memory), as an SDL program at its cheapest uses, rather than
// SDL's probe of OpenGL for a texture; elsewhere SDL decides (Wayland has no plain one). SDL reads
// this once, at the first window surface of its video.
void choose_framebuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

const WindowHooks SDL_HOOKS = {
    .present_step = sdl_present_step,
    .handle_events = sdl_handle_events,
    .apply_requests = sdl_apply_requests,
    .program_thread_presents = true,
};

int32_t sdl_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                  int32_t flags) {
    window_state_clear();
    sdl = SdlWindowData{};
    sdl.opengl = open_asks(flags, SCREEN_OPENGL);
    if (window_system_start(&SDL_HOOKS, title, width, height, depth, refresh_rate, flags) != 0) return -1;
    set_hints();
    name_window_class();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        start_failure("cannot start SDL's video: %s", SDL_GetError());
        return -1;
    }
    sdl.video = true;
    choose_framebuffer();
    keep_class_name_for_wayland();
    window_state.focused.store(true, std::memory_order_relaxed);
    if (!sdl_open_window()) return -1;
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    window_state.pointer.title_changed = false;
    if (GraphicsContext* ctx = current_context) ctx->refresh_rate = display_refresh();
    return 0;
}

void sdl_stop() {
    sdl_close_window();
    if (sdl.video) release_video();
    sdl.video = false;
    window_system_stop();
}

}  // namespace

// The plain lock guards the keys and the pointer for reads of other threads; the palette is read
// by the converters from the screen itself.
const PresentationDriver SDL_DRIVER = {
    .name = "SDL",
    .start = sdl_start,
    .stop = sdl_stop,
    .lock = driver_plain_lock,
    .unlock = driver_plain_unlock,
    .set_palette_entry = driver_ignore_palette_entry,
    .wait_retrace = sdl_wait_retrace,
    .steady_wait_retrace = sdl_wait_retrace,
    .read_pointer = window_read_pointer,
    .move_pointer = window_move_pointer_now,
    .set_title = window_set_title_now,
    .list_modes = sdl_list_modes,
    .flip = sdl_flip,
    .drawable_size = sdl_drawable_size,
    .serves_pages = true,
    .serves_opengl = true,
    .capture_pointer = window_capture_pointer_now,
    .read_motion = window_read_motion,
    .yield_to_host = host_turn,
    .host_sleep = host_sleep,
};

}  // namespace pscreen
