#pragma once

// Google Benchmark as the benchmarks of this folder run it: their default
// flags, a loop of manual time, and a console reporter that keeps the median
// of every case by name.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace medians {

/// Puts the default flags in front of the command line, so that it may
/// override them: medians of nine short runs of `minTime` seconds, interleaved
/// at random so that every case sees the machine's moods. Then runs
/// benchmark::Initialize on them; false when an argument is left over, which
/// it reports. `args` holds the arguments that are left, argv[0] first.
inline bool initialize(std::vector<char *> &args, const char *minTime)
{
    static std::string repetitions = "--benchmark_repetitions=9";
    static std::string time;
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    static std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    time = std::string("--benchmark_min_time=") + minTime;
    args.insert(args.begin() + 1, { &repetitions[0], &time[0], &interleaving[0], &aggregatesOnly[0] });
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    args.resize(std::size_t(count));
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

using Clock = std::chrono::steady_clock;

/// Runs body once per iteration after reset, timing only body (manual time).
template <class Reset, class Body> void timeLoop(benchmark::State &state, Reset reset, Body body)
{
    for (auto _ : state) {
        reset();
        benchmark::ClobberMemory();
        const Clock::time_point start = Clock::now();
        body();
        benchmark::ClobberMemory();
        const Clock::time_point stop = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

/// The console output, plus each case's median (or its only run) in the
/// case's time unit.
class Reporter : public benchmark::ConsoleReporter
{
public:
    /// Coloured on a terminal only, so that a saved run reads as text.
    Reporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.repetitions == 1)
                medians[name] = run.GetAdjustedRealTime();
        }
    }

    /// The median of `name`, 0 when it did not run.
    double operator[](const std::string &name) const
    {
        const auto found = medians.find(name);
        return found == medians.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> medians;
};

/// initialize on the command line, then every registered case into
/// `reporter`; false as initialize.
inline bool runRegistered(int argc, char **argv, const char *minTime, Reporter &reporter)
{
    std::vector<char *> args(argv, argv + argc);
    if (!initialize(args, minTime))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

} // namespace medians
