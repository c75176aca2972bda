// A full-change workload (full_change.h) drawn through pscreen for scripts/compare-full-change.sh:
// each frame written whole into the work page through its pointer and shown by a page flip (the
// palette workload draws once and turns the palette every frame), paced at FPS frames a second
// (0: as fast as it goes). Ends at a key or the close box and prints
//   "completed C shown S dropped D seconds T"
// (the frames the program finished and, from screen_frame_stats, those pscreen showed and dropped).
// With FULL_CHANGE_TIMES=PATH (full_change.h) it also writes, after each flip, "k N COMPLETED"
// (screen_frame_stats' count of completed frames then) and, whenever the count of shown frames
// grows, "p SHOWN DROPPED MICROSECONDS" (last_present_us on the monotonic clock); it then paces by
// short sleeps and looks at the counts every 250 us.
// Usage: pscreen_full_change plasma|fire|palette|hd32 FPS
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "full_change.h"
#include "pscreen.h"
#include "screen/ticks.h"

using namespace full_change;

namespace {

void draw_frame(Workload w, int32_t n) {
    auto* page = static_cast<uint8_t*>(screen_page_pointer());
    if (w == Workload::hd32) {
        draw32(n, reinterpret_cast<uint32_t*>(page), screen_page_pitch());
        tag32(n, reinterpret_cast<uint32_t*>(page));
    } else {
        draw8(w, n, page, screen_page_pitch());
        if (w != Workload::palette) tag8(n, page);
    }
}

// now_us() less the library's microsecond clock, read closely together.
int64_t ticks_offset_us() {
    int64_t best = -1, offset = 0;
    for (int i = 0; i < 5; ++i) {
        const int64_t a = now_us();
        const auto t = static_cast<int64_t>(pscreen::ticks_us());
        const int64_t b = now_us();
        if (best < 0 || b - a < best) best = b - a, offset = (a + b) / 2 - t;
    }
    return offset;
}

// Notes a grown count of shown frames in the log.
struct PresentWatch {
    TimeLog& log;
    int64_t offset;
    uint64_t shown = 0;
    void look() {
        PscreenFrameStats s{};
        if (screen_frame_stats(&s) != 0 || s.shown == shown) return;
        shown = s.shown;
        log.add('p', static_cast<int64_t>(s.shown), static_cast<int64_t>(s.dropped),
                static_cast<int64_t>(s.last_present_us) + offset);
    }
    void note_completed(int32_t n) {
        PscreenFrameStats s{};
        screen_frame_stats(&s);
        log.add('k', n, static_cast<int64_t>(s.completed), 0);
    }
    // pace() with a look at the counts every 250 us.
    void pace_looking(Clock::time_point start, int32_t n, int32_t fps) {
        const Clock::time_point due = start + std::chrono::nanoseconds(int64_t{n + 1} * 1000000000 / std::max(fps, 1));
        for (;;) {
            look();
            const Clock::time_point now = Clock::now();
            if (fps <= 0 || now >= due) return;
            std::this_thread::sleep_for(std::min<Clock::duration>(due - now, std::chrono::microseconds(250)));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Workload w = Workload::plasma;
    if (argc != 3 || !workload_named(argv[1], &w)) {
        std::fprintf(stderr, "usage: pscreen_full_change plasma|fire|palette|hd32 FPS\n");
        return 2;
    }
    const int32_t fps = std::atoi(argv[2]);
    const Shape shape = shape_of(w);
    screen_set_title("full_change");
    if (screen_open_size(shape.width, shape.height, shape.depth, 2, PSCREEN_WINDOWED, 0) != 0) return 1;
    uint32_t colours[256];
    if (shape.depth == 8) {
        palette_of(w, 0, colours);
        screen_palette_set_range(0, 256, colours);
    }
    if (w == Workload::palette) {
        screen_set_pages(0, 0);
        screen_lock();
        draw_frame(w, 0);
        screen_unlock();
    }
    TimeLog log;
    PresentWatch watch{log, ticks_offset_us()};
    const Clock::time_point start = Clock::now();
    int32_t n = 0;
    for (; key_poll() == PSCREEN_KEY_NONE; ++n) {
        if (w == Workload::palette) {
            palette_of(w, n, colours);
            log.completed(n);
            screen_palette_set_range(0, 256, colours);
        } else {
            const int32_t shown = screen_visible_page();
            screen_set_pages(1 - shown, -1);
            draw_frame(w, n);
            log.completed(n);
            screen_set_pages(-1, 1 - shown);
        }
        if (!log.on()) {
            pace(start, n, fps);
            continue;
        }
        watch.note_completed(n);
        watch.pace_looking(start, n, fps);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    unsigned long long shown = 0, dropped = 0;
#ifndef FULL_CHANGE_WITHOUT_STATS  // for a build of the library from before the frame counts
    PscreenFrameStats s{};
    screen_frame_stats(&s);
    shown = s.shown;
    dropped = s.dropped;
#endif
    std::printf("completed %d shown %llu dropped %llu seconds %.3f\n", n, shown, dropped, seconds);
    screen_close();
    return 0;
}
