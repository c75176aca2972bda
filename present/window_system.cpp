// The shared window layer: start handshake, update thread, stop, palette hand-over and the event
// rules of activation, repaint and the switch between window and full screen.
#include "present/window_system.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "present/damage.h"
#include "screen/delay.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/key_events.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/ticks.h"

namespace pscreen {

namespace {

// Never destroyed: a thread of the program may still draw, and take the lock, while the process
// ends and its static objects go (program_end from another thread), so the state outlives them.
union WindowStateStorage {
    WindowState state;
    WindowStateStorage() : state() {}
    ~WindowStateStorage() {}
};
WindowStateStorage window_state_storage;

}  // namespace

WindowState& window_state = window_state_storage.state;

namespace {

// Something for the update thread: a marked line (a palette change marks every line), or a
// pointer, cursor or title request for a back end that carries them out. Caller holds the lock.
bool work_pending() {
    const WindowState& ws = window_state;
    const WindowPointer& p = ws.pointer;
    if (ws.hooks && ws.hooks->apply_requests && (p.move_pending || p.cursor_changed || p.title_changed)) return true;
    const GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->dirty) return false;
    // A flip that marked nothing still owes the display its frame.
    if (frame_waiting()) return true;
    const size_t lines = static_cast<size_t>(ctx->height) * static_cast<size_t>(ctx->line_multiplier);
    return std::any_of(ctx->dirty, ctx->dirty + lines, [](uint8_t mark) { return mark != 0; });
}

void signal_thread(bool started) {
    WindowState& ws = window_state;
    {
        std::lock_guard<std::mutex> guard(ws.start_mutex);
        if (started) ws.thread_started = true;
        else ws.thread_ended = true;
    }
    ws.start_signal.notify_all();
}

using Clock = std::chrono::steady_clock;

// 0 when a present is due now; else how long to wait for it: until the display can take a frame
// where the display paces the window, until the next tick otherwise (rounded up, so a wait never
// ends just before the present is due).
int32_t present_wait_ms(const WindowHooks& hooks, Clock::time_point next_present) {
    if (hooks.display_wait_ms) return hooks.display_wait_ms();
    const Clock::time_point now = Clock::now();
    if (now >= next_present) return 0;
    return static_cast<int32_t>(std::chrono::ceil<std::chrono::milliseconds>(next_present - now).count());
}

// A row that polls its keys while it has the focus presents (and so polls) each time the display
// can take a frame, or every tick where nothing paces it.
bool polls_keys(const WindowHooks& hooks) {
    return hooks.keys_by_polling && window_state.focused.load(std::memory_order_relaxed);
}

// How long the thread waits before its next round (0: not at all): with nothing to present, until
// a wake (or the display's event, where it wakes the thread and the display cannot take a frame
// yet), or until the display can take a frame where the display paces a row that polls its keys;
// else until the present is due.
int32_t round_wait_ms(const WindowHooks& hooks, bool idle, int32_t due_in) {
    if (!idle || (hooks.display_wait_ms && polls_keys(hooks))) return due_in;
    const int32_t left = hooks.idle_without_limit ? WAIT_WITHOUT_LIMIT : IDLE_WAIT_MS;
    // Marks made meanwhile wake no one: the display's event or its time-out ends this.
    if (window_state.display_busy.load(std::memory_order_relaxed) && due_in > 0 &&
        (left == WAIT_WITHOUT_LIMIT || due_in < left))
        return due_in;
    return left;
}

// Presents when a present is due (at most once per TICK_MS, or as the display paces it) and
// handles window events as they arrive: between presents the thread waits on the window system
// with the time left as its time-out. With nothing to present, a thread that can be woken waits
// without a tick: the program's unlock wakes it once it has marked lines or made a request.
void run_update_loop(const WindowHooks& hooks) {
    WindowState& ws = window_state;
    const bool can_idle = hooks.wait_events && hooks.wake;
    Clock::time_point next_present = Clock::now();
    bool idle = false;
    while (ws.running.load(std::memory_order_acquire)) {
        const int32_t left = round_wait_ms(hooks, idle, present_wait_ms(hooks, next_present));
        if (left != 0) {
            if (hooks.wait_events) hooks.wait_events(left);
            else std::this_thread::sleep_for(std::chrono::milliseconds(left < 0 ? IDLE_WAIT_MS : left));
            if (!ws.running.load(std::memory_order_acquire)) break;
        }
        std::lock_guard<FairLock> guard(ws.presentation_lock);
        ws.idle.store(false, std::memory_order_relaxed);
        if (present_wait_ms(hooks, next_present) == 0) {
            hooks.present_step();
            // What the step read is in the window now; a paced back end tells it when it is.
            if (!hooks.display_wait_ms) {
                frame_taken();
                frame_shown();
            }
            next_present = Clock::now() + std::chrono::milliseconds(TICK_MS);
        }
        hooks.handle_events();
        if (hooks.apply_requests) hooks.apply_requests();
        // A row that polls its keys on the tick may not idle: the tick is its only poll.
        idle = can_idle && !work_pending() && (hooks.display_wait_ms || !polls_keys(hooks));
        ws.idle.store(idle, std::memory_order_relaxed);
        ws.display_busy.store(hooks.display_event_wakes && present_wait_ms(hooks, next_present) > 0,
                              std::memory_order_relaxed);
    }
    ws.idle.store(false, std::memory_order_relaxed);
    ws.display_busy.store(false, std::memory_order_relaxed);
}

void update_thread_main() {
    WindowState& ws = window_state;
    const WindowHooks& hooks = *ws.hooks;
    if (hooks.window_start() != 0) {
        hooks.window_stop();
        if (hooks.thread_end) hooks.thread_end();
        signal_thread(false);
        return;
    }
    ws.focused.store(true, std::memory_order_relaxed);
    damage_forget();  // a new window shows nothing yet
    // Before the start returns, so the starter finds the thread at its priority.
    if (hooks.raise_priority) hooks.raise_priority();
    signal_thread(true);
    if (hooks.hold_screen_saver) hooks.hold_screen_saver();
    run_update_loop(hooks);
    hooks.window_stop();
    if (hooks.thread_end) hooks.thread_end();
    signal_thread(false);
}

// How long the end of the process waits for an update thread that the screen thread keeps from
// ending (by holding its lock); it is then left to the system.
constexpr auto EXIT_WAIT = std::chrono::seconds(5);

// At the end of the process the screen may still be open: program_end on a thread other than the
// screen's, or a screen opened by a thread that ended without closing it, refuse the close on the
// way out. Its update thread is ended here, before the static records go, so that the window goes
// with it and the process keeps its status (destroying a running thread would abort it). The
// screen's memory is left alone: its thread may still be drawing.
void end_update_thread_at_exit() {
    WindowState& ws = window_state;
    std::lock_guard<std::mutex> stopping(ws.stop_mutex);
    if (!ws.update_thread.joinable()) return;
    ws.running.store(false, std::memory_order_release);
    if (ws.hooks && ws.hooks->wake) ws.hooks->wake();
    bool ended;
    {
        std::unique_lock<std::mutex> guard(ws.start_mutex);
        ended = ws.start_signal.wait_for(guard, EXIT_WAIT, [&] { return ws.thread_ended; });
    }
    if (ended) ws.update_thread.join();
    else ws.update_thread.detach();
}

}  // namespace

