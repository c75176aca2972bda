// The full-change workloads: plasma and fire at 320 x 200 x 8 (shown at 3), palette rotation at
// 640 x 480 x 8, a 1920 x 1080 x 32 page redrawn whole.
#include "full_change.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace full_change {

namespace {

// A sine table of 256 steps, 0..63.
struct Sines {
    uint8_t v[256];
    Sines() {
        // The cast cuts fractions off: step 0 gives 31, step 64 gives 63 and step 192 gives 0.
        for (int i = 0; i < 256; ++i) v[i] = static_cast<uint8_t>(31.5 + 31.5 * std::sin(i * 6.283185307 / 256));
    }
};
const Sines sines;

void plasma(int32_t n, uint8_t* pixels, int32_t pitch) {
    const uint8_t* s = sines.v;
    for (int32_t y = 0; y < 200; ++y) {
        uint8_t* row = pixels + y * pitch;
        // These two waves do not depend on x, so they are summed once a row. Four waves of at most
        // 63 reach 252, so the byte never wraps.
        const int32_t a = s[(y * 2 + n * 3) & 255] + s[(y + n) & 255];
        for (int32_t x = 0; x < 320; ++x)
            row[x] = static_cast<uint8_t>(a + s[(x * 2 + n) & 255] + s[(x + y + n * 2) & 255]);
    }
}

// The classic fire: a hot bottom row of noise, every pixel above it the cooled mean of its three
// neighbours below.
void fire(int32_t n, uint8_t* pixels, int32_t pitch) {
    // Seeding from n alone gives every program the same noise for the same frame.
    uint32_t seed = static_cast<uint32_t>(n) * 2654435761u + 1;
    uint8_t* bottom = pixels + 199 * pitch;
    for (int32_t x = 0; x < 320; ++x) {
        seed = seed * 1664525u + 1013904223u;
        bottom[x] = static_cast<uint8_t>(seed >> 24 > 100 ? 255 : 0);
    }
    // Rows go from the top down because each reads the rows below it, which, apart from the new
    // bottom row, must still hold the previous frame.
    for (int32_t y = 0; y < 199; ++y) {
        uint8_t* row = pixels + y * pitch;
        const uint8_t* below = row + pitch;
        for (int32_t x = 0; x < 320; ++x) {
            // At the left and right edges the pixel straight below stands in for the missing
            // neighbour; row 198 has no second row below, so it counts that pixel again.
            const int32_t sum = below[x > 0 ? x - 1 : x] + below[x] + below[x < 319 ? x + 1 : x] +
                                (y < 198 ? below[pitch + x] : below[x]);
            // A sum under 4 would give -1 and wrap to 255, turning a cold pixel hot. A sum of 1020
            // cools to 254.
            row[x] = static_cast<uint8_t>(sum > 4 ? (sum >> 2) - 1 : 0);
        }
    }
}

uint32_t rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r & 255) | static_cast<uint32_t>(g & 255) << 8 | static_cast<uint32_t>(b & 255) << 16;
}

}  // namespace

bool workload_named(const char* name, Workload* workload) {
    const struct {
        const char* name;
        Workload workload;
    } names[] = {{"plasma", Workload::plasma},
                 {"fire", Workload::fire},
                 {"palette", Workload::palette},
                 {"hd32", Workload::hd32}};
    // Without a match, *workload keeps the caller's value.
    for (const auto& w : names)
        if (std::strcmp(name, w.name) == 0) {
            *workload = w.workload;
            return true;
        }
    return false;
}

Shape shape_of(Workload workload) {
    switch (workload) {
        case Workload::plasma:
        case Workload::fire: return {320, 200, 8, 3};
        case Workload::palette: return {640, 480, 8, 1};
        case Workload::hd32: return {1920, 1080, 32, 1};
    }
    return {0, 0, 0, 0};
}

// The 32-bit workload draws nothing here. The palette picture's index wraps: the last pixel's 559
// is stored as 47.
void draw8(Workload workload, int32_t n, uint8_t* pixels, int32_t pitch) {
    if (workload == Workload::plasma) plasma(n, pixels, pitch);
    else if (workload == Workload::fire) fire(n, pixels, pitch);
    else if (workload == Workload::palette)
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) pixels[y * pitch + x] = static_cast<uint8_t>((x + y) / 2);
}

void draw32(int32_t n, uint32_t* pixels, int32_t pitch) {
    for (int32_t y = 0; y < 1080; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch);
        // Red and green both step by one, modulo 256, with n, which changes every pixel although
        // blue stays put.
        const uint32_t g = static_cast<uint32_t>((y + n) & 255) << 8;
        for (int32_t x = 0; x < 1920; ++x) row[x] = static_cast<uint32_t>((x + n) & 255) << 16 | g | ((x ^ y) & 255);
    }
}

void palette_of(Workload workload, int32_t n, uint32_t colours[256]) {
    for (int i = 0; i < 256; ++i) {
        if (workload == Workload::fire)
            colours[i] = rgb(std::min(255, i * 3), std::max(0, i * 3 - 255), std::max(0, i * 3 - 510));
        else if (workload == Workload::palette) {
            // Entry i takes the colour entry i + n had in frame 0, so the turn repeats after 256
            // frames.
            const int k = (i + n) & 255;
            colours[i] = rgb(sines.v[k] * 4, sines.v[(k + 85) & 255] * 4, sines.v[(k + 170) & 255] * 4);
        } else colours[i] = rgb(sines.v[i] * 4, sines.v[(i + 85) & 255] * 4, sines.v[(i + 170) & 255] * 4);
    }
}

// Fire reads only rows below the one it writes, so a tag in row 0 never spreads into later frames.
void tag8(int32_t n, uint8_t* pixels) { pixels[0] = static_cast<uint8_t>(n); }

void tag32(int32_t n, uint32_t* pixels) { pixels[0] = static_cast<uint32_t>(n) & 255; }

int64_t now_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}

TimeLog::TimeLog() : path_(std::getenv("FULL_CHANGE_TIMES")) {
    // An empty value counts as unset.
    if (path_ && !*path_) path_ = nullptr;
    // Room for 65536 lines up front keeps reallocation out of the timed frames until then.
    if (path_) lines_.reserve(1 << 16);
}

// Writing waits until destruction, so file output does not disturb the frame times.
TimeLog::~TimeLog() {
    if (!path_) return;
    FILE* f = std::fopen(path_, "w");
    if (!f) return;
    for (const Line& l : lines_) {
        if (l.kind == 'c') std::fprintf(f, "c %lld %lld\n", static_cast<long long>(l.a), static_cast<long long>(l.b));
        else
            std::fprintf(f, "%c %lld %lld %lld\n", l.kind, static_cast<long long>(l.a), static_cast<long long>(l.b),
                         static_cast<long long>(l.c));
    }
    std::fclose(f);
}

void pace(Clock::time_point start, int32_t n, int32_t fps) {
    if (fps <= 0) return;
    // Due times count from start, so one late frame does not delay the rest. At 60 fps, frame 59
    // waits until exactly one second.
    std::this_thread::sleep_until(start + std::chrono::nanoseconds(int64_t{n + 1} * 1000000000 / fps));
}

}  // namespace full_change
