// Times one slider step of the real pulse screen, from setValue until the
// plots are painted, with the window at 1920 x 1080 on the offscreen platform,
// at a device-pixel ratio of 1 and then, in a second process, of 2 (see
// screendriver.h).
// Every step is followed by event processing until each plot canvas that the
// step redraws has received its Paint event, so painting into the backing
// store and its flush are inside the timed region; the Paint events are
// counted and reported.
//
// Cases, each after five untimed steps:
//   window/filter_step        band slider 100 <-> 101, filter on, noise off
//   window/floor_filter_state Plot_2 and Plot_3 repainted, curves unchanged
//   window/carrier_step       carrier slider 40 <-> 41, broadband noise and
//                             filter on, all three components shown
//   window/broadband_step     broadband level 9 <-> 10 (new noise), the same
//   window/floor              the three plots repainted, curves unchanged
//   window/replot/Plot_N      one plot repainted alone
// and a profile without a window, with the controls of each step case:
//   profile/<step>            noise generation and computePulse (the filter
//                             curve, part of computePulse, timed apart too)
//
// Google Benchmark with manual time: medians of repetitions, interleaved at
// random. The same run then starts the matplotlib reference of this folder
// (reference_pulse.py, variants full and blit) and prints our steps against
// it and against the floor, since absolute times drift on shared machines.
//
// Run from the build folder:
//   ./bench/vellora_bench_pulse [--no-reference] [--ref-updates=100] [--ratio=1|2|both] [benchmark flags]
// The references run with the first python3 on the PATH that has numpy and
// matplotlib (VELLORA_PYTHON overrides it); VELLORA_REFERENCE_DIR overrides
// the folder of the reference scripts.

#include "bench/screendriver.h"
#include "platform/random.h"
#include "pulse/mainwindow.h"
#include "pulse/pulse_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <qwt_global.h>
#include <qwt_plot.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using screendriver::child;
using screendriver::Clock;

struct Screen
{
    MainWindow *window = nullptr;
    QwtPlot *plots[3] = {};
    screendriver::PaintCounter counter; // of the three canvases
    QPushButton *recompute = nullptr; // hidden
    QGroupBox *filter = nullptr, *noise = nullptr;
    QRadioButton *broadband = nullptr;
    QCheckBox *noiseComponent = nullptr;
    QSlider *band = nullptr, *carrier = nullptr, *level = nullptr;
};

Screen *screen = nullptr;

void open(Screen &s)
{
    s.window = new MainWindow(nullptr);
    screendriver::showExposed(s.window);
    const char *plotNames[3] = { "Plot_1", "Plot_2", "Plot_3" };
    for (int i = 0; i < 3; ++i)
        s.plots[i] = child<QwtPlot>(s.window, plotNames[i]);
    s.counter.watch(s.window, { s.plots[0]->canvas(), s.plots[1]->canvas(), s.plots[2]->canvas() });
    s.recompute = child<QPushButton>(s.window, "pushButton");
    s.filter = child<QGroupBox>(s.window, "groupBox_3");
    s.noise = child<QGroupBox>(s.window, "groupBox_2");
    s.broadband = child<QRadioButton>(s.window, "radioButton_22");
    s.noiseComponent = child<QCheckBox>(s.window, "checkBox_3");
    s.band = child<QSlider>(s.window, "horizontalSlider_4");
    s.carrier = child<QSlider>(s.window, "horizontalSlider_3");
    s.level = child<QSlider>(s.window, "horizontalSlider");
    for (int i = 0; i < 20; ++i)
        screendriver::drain();
}

// The two states of the cases, put on the screen through its own handlers
// and, for the profile, as the form then holds them.
enum class Controls { Filter, Noise };

void enter(Controls controls)
{
    const bool noiseOn = controls == Controls::Noise;
    if (screen->noise->isChecked() != noiseOn) {
        screen->noise->setChecked(noiseOn);
        QMetaObject::invokeMethod(screen->window, "on_groupBox_2_clicked");
    }
    if (!screen->filter->isChecked()) {
        screen->filter->setChecked(true);
        screen->recompute->click();
    }
    screen->band->setValue(100);
    if (noiseOn) {
        if (!screen->broadband->isChecked())
            screen->broadband->click();
        if (!screen->noiseComponent->isChecked())
            screen->noiseComponent->click();
        screen->level->setValue(8);
    }
    screen->carrier->setValue(40);
    screendriver::drain();
}

