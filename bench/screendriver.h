#pragma once

// What the screen benchmarks need from a real window: the application on the
// offscreen platform, the window shown at 1920 x 1080, its widgets found by
// name, the Paint events of the widgets a step redraws counted, and timed
// steps that run until those widgets have painted, recorded beside Google
// Benchmark's manual time. Then the table of every timed step, the matplotlib
// reference of this folder run in the same session, and ratios of medians;
// and the same benchmark again at a device-pixel ratio of 2, in a second
// process, with both densities side by side.

#include "bench/medians.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace screendriver {

/// Before the QApplication is made: the offscreen platform unless
/// QT_QPA_PLATFORM names another, and the device-pixel ratio of this pass,
/// 2 (QT_SCALE_FACTOR=2) with --ratio=2, else 1 (QT_SCALE_FACTOR unset).
void prepare(int argc, char **argv);

/// The options of a screen benchmark: --no-reference, --ref-updates=N
/// (updates per reference variant, `refUpdates` when not given), --ratio=1,
/// 2 or both (the default: this pass at 1, then a second at 2, see
/// secondDensity) and --medians-out=FILE (the medians of this pass written
/// there), taken out of the command line; the rest goes to Google Benchmark
/// with this folder's defaults (medians::initialize). Exits with 1 on an
/// argument that nobody knows.
struct Options
{
    bool reference = true;
    int refUpdates = 0;
    bool bothDensities = true;
    std::string mediansOut;
    std::vector<std::string> benchmarkArgs; // what goes to Google Benchmark
};
Options start(int argc, char **argv, int refUpdates);

/// The child of `root` named `name`; exits with 2 when there is none.
template <class T> T *child(QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "bench: no widget named %s\n", name);
        std::exit(2);
    }
    return found;
}

/// "device-pixel ratio R, W x H device pixels" of `window`.
std::string density(const QWidget *window);

/// Resizes `window` to 1920 x 1080 (logical), shows it and processes events until it is
/// exposed; exits with 2 when that has not happened within 5 s.
void showExposed(QWidget *window);

/// Lets pending layout and paint work finish outside the timed region.
void drain();

/// Paint events of the watched widgets and of every other widget (the labels
/// laid over a plot canvas are repainted with it), and UpdateRequest events
/// (backing-store sync and flush) of the window.
class PaintCounter : public QObject
{
public:
    /// Starts counting, installed on the application.
    void watch(QWidget *window, const std::vector<QWidget *> &widgets);

    std::vector<QWidget *> watched;
    std::vector<long> paints; // of each watched widget
    long otherPaints = 0;
    long flushes = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QObject *window = nullptr;
};

using medians::Clock;

/// Every timed step of a case, beside Google Benchmark's repetition means.
struct Samples
{
    std::vector<double> total; // control change until painted, ms
    std::vector<double> handler; // until the handler returned
    std::vector<double> paint; // event processing until painted
    std::vector<long> paints; // of each watched widget
    long otherPaints = 0;
    long flushes = 0;
    int unpainted = 0;

    /// One step from t0 (the change) over t1 (its handler returned) to t2
    /// (painted); `state` gets its time and the "unpainted" counter.
    void add(benchmark::State &state, Clock::time_point t0, Clock::time_point t1, Clock::time_point t2,
        bool painted);
};

/// The samples of the case `name`.
Samples &samples(const std::string &name);

/// Bit i for watched widget i; none means all of them.
using WaitFor = std::function<unsigned()>;

/// One timed step of the case `name`: action() changes a control; the clock
/// stops once every watched widget that waitFor() names after the action has
/// painted. Events are drained before the clock starts. The counters "paints"
/// (of the watched widgets, per step) and "unpainted" (steps after which one
/// of them was not painted) go with the run.
void timedStep(benchmark::State &state, const std::string &name, PaintCounter &counter,
    const std::function<void()> &action, const WaitFor &waitFor);

/// The same steps, `count` of them, untimed.
void untimedSteps(
    int count, PaintCounter &counter, const std::function<void()> &action, const WaitFor &waitFor);

/// Registers a case with manual time in milliseconds: fn(state, args...).
template <class Fn, class... Args>
benchmark::internal::Benchmark *add(const std::string &name, Fn fn, Args... args)
{
    return benchmark::RegisterBenchmark(name.c_str(), fn, args...)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

/// The same for a case of timed steps, whose name comes first:
/// fn(state, name, args...).
template <class Fn, class... Args>
benchmark::internal::Benchmark *addSteps(const std::string &name, Fn fn, Args... args)
{
    return add(name, fn, name, args...);
}

struct Case
{
    const char *name;
    const char *label;
};

/// Runs the registered cases into `reporter`, then prints a row for each case
/// of `cases` that has timed steps: Google Benchmark's median, the median,
/// min and max of all its steps, how the median step splits, and Paint and
/// flush counts per step; and a warning when steps were left unpainted.
void run(medians::Reporter &reporter, const std::vector<Case> &cases);

/// The figures that a matplotlib reference of this folder prints, in ms.
struct Reference
{
    bool ok = false;
    double median = 0.0, min = 0.0, max = 0.0, compute = 0.0, draw = 0.0;
    std::string note;
};

/// Runs `script` of this folder once per variant, with options.refUpdates
/// updates each, under the first python3 that has numpy and matplotlib, and
/// prints a line for each; `what` says what the reference draws. Nothing runs
/// with --no-reference.
std::map<std::string, Reference> runReferences(
    const Options &options, const char *script, const char *what, const std::vector<const char *> &variants);

/// The median of `values`, 0 when there are none.
double median(std::vector<double> values);

/// After this pass at ratio 1, with both densities asked for: the same
/// benchmark run again as a child process at ratio 2 (its output follows
/// this one's), then a row for each case of `cases` with both medians and
/// their ratio, and the ratio-2 medians of `headline` (label, case) against
/// the references of this pass. A pass with --medians-out writes its medians
/// to that file instead, for the pass that started it.
void secondDensity(const Options &options, const medians::Reporter &reporter, const std::vector<Case> &cases,
    const std::map<std::string, Reference> &refs,
    const std::vector<std::pair<const char *, const char *>> &headline);

/// "label  numerator / denominator" when both are there.
void printRatio(const char *label, double numerator, double denominator);

/// "name / matplotlib variant" for each of our medians and each reference that
/// ran.
void printRatios(
    const std::vector<std::pair<const char *, double>> &ours, const std::map<std::string, Reference> &refs);

} // namespace screendriver
