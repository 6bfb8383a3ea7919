// Times fft1d and fft2d on the sizes the screens use (and one chirp-z length).
// Built with VELLORA_HAVE_FFTW3, the same run times FFTW on the same sizes and
// closes with a table of median times and ours/FFTW ratios: against
// FFTW_ESTIMATE plans (the yardstick), and against FFTW_MEASURE plans (whose
// planning, outside the timing, takes a few seconds on the first run). FFTW
// runs on one thread (libfftw3 without its threads library); fft2d on as many
// as it chooses, which the table states, and for comparison 256 x 256 forward
// once more on one thread.
//
// Every iteration starts from the same input, copied outside the timed part
// (manual time), so repeated unscaled or scaled transforms neither overflow nor
// fall into subnormals.

#include "bench/medians.h"
#include "transform/fft1d.h"
#include "transform/fft2d.h"
#include "transform/fft2d_detail.h"

#include <benchmark/benchmark.h>
#ifdef VELLORA_HAVE_FFTW3
#include <fftw3.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using medians::timeLoop;

std::vector<double> randomValues(std::size_t count)
{
    std::mt19937 generator(20240601);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> values(count);
    for (double &v : values)
        v = uniform(generator);
    return values;
}

void benchFft1d(benchmark::State &state, int n, bool inverse)
{
    const std::vector<double> values = randomValues(2 * std::size_t(n));
    std::vector<Complex> input(n);
    for (int i = 0; i < n; ++i)
        input[i] = { values[2 * i], values[2 * i + 1] };
    std::vector<Complex> data(input);
    timeLoop(
        state, [&] { std::copy(input.begin(), input.end(), data.begin()); },
        [&] { fft1d(data.data(), n, inverse); });
}

// threads: fft2d's choice when 0
void benchFft2d(benchmark::State &state, int n, int m, int dir, int threads)
{
    setFft2dThreads(threads);
    const std::vector<double> values = randomValues(2 * std::size_t(n) * n);
    std::vector<std::vector<ComplexExt>> input(n, std::vector<ComplexExt>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            input[i][j] = { values[2 * (i * n + j)], values[2 * (i * n + j) + 1] };
    }
    // separately allocated rows, as the image screen holds them
    std::vector<std::vector<ComplexExt>> rows(input);
    std::vector<ComplexExt *> grid(n);
    for (int i = 0; i < n; ++i)
        grid[i] = rows[i].data();
    timeLoop(
        state,
        [&] {
            for (int i = 0; i < n; ++i)
                std::copy(input[i].begin(), input[i].end(), rows[i].begin());
        },
        [&] { benchmark::DoNotOptimize(fft2d(grid.data(), n, n, dir, m)); });
    setFft2dThreads(0);
}

#ifdef VELLORA_HAVE_FFTW3
// FFTW's planner uses whatever wisdom it holds, so an estimate plan made after
// a measured one would be the measured plan: estimate plans start from no
// wisdom, measured ones from the wisdom measured so far (which spares
// measuring again on every repetition).
fftw_plan makePlan(int n0, int n1, fftw_complex *data, int sign, unsigned flags)
{
    static std::string measuredWisdom;
    fftw_forget_wisdom();
    if (flags != FFTW_ESTIMATE && !measuredWisdom.empty())
        fftw_import_wisdom_from_string(measuredWisdom.c_str());
    const fftw_plan plan = n1 > 0 ? fftw_plan_dft_2d(n0, n1, data, data, sign, flags)
                                  : fftw_plan_dft_1d(n0, data, data, sign, flags);
    if (flags != FFTW_ESTIMATE) {
        char *wisdom = fftw_export_wisdom_to_string();
        measuredWisdom = wisdom;
        std::free(wisdom);
    }
    return plan;
}

// In place, like ours; n1 = 0 for one dimension. Planned outside the timing.
void benchFftw(benchmark::State &state, int n0, int n1, int sign, unsigned flags)
{
    const std::size_t count = std::size_t(n0) * (n1 > 0 ? n1 : 1);
    fftw_complex *input = fftw_alloc_complex(count);
    fftw_complex *data = fftw_alloc_complex(count);
    const fftw_plan plan = makePlan(n0, n1, data, sign, flags);
    const std::vector<double> values = randomValues(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        input[i][0] = values[2 * i];
        input[i][1] = values[2 * i + 1];
    }
    timeLoop(
        state, [&] { std::copy(&input[0][0], &input[0][0] + 2 * count, &data[0][0]); },
        [&] { fftw_execute(plan); });
    fftw_destroy_plan(plan);
    fftw_free(data);
    fftw_free(input);
}
#endif

