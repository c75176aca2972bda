// One frame of the demonstration without its pause and key poll (page selection, window, clear,
// cube, three colours, twelve lines) against a memset of the 307,200-byte page it clears.
// The medians and their ratio are printed at the end; the goal is a frame within 1.15x of memset.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "screen/screen.h"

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

// Keeps each benchmark's median so the ratio can be printed after the table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median") medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto memset_ns = reporter.medians.find("BM_memset_page");
    const auto frame_ns = reporter.medians.find("BM_frame");
    if (memset_ns == reporter.medians.end() || frame_ns == reporter.medians.end() || memset_ns->second <= 0)
        return 0;  // a filtered run: nothing to compare
    const double ratio = frame_ns->second / memset_ns->second;
    std::printf("\nmedians (ns): memset %.0f, frame %.0f\n", memset_ns->second, frame_ns->second);
    std::printf("frame / memset  %.3f (goal <= 1.15) %s\n", ratio, ratio <= 1.15 ? "met" : "MISSED");
    return 0;
}