// Filter on (window, default band and centre); with Noise also broadband
// noise at level 8 and all three components shown.
pulse::PulseParams params(Controls controls)
{
    pulse::PulseParams p;
    p.filterOn = true;
    p.bandRaw = 100;
    p.carrierRaw = 40;
    if (controls == Controls::Noise) {
        p.noiseOn = true;
        p.noiseKind = pulse::NoiseKind::Broadband;
        p.broadbandLevel = 8;
        p.showNoise = true;
        p.showTotal = true;
    }
    return p;
}

void toggle(QSlider *slider, int a, int b)
{
    slider->setValue(slider->value() == a ? b : a);
}

// wait: bit i for the canvas of Plot_i+1 that the step redraws.
void benchStep(benchmark::State &state, const std::string &name, Controls controls, unsigned wait,
    const std::function<void()> &action)
{
    enter(controls);
    const auto waitFor = [wait] { return wait; };
    screendriver::untimedSteps(5, screen->counter, action, waitFor);
    for (auto _ : state)
        screendriver::timedStep(state, name, screen->counter, action, waitFor);
}

// The computation of a step without drawing: noise regeneration (with
// newNoise) and computePulse, timed together; the two and the filter curve,
// which computePulse includes, also apart.
struct Profile
{
    std::vector<double> noise, pulse, filterCurve;
};

std::map<std::string, Profile> profiles;
volatile double sink = 0.0;

void benchCompute(benchmark::State &state, const std::string &name, Controls controls, bool newNoise,
    void (*vary)(pulse::PulseParams &, int))
{
    Profile &prof = profiles[name];
    pulse::PulseParams p = params(controls);
    std::vector<double> cache(pulse::sampleCount, 0.0);
    platform::randomSeed(1u);
    pulse::generateNoise(cache.data(), p);
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    int k = 0;
    for (auto _ : state) {
        vary(p, ++k);
        const Clock::time_point t0 = Clock::now();
        if (newNoise) {
            platform::randomSeed(1000u + unsigned(k));
            pulse::generateNoise(cache.data(), p);
        }
        const Clock::time_point t1 = Clock::now();
        const pulse::PulseResult result = pulse::computePulse(p, cache.data(), newNoise);
        const Clock::time_point t2 = Clock::now();
        sink = sink + result.filterShape.y[0] + pulse::filterCurve(p, result.spectrumPeak).y[0];
        const Clock::time_point t3 = Clock::now();
        sink = sink + result.outputY[100] + result.spectrumPeak;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        prof.noise.push_back(ms(t0, t1));
        prof.pulse.push_back(ms(t1, t2));
        prof.filterCurve.push_back(ms(t2, t3));
    }
}

const std::vector<screendriver::Case> stepCases = {
    { "window/filter_step", "1 filter step (band 100/101)" },
    { "window/carrier_step", "2 carrier step (40/41, noise+filter)" },
    { "window/broadband_step", "3 broadband step (level 9/10)" },
    { "window/floor", "4 FLOOR: replot Plot_1,2,3" },
    { "window/floor_filter_state", "  floor, filter state (Plot_2+3)" },
    { "window/replot/Plot_1", "  replot Plot_1 alone" },
    { "window/replot/Plot_2", "  replot Plot_2 alone" },
    { "window/replot/Plot_3", "  replot Plot_3 alone" },
};

void registerAll()
{
    using screendriver::addSteps;
    addSteps(
        "window/filter_step", benchStep, Controls::Filter, 0b110u, [] { toggle(screen->band, 100, 101); });
    addSteps("window/floor_filter_state", benchStep, Controls::Filter, 0b110u, [] {
        screen->plots[1]->replot();
        screen->plots[2]->replot();
    });
    addSteps(
        "window/carrier_step", benchStep, Controls::Noise, 0b111u, [] { toggle(screen->carrier, 40, 41); });
    addSteps(
        "window/broadband_step", benchStep, Controls::Noise, 0b111u, [] { toggle(screen->level, 9, 10); });
    addSteps("window/floor", benchStep, Controls::Noise, 0b111u, [] {
        for (QwtPlot *plot : screen->plots)
            plot->replot();
    });
    for (int i = 0; i < 3; ++i)
        addSteps("window/replot/Plot_" + std::to_string(i + 1), benchStep, Controls::Noise, 1u << i,
            [i] { screen->plots[i]->replot(); });

    addSteps(
        "profile/filter_step", benchCompute, Controls::Filter, false,
        +[](pulse::PulseParams &p, int k) { p.bandRaw = k & 1 ? 101 : 100; });
    addSteps(
        "profile/carrier_step", benchCompute, Controls::Noise, true,
        +[](pulse::PulseParams &p, int k) { p.carrierRaw = k & 1 ? 41 : 40; });
    addSteps(
        "profile/broadband_step", benchCompute, Controls::Noise, true,
        +[](pulse::PulseParams &p, int k) { p.broadbandLevel = k & 1 ? 10 : 9; });
}

