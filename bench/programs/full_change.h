// The full-change workloads of the whole-program comparison (scripts/compare-full-change.sh):
// frames that change most of the screen, made the same way for pscreen, the SDL2 peer and the
// floor program, so the three differ only in how the frame reaches the window.
#pragma once

#include <chrono>
#include <cstdint>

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

using Clock = std::chrono::steady_clock;
// Sleeps until frame n + 1 is due at fps frames a second from start; 0 fps: at once.
void pace(Clock::time_point start, int32_t n, int32_t fps);

}  // namespace full_change
