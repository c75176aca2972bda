// The shared window layer of the windowed back ends: one window state, an update thread that owns
// the window and presents at most once per TICK_MS, and the event rules every platform applies the same way.
// A back end's start passes its constant row of window hooks to window_system_start; everything
// the platform does (window, surfaces, events, screen saver) stays behind the hooks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "present/convert.h"
#include "present/scale.h"
#include "present/window_pointer.h"
#include "screen/fair_lock.h"
#include "screen/presentation.h"

namespace pscreen {

// The presentation rhythm: at most one present step per TICK_MS. Between them the update thread
// waits outside the lock for window events, which it handles as they arrive.
inline constexpr int TICK_MS = 10;
// With nothing to present, a back end that can be woken waits for an event or a wake-up, and at
// most this long.
inline constexpr int IDLE_WAIT_MS = 1000;
// What wait_events gets instead, with nothing to present, in a back end whose row sets
// idle_without_limit: no time-out, so a still screen wakes the thread for nothing.
inline constexpr int32_t WAIT_WITHOUT_LIMIT = -1;
// A wake-up may come this much later, so that the present follows the program's burst of drawing
// instead of interrupting it.
inline constexpr int WAKE_DELAY_MS = 1;

// The window class name is this prefix followed by at most WINDOW_CLASS_TITLE_MAX title characters.
inline constexpr char WINDOW_CLASS_PREFIX[] = "ScreenWindow_";
inline constexpr int WINDOW_CLASS_TITLE_MAX = 139;
inline constexpr int WINDOW_CLASS_NAME_SIZE = sizeof WINDOW_CLASS_PREFIX - 1 + WINDOW_CLASS_TITLE_MAX + 1;

struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;  // the platform's "do not share this slot" flag, from WindowState::palette_entry_flags
};

// One constant row per windowed back end, written with designated initializers. window_start,
// window_stop, present_step and handle_events are required and run on the update thread;
// window_paint and the switch run inside handle_events, with the lock held.
struct WindowHooks {
    int32_t (*window_start)() = nullptr;  // create window and surfaces; 0 = success
    void (*window_stop)() = nullptr;      // destroy whatever window_start created, also after its failure
    void (*window_paint)() = nullptr;     // the window asks to be repainted
    void (*present_step)() = nullptr;     // bring marked lines to the window, clear the marks, refresh key_down
    void (*handle_events)() = nullptr;    // handle every pending window event
    // Optional: returns when a window event may be pending, after wake, or after timeout_ms
    // (1..IDLE_WAIT_MS, or WAIT_WITHOUT_LIMIT: never), whichever comes first; without it the
    // thread sleeps the time out.
    void (*wait_events)(int32_t timeout_ms) = nullptr;
    // Optional, with wait_events: ends the update thread's current or next wait_events, at once or
    // up to WAKE_DELAY_MS later. Called on the program's thread, right after it released the lock,
    // or while the layer stops the thread.
    void (*wake)() = nullptr;
    void (*thread_end)() = nullptr;  // optional: last act of the update thread, after the last window_stop
    // Optional, at the end of each tick: carries out the pointer, cursor and title requests.
    void (*apply_requests)() = nullptr;
    // Optional: the display paces the window. 0 when it can take a frame now; else how long (1 ms
    // or more) the thread may wait for that, its wait_events ending early at the event that says
    // so. With it the thread presents whenever there is work and the display can take it, instead
    // of once per TICK_MS, and the back end tells the frame counts when a frame is shown.
    int32_t (*display_wait_ms)() = nullptr;

    // Optional platform hooks, called on the program's thread around the window's life.
    int32_t (*register_class)() = nullptr;  // 0 = success
    void (*unregister_class)() = nullptr;
    // Optional, called on the update thread once its window exists.
    void (*raise_priority)() = nullptr;
    // Keeps the screen saver off until the update thread ends, by a hold that the desktop drops by
    // itself when the thread or connection goes: no desktop setting is written.
    void (*hold_screen_saver)() = nullptr;

