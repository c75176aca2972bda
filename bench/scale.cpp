// Scaling one converted 640 x 480 picture of 32-bit pixels to the sizes a window takes: integer
// factors 1 to 4 and the 1440 x 1080 of "fit" on a full-HD display. Beside them, a plain per-pixel
// nearest-neighbour loop (what the scaler replaces) and the floor: writing the destination once.
// Then a 320 x 200 picture at each row-writer level, alone and with a thread reading the result
// after each frame as the display server does. Alone, the destination stays in this core's cache,
// where the packed levels' streaming stores (which go to memory) lose to ordinary ones; no real
// destination stays there, so the shared case is the one that decides.
//   bench_scale --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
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

// A 320 x 200 page (converted to 32-bit pixels) at each row-writer level this processor has
// (0 portable, 1 AVX2, 2 AVX-512), into a destination aligned as a shared image is: whole
// factors 2 to 4, and 3 with the tall-pixel line pattern (960 x 720). Args: level, factor, height.
void BM_ScalerLevel(benchmark::State& state) {
    constexpr int32_t SW = 320, SH = 200;
    const auto level = static_cast<ScaleLevel>(state.range(0));
    const int32_t w = SW * static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
    std::vector<uint32_t> source(static_cast<size_t>(SW) * SH);
    std::mt19937 random(1);
    for (uint32_t& p : source) p = random();
    std::vector<uint32_t> out(static_cast<size_t>(w) * h + 16);
    auto* destination = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(out.data()) + 63) & ~uintptr_t{63});
    PictureScaler scaler;
    scaler_setup(scaler, SW, SH, w, h, 4);
    if (!scaler_use_level(scaler, level)) {
        state.SkipWithError("level unavailable");
        return;
    }
    for (auto _ : state) {
        scaler_run(scaler, reinterpret_cast<const uint8_t*>(source.data()), SW * 4, destination, w * 4, {0, 0, SW, SH});
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
    }
    set_size(state, w, h);
    state.SetLabel(std::string(scale_level_name(level)) + " " + std::to_string(w) + "x" + std::to_string(h));
}

// The same, with another thread copying the destination out after every frame as the display
// server does: the destination's lines are then in the other core's cache when the scaler writes
// them. Only the scaler's time is counted; the reader's own copy is reported as reader_us.
void BM_ScalerShared(benchmark::State& state) {
    constexpr int32_t SW = 320, SH = 200;
    const auto level = static_cast<ScaleLevel>(state.range(0));
    const int32_t w = SW * static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
    std::vector<uint32_t> source(static_cast<size_t>(SW) * SH, 0x123456);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h + 16), copy(static_cast<size_t>(w) * h);
    auto* destination = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(out.data()) + 63) & ~uintptr_t{63});
    PictureScaler scaler;
    scaler_setup(scaler, SW, SH, w, h, 4);
    if (!scaler_use_level(scaler, level)) {
        state.SkipWithError("level unavailable");
        return;
    }
    std::atomic<int> turn{0};  // 1: the reader's, -1: stop
    std::atomic<int64_t> reader_ns{0};
    std::thread reader([&] {
        for (int t; (t = turn.load()) >= 0;) {
            if (t == 0) {
                std::this_thread::yield();
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            std::memcpy(copy.data(), destination, copy.size() * 4);
            reader_ns +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
            turn.store(0);
        }
    });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scaler_run(scaler, reinterpret_cast<const uint8_t*>(source.data()), SW * 4, destination, w * 4, {0, 0, SW, SH});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        turn.store(1);
        while (turn.load() == 1) std::this_thread::yield();
    }
    turn.store(-1);
    reader.join();
    set_size(state, w, h);
    state.counters["reader_us"] = static_cast<double>(reader_ns.load()) / 1e3 / static_cast<double>(state.iterations());
    state.SetLabel(std::string(scale_level_name(level)) + " " + std::to_string(w) + "x" + std::to_string(h));
}

// Writing a destination of w x h once: the floor of any scaler filling it.
void write_floor(benchmark::State& state, int32_t w, int32_t h) {
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(out.data(), ++value, out.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    set_size(state, w, h);
}

// The floor for the same destinations.
void BM_WriteFloor320(benchmark::State& state) {
    write_floor(state, 320 * static_cast<int32_t>(state.range(1)), static_cast<int32_t>(state.range(2)));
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
    write_floor(state, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n = 1; n <= 4; ++n) b->Args({WIDTH * n, HEIGHT * n});
    b->Args({1440, 1080});
}

BENCHMARK(BM_Scaler)->Apply(sizes);
void sizes320(benchmark::internal::Benchmark* b) {
    for (int level = 0; level < SCALE_LEVEL_COUNT; ++level) {
        for (int n = 2; n <= 4; ++n) b->Args({level, n, 200 * n});
        b->Args({level, 3, 720});
    }
}
BENCHMARK(BM_ScalerLevel)->Apply(sizes320);
BENCHMARK(BM_ScalerShared)->Apply(sizes320)->UseManualTime();
BENCHMARK(BM_WriteFloor320)->Args({0, 2, 400})->Args({0, 3, 600})->Args({0, 4, 800})->Args({0, 3, 720});
BENCHMARK(BM_PlainLoop)->Apply(sizes);
BENCHMARK(BM_WriteFloor)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
