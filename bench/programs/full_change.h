// The full-change workloads of the whole-program comparison (scripts/compare-full-change.sh):
// frames that change most of the screen, made the same way for pscreen, the SDL2 peer and the
// floor program, so the three differ only in how the frame reaches the window.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace full_change {

enum class Workload { plasma, fire, palette, hd32 };

struct Shape {
    int32_t width;
    int32_t height;
    int32_t depth;  // 8 (paletted) or 32
    int32_t scale;  // the window's whole factor
};

// The workload a name gives ("plasma", "fire", "palette", "hd32"); false for any other.
bool workload_named(const char* name, Workload* workload);
Shape shape_of(Workload workload);

// Frame n of an 8-bit workload into pixels (pitch bytes a row). Fire carries its state in pixels
// from one frame to the next; palette rotation draws the same picture every time.
void draw8(Workload workload, int32_t n, uint8_t* pixels, int32_t pitch);
// Frame n of the 32-bit workload (0x00RRGGBB) into pixels (pitch bytes a row): every pixel changes.
void draw32(int32_t n, uint32_t* pixels, int32_t pitch);
// The palette of frame n, as PSCREEN_RGB packs it (red in the low byte).
void palette_of(Workload workload, int32_t n, uint32_t colours[256]);

// Marks frame n in the frame's first pixel, so a watcher of the window can tell which frame it
// shows (scripts/compare-full-change.sh --latency): index n & 255 in an 8-bit frame (the palette
// workload needs none: its pixel 0 shows colour n & 255 of the turned palette), blue n & 255 in
// the 32-bit frame.
void tag8(int32_t n, uint8_t* pixels);
void tag32(int32_t n, uint32_t* pixels);

using Clock = std::chrono::steady_clock;
// The monotonic clock (CLOCK_MONOTONIC, as the X server's time stamps) in microseconds.
int64_t now_us();

// With FULL_CHANGE_TIMES=PATH in the environment, the time each frame was handed over (just before
// the flip or update call) as lines "c N MICROSECONDS", written to PATH at the end with any other
// lines the program added; without it, nothing. At most about 4 million lines are kept.
class TimeLog {
public:
    TimeLog();
    ~TimeLog();
    bool on() const { return path_ != nullptr; }
    void completed(int32_t n) {
        if (path_ && lines_.size() < limit) lines_.push_back({'c', n, now_us(), 0});
    }
    void add(char kind, int64_t a, int64_t b, int64_t c) {
        if (path_ && lines_.size() < limit) lines_.push_back({kind, a, b, c});
    }

private:
    struct Line {
        char kind;
        int64_t a, b, c;
    };
    static constexpr size_t limit = size_t{1} << 22;
    const char* path_;
    std::vector<Line> lines_;
};

// Sleeps until frame n + 1 is due at fps frames a second from start; 0 fps: at once.
void pace(Clock::time_point start, int32_t n, int32_t fps);

}  // namespace full_change
