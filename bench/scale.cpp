// Scaling one converted 640 x 480 picture of 32-bit pixels to the sizes a window takes: integer
// factors 1 to 4 and the 1440 x 1080 of "fit" on a full-HD display. Beside them, a plain per-pixel
// nearest-neighbour loop (what the scaler replaces) and the floor: writing the destination once.
//   bench_scale --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "present/scale.h"
#include "present/scale_pixels.h"

using namespace pscreen;

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;

std::vector<uint32_t> source_picture() {
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
    std::mt19937 random(1);
    for (uint32_t& p : pixels) p = random();
    return pixels;
}

void set_size(benchmark::State& state, int32_t w, int32_t h) {
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}

void BM_Scaler(benchmark::State& state) {
    const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    const std::vector<uint32_t> source = source_picture();
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    PictureScaler scaler;
    scaler_setup(scaler, WIDTH, HEIGHT, w, h, 4);
    for (auto _ : state) {
        scaler_run(scaler, reinterpret_cast<const uint8_t*>(source.data()), WIDTH * 4,
                   reinterpret_cast<uint8_t*>(out.data()), w * 4, {0, 0, WIDTH, HEIGHT});
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    set_size(state, w, h);
}

// Every destination pixel looked up on its own, through the same rule.
void BM_PlainLoop(benchmark::State& state) {
    const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    const std::vector<uint32_t> source = source_picture();
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (auto _ : state) {
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* row = &source[static_cast<size_t>(scaled_source_index(y, HEIGHT, h)) * WIDTH];
            for (int32_t x = 0; x < w; ++x) out[static_cast<size_t>(y) * w + x] = row[scaled_source_index(x, WIDTH, w)];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    set_size(state, w, h);
}

void BM_WriteFloor(benchmark::State& state) {
    const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(out.data(), ++value, out.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    set_size(state, w, h);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n = 1; n <= 4; ++n) b->Args({WIDTH * n, HEIGHT * n});
    b->Args({1440, 1080});
}

BENCHMARK(BM_Scaler)->Apply(sizes);
BENCHMARK(BM_PlainLoop)->Apply(sizes);
BENCHMARK(BM_WriteFloor)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