    uint8_t palette_entry_flags = 0;  // the platform's "do not share this slot" flag (4 on Windows)
    // key_down comes from polling a device that no window event announces: while the window has
    // the focus the thread keeps presenting (each present refreshes key_down) every TICK_MS, or,
    // with display_wait_ms, each time the display can take a frame, waiting for a wake in between;
    // not only when lines are marked.
    bool keys_by_polling = false;
    // With nothing to present, wait_events is given WAIT_WITHOUT_LIMIT rather than IDLE_WAIT_MS:
    // every reason to wake (an event, a wake, the end) reaches its wait.
    bool idle_without_limit = false;
    // With display_wait_ms: the display's word that it can take the next frame is an event that
    // ends wait_events. While the display cannot take one, the program then does not wake the
    // thread for its marks (the display's event will), which spares a wake-up a frame.
    bool display_event_wakes = false;
    // The program's thread presents (OpenGL swaps its own buffers in flip): the layer records the
    // window's parameters and registers the class but starts no update thread, and the window and
    // event hooks are the back end's to call. The other rows need window_start, window_stop,
    // present_step and handle_events.
    bool program_thread_presents = false;
};

// How the retrace wait follows the frames shown: where a tick faster than the display presents,
// after the newest frame was shown, at the display's next refresh; where the display paces the
// window, right after the frame was shown; where the host runs the program's thread itself (a
// browser page without threads), not at all, since waiting for a frame would hold the host up.
enum class RetraceFollows : uint8_t { shown_then_refresh, shown, refresh };

// The part of the window state that a start resets in one assignment.
struct WindowFields {
    const char* title;  // borrowed from window_title
    int32_t width;
    int32_t height;        // display lines
    int32_t depth;         // at least 8
    int32_t refresh_rate;  // requested, 0 = any
    int32_t flags;         // the open flags; a switch toggles SCREEN_FULLSCREEN here
    ScaleSetting scale;    // SCREEN_SCALE as read at start: how large the picture is shown
    // Lines the picture is shown tall at factor 1 (SCREEN_ASPECT as read at start): height, or
    // more for tall pixels. Placing and planning use it; the scalers still read height lines.
    int32_t shown_height;
    RetraceFollows retrace_follows;
    char class_name[WINDOW_CLASS_NAME_SIZE];
    const WindowHooks* hooks;  // the running back end's row; null before a start

    // Guarded by the presentation lock.
    PaletteEntry palette_entries[256];
    bool palette_changed;
    uint8_t palette_entry_flags;  // from the hooks row at start
    Converter converter;
    WindowPointer pointer;

    // Private to the layer: the start handshake, under start_mutex.
    bool thread_started;
    bool thread_ended;
    bool started_by_layer;  // window_system_start got as far as setting running
};

struct WindowState : WindowFields {
    // Set by window_system_start, cleared by window_system_stop; the update thread ticks while set.
    std::atomic<bool> running;
    // The application has the input focus. Written by the update thread under the lock.
    std::atomic<bool> focused;
    // The update thread waits with nothing to present, until an event or a wake. Written under the lock.
    std::atomic<bool> idle;
    // The display cannot take a frame now and will wake the thread when it can
    // (WindowHooks::display_event_wakes): marks need no wake. Written under the lock.
    std::atomic<bool> display_busy;

    // Handed over in turn, so a program that holds it in a loop still lets the thread present.
    FairLock presentation_lock;
    std::thread update_thread;  // not joinable for a back end without a thread

    std::mutex start_mutex;
    std::condition_variable start_signal;
    // Held while the update thread is ended: by the stop, or by the end of the process when the
    // screen was not closed on its own thread.
    std::mutex stop_mutex;
};

// The process's one window state, never destroyed.
extern WindowState& window_state;

// Sets every field of window_state to zero or null; a back end calls it first in its start.
// Must not be called while an update thread runs.
void window_state_clear();

