// A full-change workload (full_change.h) drawn through pscreen for scripts/compare-full-change.sh:
// each frame written whole into the work page through its pointer and shown by a page flip (the
// palette workload draws once and turns the palette every frame), paced at FPS frames a second
// (0: as fast as it goes). Ends at a key or the close box and prints
//   "completed C shown S dropped D seconds T"
// (the frames the program finished and, from screen_frame_stats, those pscreen showed and dropped).
// Usage: pscreen_full_change plasma|fire|palette|hd32 FPS
#include <cstdio>
#include <cstdlib>

#include "full_change.h"
#include "pscreen.h"

using namespace full_change;

namespace {

void draw_frame(Workload w, int32_t n) {
    auto* page = static_cast<uint8_t*>(screen_page_pointer());
    if (w == Workload::hd32) draw32(n, reinterpret_cast<uint32_t*>(page), screen_page_pitch());
    else draw8(w, n, page, screen_page_pitch());
}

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
    const Clock::time_point start = Clock::now();
    int32_t n = 0;
    for (; key_poll() == PSCREEN_KEY_NONE; ++n) {
        if (w == Workload::palette) {
            palette_of(w, n, colours);
            screen_palette_set_range(0, 256, colours);
        } else {
            const int32_t shown = screen_visible_page();
            screen_set_pages(1 - shown, -1);
            draw_frame(w, n);
            screen_set_pages(-1, 1 - shown);
        }
        pace(start, n, fps);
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