void window_state_clear() {
    WindowState& ws = window_state;
    static_cast<WindowFields&>(ws) = WindowFields{};
    ws.running.store(false);
    ws.focused.store(false);
    ws.idle.store(false);
    ws.display_busy.store(false);
}

int32_t window_system_start(const WindowHooks* hooks, const char* title, int32_t width, int32_t height, int32_t depth,
                            int32_t refresh_rate, int32_t flags) {
    WindowState& ws = window_state;
    ws.hooks = hooks;
    ws.palette_entry_flags = hooks->palette_entry_flags;
    std::strcpy(ws.class_name, WINDOW_CLASS_PREFIX);
    if (title) std::strncat(ws.class_name, title, WINDOW_CLASS_TITLE_MAX);
    ws.title = title;
    ws.flags = flags;
    ws.width = width;
    ws.height = height;
    ws.depth = depth < 8 ? 8 : depth;
    ws.refresh_rate = refresh_rate;
    ws.scale = scale_setting_from_environment();
    ws.shown_height = aspect_height(ws.width, ws.height, aspect_setting_from_environment());
    ws.retrace_follows = hooks->display_wait_ms ? RetraceFollows::shown : RetraceFollows::shown_then_refresh;
    if (hooks->register_class && hooks->register_class() != 0) {
        // Nothing else exists yet; the following stop has nothing to undo but the flag.
        ws.started_by_layer = true;
        return -1;
    }
    ws.pointer = WindowPointer{};
    ws.started_by_layer = true;
    ws.running.store(true, std::memory_order_release);
    if (hooks->program_thread_presents) return 0;
    if (!hooks->window_start || !hooks->window_stop || !hooks->present_step || !hooks->handle_events) return -1;

    ws.thread_started = ws.thread_ended = false;
    static const bool exit_handler = std::atexit(end_update_thread_at_exit) == 0;
    (void)exit_handler;
    try {
        ws.update_thread = std::thread(update_thread_main);
    } catch (...) {
        start_failure("cannot start the update thread");
        return -1;
    }
    bool started;
    {
        std::unique_lock<std::mutex> guard(ws.start_mutex);
        ws.start_signal.wait(guard, [&] { return ws.thread_started || ws.thread_ended; });
        started = ws.thread_started;
    }
    if (!started) {
        // The thread has cleaned up after itself and is about to return.
        ws.update_thread.join();
        return -1;
    }
    return 0;
}

void window_system_stop() {
    WindowState& ws = window_state;
    if (!ws.started_by_layer) return;
    ws.started_by_layer = false;
    ws.running.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> stopping(ws.stop_mutex);
        if (ws.update_thread.joinable()) {
            // A thread waiting with nothing to present would otherwise notice the end only at its backstop.
            if (ws.hooks->wake) ws.hooks->wake();
            ws.update_thread.join();
        }
    }
    damage_release();
    if (ws.hooks->unregister_class) ws.hooks->unregister_class();
}

