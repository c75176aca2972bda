// The seam between drawing and presentation, at the bottom of the folder graph: the row every back
// end fills, the presentation lock as the program's thread takes it, the dirty marks, and the key
// push of the window thread. Back ends and the choice of back end build on this header; it names
// back ends only as the rows the choice walks (NULL_DRIVER, platform_driver_list), which their folders
// define.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "screen/graphics_context.h"
#include "screen/screen_thread.h"

namespace pscreen {

// One constant row per back end, written with designated initializers. Optional fields may be null
// and are tested before a call.
struct PresentationDriver {
    const char* name = nullptr;
    int32_t (*start)(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                     int32_t flags) = nullptr;  // 0 = started
    void (*stop)() = nullptr;
    void (*lock)() = nullptr;
    void (*unlock)() = nullptr;
    void (*set_palette_entry)(int32_t index, int32_t red, int32_t green, int32_t blue) = nullptr;
    void (*wait_retrace)() = nullptr;
    // Replaces wait_retrace once that has shown it does not wait for the display (it returns at
    // once); null: a sleep to the next refresh of the screen's rate.
    void (*steady_wait_retrace)() = nullptr;
    int32_t (*read_pointer)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) = nullptr;
    void (*move_pointer)(int32_t x, int32_t y, int32_t cursor_visible) = nullptr;
    void (*set_title)(const char* title) = nullptr;
    int32_t* (*list_modes)(int32_t depth, int32_t* count) = nullptr;
    void (*flip)() = nullptr;
    // The size in pixels of what the screen is shown on (the window's inside, the display in full
    // screen). Called with the presentation lock held; null: the screen's own size.
    void (*drawable_size)(int32_t* width, int32_t* height) = nullptr;
    // Pushes the keys that reach the queue on the program's thread rather than from a window (the
    // headless back end's: those typed at the terminal). Called at each read of the queue, under
    // the lock, on whichever thread reads; null: every key comes from the back end's own thread.
    void (*take_keys)() = nullptr;
    // Which programs the back end serves: those that draw into pages, those that draw through
    // OpenGL (SCREEN_OPENGL), or both. The choice starts a row only for a program it serves, so no
    // start tests the flag. It reports a page back end's refusal of an OpenGL program, but not an
    // OpenGL-only back end's refusal of every ordinary program, which tells nothing.
    bool serves_pages = true;
    bool serves_opengl = false;
    // Optional: the pointer capture. capture_pointer asks for it (true) or for its end; read_motion
    // takes the motion since the last read into dx and dy and returns 1 while the capture is in
    // force, else 0. Both called with the lock held; null: the back end cannot capture.
    void (*capture_pointer)(bool on) = nullptr;
    int32_t (*read_motion)(int32_t* dx, int32_t* dy) = nullptr;
    // Lets a host that runs the program's thread itself (a browser page without threads) have its
    // turn: flip, key_hit, key_poll and pause_ms call it, never with the lock held. Null elsewhere.
    void (*yield_to_host)() = nullptr;
    // Sleeps ms milliseconds (1 or more) on the program's thread while the host takes its turns (a
    // back end whose window belongs to that thread takes its events and presents meanwhile): the
    // pauses and key waits sleep through it, never with the lock held. Null: a plain sleep.
    void (*host_sleep)(int32_t ms) = nullptr;
};

// Gives the open screen's host its turn where its back end asks for one; see yield_to_host.
void yield_to_host();
// Sleeps ms milliseconds, through the open screen's host_sleep where its back end has one and the
// caller is the screen's thread without the lock; a plain sleep otherwise.
void host_sleep_ms(int32_t ms);

// The headless back end (present/null): starts without an attempt, shows nothing.
extern const PresentationDriver NULL_DRIVER;
// The selectable back ends of the platform in the order they are tried (the platform's DRIVER_LIST,
// ordered by the desktop session where the platform has more than one kind); the platform's
// back-end folder defines it.
std::span<const PresentationDriver* const> platform_driver_list();
// The running executable's full path, cut to fit; empty when the platform cannot tell. The
// platform's folder defines it, as it defines platform_driver_list.
void executable_path(char* out, int out_size);

