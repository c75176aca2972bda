// The reporter the benchmark programs print their ratios from: it keeps, for each benchmark, the
// median elapsed and processor time of its repetitions and the counters of its last run, while
// the console shows the usual table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct Median {
    double real_ns;
    double cpu_ns;  // unaffected by other processes taking the processor
};

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            for (const auto& [name, counter] : r.counters) counters[r.run_name.function_name][name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The medians of a benchmark, zeros when it did not run (a filtered run).
    Median median(const std::string& benchmark) const {
        const auto it = medians.find(benchmark);
        return it == medians.end() ? Median{0, 0} : it->second;
    }
    std::map<std::string, Median> medians;
    std::map<std::string, std::map<std::string, double>> counters;
};

// Runs the benchmarks the command line selects through reporter; false when it names an unknown
// argument.
inline bool run_benchmarks(int argc, char** argv, MedianReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