// Points the state at the back end's hooks, records the window's parameters (depth raised to at
// least 8), registers the class and starts the update thread, which holds the screen saver off;
// returns 0 once the window exists, -1 when the thread ended without one or a required hook is
// missing. For a row whose program thread presents, returns 0 after the class, with no thread.
int32_t window_system_start(const WindowHooks* hooks, const char* title, int32_t width, int32_t height, int32_t depth,
                            int32_t refresh_rate, int32_t flags);
// Ends the update thread (which destroys the window and lets the screen saver go), unregisters the
// class. Harmless when start never ran or stop already ran. Never call it with the lock held.
void window_system_stop();

// Driver row fields of the threaded back ends.
void presentation_lock_take();     // takes window_state.presentation_lock
void presentation_lock_release();  // releases it
// Stores a palette entry for the next present step; nothing is drawn at once. Caller holds the lock.
void window_set_palette_entry(int32_t index, int32_t red, int32_t green, int32_t blue);
// How many refreshes the retrace wait waits at most for the program's frame to be shown.
inline constexpr int32_t RETRACE_SHOWN_REFRESHES = 2;
// Returns right after the display showed the program's newest frame where the display paces the
// window; elsewhere (a tick faster than the display) at the display's next refresh, having given
// the tick until then to show the frame; with no frame waiting, at that next refresh. The rate is
// the one the back end found, 60 Hz when unknown.
void window_wait_retrace();

// A threaded back end's driver row: row, with the fields that every such back end takes from this
// layer (lock, palette entries, retrace wait, pointer and title) set where row leaves them null.
constexpr PresentationDriver threaded_driver_row(PresentationDriver row) {
    if (!row.lock) row.lock = presentation_lock_take;
    if (!row.unlock) row.unlock = presentation_lock_release;
    if (!row.set_palette_entry) row.set_palette_entry = window_set_palette_entry;
    if (!row.wait_retrace) row.wait_retrace = window_wait_retrace;
    if (!row.steady_wait_retrace) row.steady_wait_retrace = window_wait_retrace;
    if (!row.read_pointer) row.read_pointer = window_read_pointer;
    if (!row.move_pointer) row.move_pointer = window_move_pointer;
    if (!row.set_title) row.set_title = window_set_title;
    if (!row.capture_pointer) row.capture_pointer = window_capture_pointer;
    if (!row.read_motion) row.read_motion = window_read_motion;
    return row;
}
// An OpenGL back end's driver row, whose program thread presents: row, with the plain lock (for
// the key and pointer reads of other threads) and no palette,
// the window layer's retrace wait, pointer and title carried out at once, and OpenGL programs
// only served.
constexpr PresentationDriver program_thread_driver_row(PresentationDriver row) {
    row.lock = driver_plain_lock;
    row.unlock = driver_plain_unlock;
    row.set_palette_entry = driver_ignore_palette_entry;
    if (!row.wait_retrace) row.wait_retrace = window_wait_retrace;
    if (!row.read_pointer) row.read_pointer = window_read_pointer;
    if (!row.move_pointer) row.move_pointer = window_move_pointer_now;
    if (!row.set_title) row.set_title = window_set_title_now;
    if (!row.capture_pointer) row.capture_pointer = window_capture_pointer_now;
    if (!row.read_motion) row.read_motion = window_read_motion;
    row.serves_pages = false;
    row.serves_opengl = true;
    return row;
}

// Event rules shared by every platform; called from handle_events with the lock held.
// Focus gained or lost: sets focused, clears key_down and the pointer buttons, marks every line.
void window_on_activate(bool gained);
// The window asks to be repainted: the back end's window_paint.
void window_on_paint();
// Alt+Enter or a maximise request. False when it is not honoured (no focus) and the platform's
// default handling should run; true when handled (switched, or switching forbidden).
bool window_on_switch_request();

// One round of the update thread without its wait, present due or not: lock, present, handle
// events, carry out requests, unlock.
void window_tick();

}  // namespace pscreen
