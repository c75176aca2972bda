// The present of one demonstration frame into a 32-bit image: the whole page converted, as every
// frame was before, against only what changed: in two passes (damage against the kept copy, then
// the changed rectangles converted) and in one (the changed columns of each line converted as
// the line is compared). Each iteration draws the next frame, which shows the other page and
// marks every line, as in the running demonstration; drawing alone is measured too, so the
// present's own cost is the difference.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/frame_loop.h"
#include "present/convert.h"
#include "present/damage.h"
#include "screen/presentation.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

struct Image {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(640 * 480);
    uint8_t* data() { return reinterpret_cast<uint8_t*>(pixels.data()); }
};

void open_headless() {
    if (screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, CUBE_PAGES, SCREEN_NO_WINDOW, 0) != 0) std::abort();
}

// Draws frame after frame, each followed by present(converter, image).
template <class Present>
void frames(benchmark::State& state, const Present& present) {
    open_headless();
    const Converter converter = select_converter(32, ChannelOrder::blue_low);
    Image image;
    FrameState frame = INITIAL_FRAME_STATE;
    damage_forget();
    for (auto _ : state) {
        frame_draw(frame);
        present(converter, image);
        benchmark::ClobberMemory();
    }
    damage_release();
    screen_close();
}

void BM_draw_only(benchmark::State& state) {
    frames(state, [](Converter, Image&) {});
}

void BM_draw_and_present_whole(benchmark::State& state) {
    frames(state, [](Converter c, Image& image) { c(image.data(), 640 * 4); });
}

// Only what changed, in two passes: damage_take over the marked lines, then the changed rectangles
// converted (the present before the one-pass walk).
void BM_draw_and_present_two_passes(benchmark::State& state) {
    frames(state, [](Converter c, Image& image) {
        const Damage d = damage_take();
        damage_convert(d, c, 4, image.data(), 640 * 4);
        clear_dirty_marks();
    });
}

// Only what changed, in one pass: each marked line compared and its changed columns converted.
void BM_draw_and_present_changes(benchmark::State& state) {
    int64_t rect_pixels = 0;
    frames(state, [&rect_pixels](Converter c, Image& image) {
        const Damage d = present_changes(c, 4, image.data(), 640 * 4);
        for (int32_t i = 0; i < d.count; ++i)
            rect_pixels += static_cast<int64_t>(d.rects[i].right - d.rects[i].left) * (d.rects[i].bottom - d.rects[i].top);
    });
    state.counters["sent_share"] =
        static_cast<double>(rect_pixels) / (static_cast<double>(state.iterations()) * 640 * 480);
}

BENCHMARK(BM_draw_only);
BENCHMARK(BM_draw_and_present_whole);
BENCHMARK(BM_draw_and_present_two_passes);
BENCHMARK(BM_draw_and_present_changes);

}  // namespace

BENCHMARK_MAIN();
