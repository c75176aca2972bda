// One frame of the demonstration without its pause and key poll (page selection, window, clear,
// cube, three colours, twelve lines) against a memset of the 307,200-byte page it clears.
// The medians and their ratios are printed at the end; the goal is a frame within 1.15x of memset.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_loop.h"
#include "median_reporter.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

constexpr size_t PAGE_BYTES = 640 * 480;

void open_headless() {
    if (screen_open(CUBE_SCREEN_MODE, CUBE_DEPTH, CUBE_PAGES, SCREEN_NO_WINDOW, 0) != 0) std::abort();
}

// The same two pages the frames draw on, cleared alternately as the frames do.
void BM_memset_page(benchmark::State& state) {
    open_headless();
    int page = 0;
    for (auto _ : state) {
        std::memset(current_context->pages[page], 0, PAGE_BYTES);
        benchmark::DoNotOptimize(current_context->pages[page]);
        benchmark::ClobberMemory();
        page ^= 1;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PAGE_BYTES);
    screen_close();
}

void BM_frame(benchmark::State& state) {
    open_headless();
    FrameState frame = INITIAL_FRAME_STATE;
    for (auto _ : state) {
        frame_draw(frame);
        benchmark::DoNotOptimize(current_context->pages[0]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PAGE_BYTES);
    screen_close();
}

constexpr int REPETITIONS = 15;
BENCHMARK(BM_memset_page)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);
BENCHMARK(BM_frame)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;

    const Median m = reporter.median("BM_memset_page"), f = reporter.median("BM_frame");
    if (m.real_ns <= 0 || m.cpu_ns <= 0 || f.real_ns <= 0) return 0;  // filtered: nothing to compare
    std::printf("\nmedians (ns): memset %.0f real / %.0f cpu, frame %.0f real / %.0f cpu\n", m.real_ns, m.cpu_ns,
                f.real_ns, f.cpu_ns);
    for (const auto& [what, ratio] : {std::pair{"real", f.real_ns / m.real_ns}, std::pair{"cpu", f.cpu_ns / m.cpu_ns}})
        std::printf("frame / memset (%s)  %.3f (goal <= 1.15) %s\n", what, ratio, ratio <= 1.15 ? "met" : "MISSED");
    return 0;
}
