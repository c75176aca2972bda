// The contract between drawing and presentation: the back-end table, its choice, the lock and
// the dirty marks.
#pragma once

#include <cstdint>
#include <span>

// One constant row per back end. Optional fields may be null and are tested before a call.
struct PresentationDriver {
    const char* name;
    int32_t (*start)(const char* title, int32_t width, int32_t height, int32_t depth,
                     int32_t refresh_rate, int32_t flags);  // 0 = started
    void (*stop)();
    void (*lock)();
    void (*unlock)();
    void (*set_palette_entry)(int32_t index, int32_t red, int32_t green, int32_t blue);
    void (*wait_retrace)();
    int32_t (*read_pointer)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons);
    void (*move_pointer)(int32_t x, int32_t y, int32_t cursor_visible);
    void (*set_title)(const char* title);
    int32_t* (*list_modes)(int32_t depth, int32_t* count);
    void (*flip)();
};

// The headless back end: starts without an attempt, shows nothing.
extern const PresentationDriver NULL_DRIVER;

// The selectable back ends of this platform, in the order they are tried.
std::span<const PresentationDriver* const> driver_list();
// Replaces the list (tests use fake back ends); an empty span restores the platform's own list.
void set_driver_list(std::span<const PresentationDriver* const> list);

// Name of the environment variable that names a preferred back end.
inline constexpr const char* DRIVER_ENV = "SCREEN_DRIVER";

// Starts a back end for the current screen and sets its driver; 0 on success, -1 if none started.
int32_t choose_driver(int32_t flags, int32_t refresh_rate);
// After choose_driver failed: which back ends were tried and why each did not start, on one line.
const char* driver_failure_text();
// Records why the back end being started refuses (printf-style); the first reason of an attempt counts.
void start_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Name of the environment variable that, set to 1, prints each back-end attempt to standard error.
inline constexpr const char* DIAGNOSTICS_ENV = "SCREEN_DIAGNOSTICS";

// Takes the presentation lock for the program thread unless it is already held; sets both bits.
void auto_lock();
// Releases the lock if auto_lock took it; clears both bits.
void auto_unlock();

// Marks display lines first..last (clamped to the display) for presentation.
void mark_dirty(int32_t first, int32_t last);
// Marks every display line.
void mark_all_dirty();

// The process's window title (127 characters at most), filled at the first open that finds it empty.
inline constexpr int WINDOW_TITLE_SIZE = 128;
extern char window_title[WINDOW_TITLE_SIZE];
// The executable's file name without directory and without its last dot-suffix.
const char* program_title();
// The title rule applied to a given path; '/' and '\\' both separate directories.
void title_from_path(const char* path, char* out, int out_size);