void presentation_lock_take() { window_state.presentation_lock.lock(); }

void presentation_lock_release() {
    WindowState& ws = window_state;
    // The update thread waits without a tick while there is nothing to present; what was marked
    // under this hold is its work. Woken after the release, it finds the lock free.
    // While the display cannot take a frame, its own event wakes the thread for these marks.
    const bool wake =
        ws.idle.load(std::memory_order_relaxed) && !ws.display_busy.load(std::memory_order_relaxed) && work_pending();
    if (wake) ws.idle.store(false, std::memory_order_relaxed);
    ws.presentation_lock.unlock();
    if (wake) ws.hooks->wake();
}

// Palettes that show page bytes unconverted (GDI, an 8-bit DirectDraw display) hold 256 entries;
// below depth 8 only a byte's low bits count, so each entry is also every byte value that has them.
namespace {
int32_t shown_entries() {
    const GraphicsContext* ctx = current_context;
    return ctx && ctx->depth < 8 ? 1 << ctx->depth : 256;
}
}  // namespace

void window_set_palette_entry(int32_t index, int32_t red, int32_t green, int32_t blue) {
    if (index < 0 || index > 255) return;
    WindowState& ws = window_state;
    const int32_t step = shown_entries();
    for (int32_t i = index % step; i < 256; i += step)
        ws.palette_entries[i] = PaletteEntry{static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                             static_cast<uint8_t>(blue), ws.palette_entry_flags};
    ws.palette_changed = true;
}

void window_wait_retrace() {
    using Steady = std::chrono::steady_clock;
    const GraphicsContext* ctx = current_context;
    // The display's rate as the back end found it; 60 Hz where it found none.
    const int32_t rate = ctx && ctx->refresh_rate > 0 ? ctx->refresh_rate : 60;
    const Steady::time_point now = Steady::now();
    const Steady::time_point refresh(std::chrono::nanoseconds(
        next_refresh_ns(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count(), rate)));
    const RetraceFollows follows = window_state.retrace_follows;
    // With the lock held the update thread cannot show anything.
    const bool locked = ctx && ctx->has(ctx_flag::screen_locked);
    if (!locked && follows == RetraceFollows::shown) {
        // Right after the display showed the program's newest frame; a display that shows
        // nothing (a hidden window) ends the wait after a few refreshes.
        if (frame_wait_shown(RETRACE_SHOWN_REFRESHES * 1000000 / rate)) return;
    } else if (!locked && follows == RetraceFollows::shown_then_refresh) {
        // A tick faster than the display shows the frame; the wait still ends at the display's
        // refresh, so the program keeps the display's rate, not the tick's.
        frame_wait_shown(std::chrono::duration_cast<std::chrono::microseconds>(refresh - now).count());
    }
    // With no frame waiting: the next refresh. Some sleeps end a little early.
    while (Steady::now() < refresh) std::this_thread::sleep_until(refresh);
}

void window_on_activate(bool gained) {
    window_state.focused.store(gained, std::memory_order_relaxed);
    if (GraphicsContext* ctx = current_context; ctx && ctx->key_down) std::memset(ctx->key_down, 0, 128);
    if (!gained) key_events_release_all(ticks_ms());  // keys let go elsewhere send no release here
    window_state.pointer.buttons = 0;
    window_state.pointer.capture_changed = true;  // a capture ends with the focus and comes back with it
    damage_repaint_all();
}

void window_on_paint() {
    if (window_state.hooks->window_paint) window_state.hooks->window_paint();
}

bool window_on_switch_request() {
    WindowState& ws = window_state;
    const WindowHooks& hooks = *ws.hooks;
    if (!ws.focused.load(std::memory_order_relaxed)) return false;
    if (open_asks(ws.flags, SCREEN_NO_SWITCH)) return true;
    hooks.window_stop();
    ws.flags ^= SCREEN_FULLSCREEN;
    if (hooks.window_start() != 0) {
        hooks.window_stop();
        ws.flags ^= SCREEN_FULLSCREEN;
        (void)hooks.window_start();  // nothing more is tried until the next request or the close
    }
    if (const GraphicsContext* ctx = current_context; ctx && ctx->palette) {
        for (int32_t i = 0; i < shown_entries(); ++i) {
            const uint32_t c = ctx->palette[i];
            window_set_palette_entry(i, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    damage_repaint_all();
    ws.focused.store(true, std::memory_order_relaxed);
    return true;
}

void window_tick() {
    WindowState& ws = window_state;
    std::lock_guard<FairLock> guard(ws.presentation_lock);
    ws.hooks->present_step();
    if (!ws.hooks->display_wait_ms) {
        frame_taken();
        frame_shown();
    }
    ws.hooks->handle_events();
    if (ws.hooks->apply_requests) ws.hooks->apply_requests();
}

}  // namespace pscreen