struct Comparison
{
    const char *label;
    const char *name; // ours; FFTW's is "fftw-estimate/" or "fftw-measure/" + name
    int n0;
    int n1; // 0: one dimension
    int m;
    bool inverse;
};

const Comparison comparisons[] = {
    { "fft1d 4096 forward", "1d/4096/forward", 4096, 0, 0, false },
    { "fft1d 4096 inverse", "1d/4096/inverse", 4096, 0, 0, true },
    { "fft1d 4095 forward (chirp-z)", "1d/4095/forward", 4095, 0, 0, false },
    { "fft2d 256x256 forward", "2d/256x256/forward", 256, 256, 8, false },
    { "fft2d 256x256 inverse", "2d/256x256/inverse", 256, 256, 8, true },
};

const char *const oursPrefix = "ours/";
const char *const oneThreadPrefix = "ours-1-thread/";
const char *const oneThreadName = "2d/256x256/forward";
const char *const estimatePrefix = "fftw-estimate/";
const char *const measurePrefix = "fftw-measure/";

// Ours and FFTW's next to each other, so that they see the same machine state.
void registerAll()
{
    const auto setup
        = [](benchmark::internal::Benchmark *b) { b->UseManualTime()->Unit(benchmark::kMicrosecond); };
    for (const Comparison &c : comparisons) {
        const std::string name = c.name;
        if (c.n1 == 0)
            setup(benchmark::RegisterBenchmark((oursPrefix + name).c_str(), benchFft1d, c.n0, c.inverse));
        else
            setup(benchmark::RegisterBenchmark(
                (oursPrefix + name).c_str(), benchFft2d, c.n0, c.m, c.inverse ? -1 : 1, 0));
        if (name == oneThreadName)
            setup(benchmark::RegisterBenchmark(
                (oneThreadPrefix + name).c_str(), benchFft2d, c.n0, c.m, c.inverse ? -1 : 1, 1));
#ifdef VELLORA_HAVE_FFTW3
        const int sign = c.inverse ? FFTW_BACKWARD : FFTW_FORWARD;
        setup(benchmark::RegisterBenchmark(
            (estimatePrefix + name).c_str(), benchFftw, c.n0, c.n1, sign, FFTW_ESTIMATE));
        setup(benchmark::RegisterBenchmark(
            (measurePrefix + name).c_str(), benchFftw, c.n0, c.n1, sign, FFTW_MEASURE));
#endif
    }
}

void printRatios(const std::map<std::string, double> &medians)
{
    const auto median = [&](const char *prefix, const char *name) {
        const auto found = medians.find(prefix + std::string(name));
        return found == medians.end() ? 0.0 : found->second;
    };
    // our time, then each FFTW time and the ratio ours / FFTW
    const auto printRow = [&](const char *label, double ours, const char *name) {
        std::printf("%-30s %10.2f", label, ours);
        for (const char *prefix : { estimatePrefix, measurePrefix }) {
            const double fftw = median(prefix, name);
            if (fftw > 0.0)
                std::printf(" %14.2f %8.2fx", fftw, ours / fftw);
            else
                std::printf(" %14s %9s", "-", "-");
        }
        std::printf("\n");
    };
    std::cout.flush();
    std::printf("\nMedian times (us) and ratios, this run:\n");
    std::printf("%-30s %10s %14s %9s %14s %9s\n", "transform", "ours", "FFTW estimate", "ratio",
        "FFTW measure", "ratio");
    for (const Comparison &c : comparisons) {
        const double ours = median(oursPrefix, c.name);
        if (ours > 0.0)
            printRow(c.label, ours, c.name);
        const double oneThread = median(oneThreadPrefix, c.name);
        if (oneThread > 0.0)
            printRow("  the same, fft2d on 1 thread", oneThread, c.name);
    }
    std::printf("fft2d 256x256 ran on %d threads (%u hardware threads), FFTW on 1\n", fft2dThreads(256),
        std::thread::hardware_concurrency());
#ifndef VELLORA_HAVE_FFTW3
    std::printf("(built without FFTW3: no reference times)\n");
#endif
}

} // namespace

int main(int argc, char **argv)
{
    // medians of nine short runs, interleaved at random so that ours and
    // FFTW's share the machine's moods
    registerAll();
    medians::Reporter reporter;
    if (!medians::runRegistered(argc, argv, "0.1", reporter))
        return 1;
    printRatios(reporter.medians);
    return 0;
}