void report(const medians::Reporter &median, const std::map<std::string, screendriver::Reference> &refs)
{
    using screendriver::printRatio;
    const double filterMs = median["window/filter_step"];
    const double carrierMs = median["window/carrier_step"];
    const double broadbandMs = median["window/broadband_step"];
    const double floorMs = median["window/floor"];
    std::printf("\nRatios of medians:\n");
    printRatio("carrier step / floor", carrierMs, floorMs);
    printRatio("broadband step / floor", broadbandMs, floorMs);
    printRatio("filter step / floor (3 plots)", filterMs, floorMs);
    printRatio("filter step / floor, filter state (Plot_2+3)", filterMs, median["window/floor_filter_state"]);
    screendriver::printRatios(
        { { "carrier step", carrierMs }, { "broadband step", broadbandMs }, { "filter step", filterMs } },
        refs);

    std::printf("\nProfile, median ms (computation without drawing, same controls as each case):\n");
    std::printf("  %-18s %10s %13s %12s %9s %11s %12s\n", "case", "noise", "computePulse", "filter curve",
        "compute", "handler", "handler -");
    std::printf(
        "  %-18s %10s %13s %12s %9s %11s %12s\n", "", "generation", "", "", "total", "(GUI step)", "compute");
    for (const char *step : { "filter_step", "carrier_step", "broadband_step" }) {
        const Profile &prof = profiles[std::string("profile/") + step];
        const double compute = median[std::string("profile/") + step];
        if (compute <= 0.0)
            continue; // filtered out
        const double handler
            = screendriver::median(screendriver::samples(std::string("window/") + step).handler);
        std::printf("  %-18s %10.3f %13.3f %12.3f %9.3f %11.3f %12.3f\n", step,
            screendriver::median(prof.noise), screendriver::median(prof.pulse),
            screendriver::median(prof.filterCurve), compute, handler, handler - compute);
    }
    std::printf(
        "  replot alone (noise state): Plot_1 %.3f, Plot_2 %.3f, Plot_3 %.3f; all three at once %.3f\n",
        median["window/replot/Plot_1"], median["window/replot/Plot_2"], median["window/replot/Plot_3"],
        floorMs);
    std::printf("  (handler - compute: copying samples into the curves, axis updates, line-edit texts;\n"
                "   the paint column of the step table is the drawing of the plots)\n");
}

} // namespace

int main(int argc, char **argv)
{
    screendriver::prepare(argc, argv);
    QApplication app(argc, argv);
    const screendriver::Options options = screendriver::start(argc, argv, 100);

    Screen s;
    screen = &s;
    open(s);
    std::printf("Pulse screen step benchmark: Qt %s, Qwt %s, platform %s\nwindow %d x %d (%s); canvases",
        qVersion(), QWT_VERSION_STR, qPrintable(QGuiApplication::platformName()), s.window->width(),
        s.window->height(), screendriver::density(s.window).c_str());
    for (QwtPlot *plot : s.plots)
        std::printf(" %d x %d", plot->canvas()->width(), plot->canvas()->height());
    std::printf("\n\n");
    std::fflush(stdout);

    registerAll();
    medians::Reporter reporter;
    screendriver::run(reporter, stepCases);
    const auto refs
        = screendriver::runReferences(options, "reference_pulse.py", "carrier step", { "full", "blit" });
    report(reporter, refs);
    screendriver::secondDensity(
        options, reporter, stepCases, refs, { { "carrier step", "window/carrier_step" } });

    delete s.window;
    return 0;
}
