// The cost of a frame's drawing against the plain memory fill it is built on: a memset of one
// 640 x 480 page, the whole-page clear of a hidden work page, and the clear plus twelve
// cube-like lines in window coordinates. The goal is printed at the end with the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

// Times page fills, clears and line drawing in two ways: as benchmarks run one after another, and
// as one benchmark that mixes the workloads batch by batch. The separate runs reach main as median
// processor times kept by a console reporter, the mixed run as counters that the same reporter
// copies out. main then divides by the memset figure and prints both sets of ratios. The screen is
// global state reached through current_context, so a benchmark that draws opens it before its loop
// and closes it afterwards.
constexpr size_t PAGE_BYTES = 640 * 480;

struct WindowLine {
    float x1, y1, x2, y2;
    int32_t colour;
};

// Twelve lines of 60 to 200 pixels at spread angles around the centre, in the window
// (-1, 1)-(1, -1) that the demonstration uses, in three colour groups of four.
std::vector<WindowLine> cube_like_lines() {
    std::vector<WindowLine> lines;
    for (int i = 0; i < 12; ++i) {
        // Dividing by 11, not 12, makes the last line (i = 11) exactly 200 pixels long.
        const double length = 60.0 + i * (140.0 / 11.0);
        const double angle = (i * 31.0 + 7.0) * 3.14159265358979 / 180.0;
        // Centres stay within 60 pixels across and 50 down of (320, 240), and half a line is at
        // most 100, so every endpoint lies inside the page.
        const double cx = 320.0 + 60.0 * std::cos(i * 0.9), cy = 240.0 + 50.0 * std::sin(i * 0.9);
        const double px1 = cx - 0.5 * length * std::cos(angle), py1 = cy - 0.5 * length * std::sin(angle);
        const double px2 = cx + 0.5 * length * std::cos(angle), py2 = cy + 0.5 * length * std::sin(angle);
        auto wx = [](double px) { return static_cast<float>(px / 320.0 - 1.0); };
        // The window's y axis points up while pixel rows count down, hence the reversed sign: row
        // 0 gives 1, row 240 gives 0 and row 480 gives -1.
        auto wy = [](double py) { return static_cast<float>(1.0 - py / 240.0); };
        // Integer division groups neighbours: i = 0 to 3 get colour 10, 4 to 7 get 11, 8 to 11 get
        // 12. The drawing loops rely on equal colours being adjacent to change colour only three
        // times a frame.
        lines.push_back({wx(px1), wy(py1), wx(px2), wy(py2), 10 + i / 4});
    }
    return lines;
}

// Headless mode 18 with two pages; page 1 is worked on while page 0 is shown.
void open_hidden_work_page() {
    // Any result but 0 ends the program, because the callers go on to draw and to read
    // current_context without a check of their own.
    if (screen_open(18, 8, 2, SCREEN_NO_WINDOW, 0) != 0) std::abort();
    screen_set_pages(1, 0);
}

void BM_memset_page(benchmark::State& state) {
    std::vector<uint8_t> page(PAGE_BYTES);
    for (auto _ : state) {
        std::memset(page.data(), 0, page.size());
        // Together with ClobberMemory this makes the buffer count as observed; without them the
        // compiler could drop a memset whose result nobody reads.
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PAGE_BYTES);
}