// Records why the back end being started refuses (printf-style); the first reason of an attempt
// counts. The choice of back end reports the reasons when none starts.
void start_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The shared no-op set, for the lock and palette fields of back ends that have nothing to guard
// or to show.
void driver_nothing();
void driver_ignore_palette_entry(int32_t index, int32_t red, int32_t green, int32_t blue);
// The lock of back ends without an update thread (headless, OpenGL): nothing of theirs needs it,
// but the keys and the pointer it guards may be read from any thread.
void driver_plain_lock();
void driver_plain_unlock();

// Takes the presentation lock for the program's thread unless it is already held; sets both bits.
void auto_lock();
// Releases the lock if auto_lock took it; clears both bits.
void auto_unlock();

// The one way the program's thread holds the presentation lock for a scope. The outermost guard
// of a thread takes the lock through auto_lock and releases it through auto_unlock at its end;
// guards inside its scope change nothing, so an operation may call others that lock and still go
// on under the lock. Inside a bare auto_lock the outermost guard's auto_unlock releases, as the
// first auto_unlock to run always does.
class PresentationLock {
public:
    PresentationLock() {
        if (open_guards_++ == 0) auto_lock();
    }
    ~PresentationLock() {
        if (--open_guards_ == 0) auto_unlock();
    }
    PresentationLock(const PresentationLock&) = delete;
    PresentationLock& operator=(const PresentationLock&) = delete;

private:
    // The one record of the guards' ownership: how many guards are open on this thread.
    static inline thread_local int open_guards_ = 0;
};

// The presentation lock for the reads that any thread may make of the keys and the pointer: on
// the screen's thread it is a PresentationLock; on another it takes the back end's lock
// directly, leaving the lock bits (the screen thread's own) alone, once however deeply nested.
class InputLock {
public:
    InputLock() {
        if (on_screen_thread()) {
            program_.emplace();
            return;
        }
        const GraphicsContext* ctx = current_context;
        driver_ = ctx ? ctx->driver : nullptr;
        if (driver_ && foreign_depth_++ == 0) driver_->lock();
    }
    ~InputLock() {
        if (driver_ && --foreign_depth_ == 0) driver_->unlock();
    }
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;

private:
    static inline thread_local int foreign_depth_ = 0;
    std::optional<PresentationLock> program_;
    const PresentationDriver* driver_ = nullptr;
};

// Dirty marks: one byte per display line of the visible page; set by writers under the lock,
// cleared by the presenting side.
// Marks display lines first_line..last_line (clamped to the display).
void mark_dirty(int32_t first_line, int32_t last_line);
// Marks every display line.
void mark_all_dirty();
// Marks the display lines that show page rows first_row..last_row (clamped), line_multiplier
// display lines per row.
void mark_page_rows_dirty(int32_t first_row, int32_t last_row);

// Display lines first..last, both marked; first is -1 when no line is marked.
struct LineSpan {
    int32_t first;
    int32_t last;
};
// The span from the first to the last marked line of dirty (lines bytes); unmarked lines between
// them belong to it.
LineSpan marked_span(const uint8_t* dirty, int32_t lines);
// The marked span of the open screen's display; first is -1 without a screen or marks.
LineSpan marked_display_span();
// Clears every mark of the open screen: the presenting side calls it once the lines are shown.
void clear_dirty_marks();

// 0 none; 1..255 a code page 437 character; S * 256 + 255 an extended key.
using KeyCode = int32_t;
// A close request of the window; the same code as Alt+F4.
inline constexpr KeyCode KEY_WINDOW_CLOSE = 0x6BFF;
// Appends a code to the key queue, dropping the oldest when 15 are pending. The caller holds the
// presentation lock (the window thread for its whole tick).
void key_push(KeyCode code);
// Takes over the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) still at their default
// action, so that a crash restores the terminal and says on standard error which signal ended the
// process and which library it ran before the signal does so. Called at each open; the input
// layer defines it where the platform has such signals.
void catch_crash_signals();

}  // namespace pscreen