void BM_clear_page(benchmark::State& state) {
    open_hidden_work_page();
    for (auto _ : state) {
        screen_clear(ARG_OMITTED);
        benchmark::DoNotOptimize(current_context->line_starts[0]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PAGE_BYTES);
    screen_close();
}

// The demonstration's frame: the window set, the page cleared, twelve lines in three colours.
void draw_frame(const std::vector<WindowLine>& lines) {
    screen_set_window(-1, 1, 1, -1, 0);
    screen_clear(ARG_OMITTED);
    int32_t colour = -1;
    for (const WindowLine& l : lines) {
        if (l.colour != colour) {
            colour = l.colour;
            screen_set_color(colour, -1);
        }
        screen_line(0, l.x1, l.y1, l.x2, l.y2, COLOR_CURRENT, 0, 0xFFFF, 0);
    }
}

void BM_frame_work(benchmark::State& state) {
    open_hidden_work_page();
    const std::vector<WindowLine> lines = cube_like_lines();
    for (auto _ : state) {
        draw_frame(lines);
        benchmark::DoNotOptimize(current_context->line_starts[0]);
        benchmark::ClobberMemory();
    }
    screen_close();
}

// Lines alone: the window is set once outside the loop, nothing is cleared, and each line carries
// its own colour, so no colour-setting call is timed. The result appears in the table but not in
// the ratios main prints.
void BM_twelve_lines(benchmark::State& state) {
    open_hidden_work_page();
    screen_set_window(-1, 1, 1, -1, 0);
    const std::vector<WindowLine> lines = cube_like_lines();
    for (auto _ : state) {
        for (const WindowLine& l : lines)
            screen_line(0, l.x1, l.y1, l.x2, l.y2, static_cast<uint32_t>(l.colour), 0, 0xFFFF, 0);
        benchmark::ClobberMemory();
    }
    screen_close();
}

// Takes a copy so that sorting leaves the caller's samples in order. With an even count it returns
// the upper of the two middle values: 4000 samples give index 2000.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The three workloads in alternating batches, so that a change in machine load hits all three
// alike; each batch's elapsed time per operation is kept and the medians compared.
void BM_interleaved(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int BATCH = 8;
    std::vector<uint8_t> plain(PAGE_BYTES);
    open_hidden_work_page();
    const std::vector<WindowLine> lines = cube_like_lines();
    std::vector<double> fill_ns, clear_ns, frame_ns;
    auto time_batch = [](std::vector<double>& out, auto&& work) {
        const auto t0 = Clock::now();
        for (int i = 0; i < BATCH; ++i) work();
        out.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / BATCH);
    };
    for (auto _ : state) {
        time_batch(fill_ns, [&] {
            std::memset(plain.data(), 0, plain.size());
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        });
        time_batch(clear_ns, [] {
            screen_clear(ARG_OMITTED);
            benchmark::ClobberMemory();
        });
        time_batch(frame_ns, [&] {
            draw_frame(lines);
            benchmark::ClobberMemory();
        });
    }
    screen_close();
    const double fill = median(fill_ns);
    state.counters["memset_ns"] = fill;
    state.counters["clear_ns"] = median(clear_ns);
    state.counters["frame_ns"] = median(frame_ns);
    state.counters["clear_ratio"] = median(clear_ns) / fill;
    state.counters["frame_ratio"] = median(frame_ns) / fill;
}

constexpr int REPETITIONS = 15;
BENCHMARK(BM_memset_page)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);
BENCHMARK(BM_clear_page)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);
BENCHMARK(BM_frame_work)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);
BENCHMARK(BM_twelve_lines)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);
// The fixed count gives each workload 4000 samples of 8 operations, instead of a number the
// library picks from elapsed time.
BENCHMARK(BM_interleaved)->Iterations(4000);

}  // namespace

int main(int argc, char** argv) {
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;

    const auto& in = reporter.counters["BM_interleaved"];
    if (in.count("frame_ratio")) {
        std::printf("\ninterleaved batches, median elapsed (ns): memset %.0f, clear %.0f, clear + 12 lines %.0f\n",
                    in.at("memset_ns"), in.at("clear_ns"), in.at("frame_ns"));
        std::printf("clear / memset          %.3f (goal <= 1.05) %s\n", in.at("clear_ratio"),
                    in.at("clear_ratio") <= 1.05 ? "met" : "MISSED");
        std::printf("clear + lines / memset  %.3f (goal <= 1.15) %s\n", in.at("frame_ratio"),
                    in.at("frame_ratio") <= 1.15 ? "met" : "MISSED");
    }
    // On a shared machine the processor time is steadier than the elapsed time.
    const double base = reporter.median("BM_memset_page").cpu_ns, clear = reporter.median("BM_clear_page").cpu_ns,
                 frame = reporter.median("BM_frame_work").cpu_ns;
    if (base <= 0 || clear <= 0 || frame <= 0) return 0;  // filtered run: nothing to compare
    const double clear_ratio = clear / base, frame_ratio = frame / base;
    std::printf("\nseparate runs, median processor time (ns): memset %.0f, clear %.0f, clear + 12 lines %.0f\n", base, clear, frame);
    std::printf("clear / memset          %.3f (goal <= 1.05) %s\n", clear_ratio,
                clear_ratio <= 1.05 ? "met" : "MISSED");
    std::printf("clear + lines / memset  %.3f (goal <= 1.15) %s\n", frame_ratio,
                frame_ratio <= 1.15 ? "met" : "MISSED");
    return 0;
}
