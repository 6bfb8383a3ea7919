// Times one slider step of the real pulse screen, from setValue until the
// plots are painted, with the window at 1920 x 1080 on the offscreen platform.
// Every step is followed by event processing until each plot canvas that the
// step redraws has received its Paint event, so painting into the backing
// store and its flush are inside the timed region; the Paint events are
// counted and reported.
//
// Cases: a filter step (band slider, noise off), a carrier step (noise and
// filter on, all three components shown), a broadband-level step (new noise),
// and the floor: the same plots repainted with unchanged curves. The floor and
// the matplotlib references (reference_pulse.py beside this file, variants
// full and blit) are measured in the same run, and the table reports ratios,
// since absolute times drift on shared machines.
// A profile splits a step into the computation alone and each plot's replot.
//
// Run from the build folder:
//   ./bench/vellora_bench_pulse [--steps=200] [--ref-updates=100] [--no-reference]
// The references run with the first python3 on the PATH that has numpy and
// matplotlib (VELLORA_PYTHON overrides it); VELLORA_REFERENCE_DIR overrides
// the folder of the reference scripts.

#include "platform/random.h"
#include "pulse/mainwindow.h"
#include "pulse/pulse_model.h"
#include "reference_python.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QWindow>

#include <qwt_global.h>
#include <qwt_plot.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point stop)
{
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

struct Stats
{
    double median = 0.0;
    double min = 0.0;
    double max = 0.0;
    int count = 0;
};

Stats stats(std::vector<double> values)
{
    Stats s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    s.min = values.front();
    s.max = values.back();
    s.count = int(n);
    return s;
}

template <class T> T *child(QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "pulse_bench: no widget named %s\n", name);
        std::exit(2);
    }
    return found;
}

// Counts Paint events per plot canvas, Paint events of every other widget (the
// labels laid over a canvas are repainted with it) and UpdateRequest events
// (backing-store sync and flush) on the window. Installed on the application.
class PaintCounter : public QObject
{
public:
    QObject *canvases[3] = {};
    QObject *window = nullptr;
    long paints[3] = {};
    long otherPaints = 0;
    long updateRequests = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            bool canvas = false;
            for (int i = 0; i < 3; ++i)
                if (watched == canvases[i]) {
                    ++paints[i];
                    canvas = true;
                }
            if (!canvas && watched->isWidgetType())
                ++otherPaints;
        } else if (event->type() == QEvent::UpdateRequest && watched == window) {
            ++updateRequests;
        }
        return false;
    }
};

struct Screen
{
    MainWindow *window = nullptr;
    QwtPlot *plots[3] = {};
    PaintCounter counter;
};

// Processes events until every canvas in `expected` (bit i for Plot_i+1) has
// been painted since `before`; false if that did not happen.
bool settle(Screen &screen, const long before[3], unsigned expected)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool done = true;
        for (int i = 0; i < 3; ++i)
            if ((expected >> i & 1u) && screen.counter.paints[i] == before[i])
                done = false;
        if (done)
            return true;
    }
    return false;
}

// Lets pending layout and paint work finish outside the timed region.
void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct CaseResult
{
    CaseResult(std::string caseName, unsigned expectedCanvases)
        : name(std::move(caseName))
        , expected(expectedCanvases)
    {
    }

    std::string name;
    unsigned expected = 0;
    std::vector<double> total; // setValue (or replot) until painted
    std::vector<double> handler; // until the handler returned
    std::vector<double> paint; // event processing until painted
    long paints[3] = {};
    long otherPaints = 0;
    long updateRequests = 0;
    int unpainted = 0;
};

// Runs `steps` timed steps of one case; action(k) is step k.
void runSteps(
    Screen &screen, CaseResult &result, int steps, int warmup, const std::function<void(int)> &action)
{
    for (int k = -warmup; k < steps; ++k) {
        drain();
        long before[3];
        std::copy(screen.counter.paints, screen.counter.paints + 3, before);
        const long requestsBefore = screen.counter.updateRequests;
        const long othersBefore = screen.counter.otherPaints;
        const Clock::time_point t0 = Clock::now();
        action(k);
        const Clock::time_point t1 = Clock::now();
        const bool painted = settle(screen, before, result.expected);
        const Clock::time_point t2 = Clock::now();
        if (k < 0)
            continue;
        result.total.push_back(msSince(t0, t2));
        result.handler.push_back(msSince(t0, t1));
        result.paint.push_back(msSince(t1, t2));
        for (int i = 0; i < 3; ++i)
            result.paints[i] += screen.counter.paints[i] - before[i];
        result.updateRequests += screen.counter.updateRequests - requestsBefore;
        result.otherPaints += screen.counter.otherPaints - othersBefore;
        if (!painted)
            ++result.unpainted;
    }
}

// The controls the recompute reads, taken from the form by name.
pulse::PulseParams formParams(QObject *w)
{
    using namespace pulse;
    PulseParams p;
    p.envelope
        = child<QComboBox>(w, "comboBox_2")->currentIndex() == 1 ? Envelope::Rectangular : Envelope::Gaussian;
    p.carrierRaw = child<QSlider>(w, "horizontalSlider_3")->value();
    p.noiseOn = child<QGroupBox>(w, "groupBox_2")->isChecked();
    p.noiseKind = child<QRadioButton>(w, "radioButton_22")->isChecked() ? NoiseKind::Broadband
        : child<QRadioButton>(w, "radioButton_3")->isChecked()          ? NoiseKind::White
                                                                        : NoiseKind::Coloured;
    p.broadbandLevel = child<QSlider>(w, "horizontalSlider")->value();
    p.colouredBand = child<QSlider>(w, "horizontalSlider_7")->value();
    p.colouredCentreRaw = child<QSlider>(w, "horizontalSlider_6")->value();
    p.whiteLevel = child<QSlider>(w, "horizontalSlider_8")->value();
    p.filterOn = child<QGroupBox>(w, "groupBox_3")->isChecked();
    p.filterShape = child<QRadioButton>(w, "radioButton_2")->isChecked() ? FilterShape::SuperGaussian
                                                                         : FilterShape::Window;
    p.bandRaw = child<QSlider>(w, "horizontalSlider_4")->value();
    p.centreRaw = child<QSlider>(w, "horizontalSlider_5")->value();
    p.order = child<QSlider>(w, "horizontalSlider_2")->value();
    p.showRegular = child<QCheckBox>(w, "checkBox_4")->isChecked();
    p.showNoise = child<QCheckBox>(w, "checkBox_3")->isChecked();
    p.showTotal = child<QCheckBox>(w, "checkBox_5")->isChecked();
    p.scale = child<QSpinBox>(w, "spinBox")->value();
    return p;
}

// The computation of one step without drawing: noise regeneration (when the
// step sets noiseDirty) and computePulse, timed apart; the filter curve,
// which computePulse includes, is timed once more on its own.
struct ComputeProfile
{
    std::vector<double> noise, pulse, filterShape, total;
};

volatile double sink = 0.0;

ComputeProfile profileCompute(pulse::PulseParams params, int steps, bool regenerateNoise, bool buildInput,
    const std::function<void(pulse::PulseParams &, int)> &vary)
{
    ComputeProfile prof;
    std::vector<double> cache(pulse::sampleCount, 0.0);
    platform::randomSeed(1u);
    pulse::generateNoise(cache.data(), params);
    for (int k = -10; k < steps; ++k) {
        vary(params, k);
        const Clock::time_point t0 = Clock::now();
        if (regenerateNoise) {
            platform::randomSeed(1000u + unsigned(k + 10));
            pulse::generateNoise(cache.data(), params);
        }
        const Clock::time_point t1 = Clock::now();
        const pulse::PulseResult result = pulse::computePulse(params, cache.data(), buildInput);
        const Clock::time_point t2 = Clock::now();
        if (params.filterOn)
            sink = sink + result.filterShape.y[0];
        // the filter curve is part of computePulse; timed apart here
        const Clock::time_point t3 = Clock::now();
        if (params.filterOn)
            sink = sink + pulse::filterCurve(params, result.spectrumPeak).y[0];
        const Clock::time_point t4 = Clock::now();
        sink = sink + result.outputY[100] + result.spectrumPeak;
        if (k < 0)
            continue;
        prof.noise.push_back(msSince(t0, t1));
        prof.pulse.push_back(msSince(t1, t2));
        prof.filterShape.push_back(msSince(t3, t4));
        prof.total.push_back(msSince(t0, t3));
    }
    return prof;
}

struct Reference
{
    bool available = false;
    Stats total;
    double computeMedian = 0.0;
    double drawMedian = 0.0;
    std::string note;
};

Reference runReference(const reference::Interpreter &python, const QString &variant, int updates)
{
    Reference ref;
    const reference::Result run
        = reference::run(python, QStringLiteral("reference_pulse.py"), { variant, QString::number(updates) });
    if (!run.ok) {
        ref.note = run.note;
        return ref;
    }
    const QJsonObject &json = run.json;
    if (json.value(QStringLiteral("total_ms")).toObject().isEmpty()) {
        ref.note = "no JSON result";
        return ref;
    }
    ref.available = true;
    ref.total.median = reference::number(json, "total_ms", "median");
    ref.total.min = reference::number(json, "total_ms", "min");
    ref.total.max = reference::number(json, "total_ms", "max");
    ref.total.count = json.value(QStringLiteral("updates")).toInt();
    ref.computeMedian = reference::number(json, "compute_ms", "median");
    ref.drawMedian = json.value(QStringLiteral("draw_ms_median_of_differences")).toDouble();
    ref.note = "matplotlib " + json.value(QStringLiteral("matplotlib")).toString().toStdString();
    return ref;
}

int intOption(int argc, char **argv, const char *name, int fallback)
{
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0)
            return std::max(1, std::atoi(argv[i] + prefix.size()));
    return fallback;
}

bool flag(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == std::string("--") + name)
            return true;
    return false;
}

void printCase(const CaseResult &c)
{
    const Stats t = stats(c.total), h = stats(c.handler), p = stats(c.paint);
    const double n = double(std::max<std::size_t>(1, c.total.size()));
    std::printf("%-36s %8.3f %8.3f %8.3f %8.3f %8.3f   %4.2f %4.2f %4.2f %6.2f %6.2f", c.name.c_str(),
        t.median, t.min, t.max, h.median, p.median, c.paints[0] / n, c.paints[1] / n, c.paints[2] / n,
        c.otherPaints / n, c.updateRequests / n);
    if (c.unpainted)
        std::printf("  UNPAINTED %d", c.unpainted);
    std::printf("\n");
}

void printRatio(const char *label, double numerator, double denominator)
{
    if (denominator > 0.0)
        std::printf("  %-44s %7.3f\n", label, numerator / denominator);
}

void printGoal(const char *label, double value, double limit, const char *unit)
{
    std::printf(
        "  %-44s %7.3f %-3s (goal < %g) %s\n", label, value, unit, limit, value < limit ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int steps = intOption(argc, argv, "steps", 200);
    const int refUpdates = intOption(argc, argv, "ref-updates", 100);
    const bool withReference = !flag(argc, argv, "no-reference");
    const int rounds = 4; // cases interleaved in rounds, so drift spreads over all of them
    const int perRound = std::max(1, steps / rounds);
    const int warmup = 5;

    // the real screen at 1920 x 1080
    Screen screen;
    screen.window = new MainWindow(nullptr);
    MainWindow *w = screen.window;
    w->resize(1920, 1080);
    w->show();
    QElapsedTimer exposeTimer;
    exposeTimer.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && exposeTimer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!w->windowHandle() || !w->windowHandle()->isExposed()) {
        std::fprintf(stderr, "pulse_bench: the window was never exposed\n");
        return 2;
    }
    const char *plotNames[3] = { "Plot_1", "Plot_2", "Plot_3" };
    for (int i = 0; i < 3; ++i) {
        screen.plots[i] = child<QwtPlot>(w, plotNames[i]);
        screen.counter.canvases[i] = screen.plots[i]->canvas();
    }
    screen.counter.window = w;
    app.installEventFilter(&screen.counter);
    for (int i = 0; i < 20; ++i)
        drain();

    auto *pushButton = child<QPushButton>(w, "pushButton");
    auto *filterGroup = child<QGroupBox>(w, "groupBox_3");
    auto *noiseGroup = child<QGroupBox>(w, "groupBox_2");
    auto *broadbandRadio = child<QRadioButton>(w, "radioButton_22");
    auto *noiseComponent = child<QCheckBox>(w, "checkBox_3");
    auto *bandSlider = child<QSlider>(w, "horizontalSlider_4");
    auto *carrierSlider = child<QSlider>(w, "horizontalSlider_3");
    auto *levelSlider = child<QSlider>(w, "horizontalSlider");

    std::printf("Pulse screen step benchmark: Qt %s, Qwt %s, platform %s\n", qVersion(), QWT_VERSION_STR,
        qPrintable(QGuiApplication::platformName()));
    std::printf("window %d x %d; canvases", w->width(), w->height());
    for (QwtPlot *plot : screen.plots)
        std::printf(" %d x %d", plot->canvas()->width(), plot->canvas()->height());
    std::printf("; %d steps per case in %d rounds, %d warm-up steps per round\n\n", perRound * rounds, rounds,
        warmup);

    // state A: filter on (window, default band and centre), noise off
    auto enterFilterState = [&] {
        if (noiseGroup->isChecked()) {
            noiseGroup->setChecked(false);
            QMetaObject::invokeMethod(w, "on_groupBox_2_clicked");
        }
        if (!filterGroup->isChecked()) {
            filterGroup->setChecked(true);
            pushButton->click();
        }
        bandSlider->setValue(100);
        carrierSlider->setValue(40);
        drain();
    };
    // state B: as the reference, broadband noise on, filter on, all three
    // components shown
    auto enterNoiseState = [&] {
        if (!filterGroup->isChecked()) {
            filterGroup->setChecked(true);
            pushButton->click();
        }
        bandSlider->setValue(100);
        if (!noiseGroup->isChecked()) {
            noiseGroup->setChecked(true);
            QMetaObject::invokeMethod(w, "on_groupBox_2_clicked");
        }
        if (!broadbandRadio->isChecked())
            broadbandRadio->click();
        if (!noiseComponent->isChecked())
            noiseComponent->click();
        levelSlider->setValue(8);
        carrierSlider->setValue(40);
        drain();
    };

    CaseResult filterStep { "1 filter step (band 100/101)", 0b110 };
    CaseResult filterFloor { "  floor, filter state (Plot_2+3)", 0b110 };
    CaseResult carrierStep { "2 carrier step (40/41, noise+filter)", 0b111 };
    CaseResult broadbandStep { "3 broadband step (level 9/10)", 0b111 };
    CaseResult floor { "4 FLOOR: replot Plot_1,2,3", 0b111 };
    CaseResult replotOnly[3] = { { "  replot Plot_1 alone", 0b001 }, { "  replot Plot_2 alone", 0b010 },
        { "  replot Plot_3 alone", 0b100 } };

    Reference refFull, refBlit;
    reference::Interpreter python;
    for (int round = 0; round < rounds; ++round) {
        enterFilterState();
        runSteps(
            screen, filterStep, perRound, warmup, [&](int k) { bandSlider->setValue(k & 1 ? 101 : 100); });
        runSteps(screen, filterFloor, perRound, warmup, [&](int) {
            screen.plots[1]->replot();
            screen.plots[2]->replot();
        });

        enterNoiseState();
        runSteps(
            screen, carrierStep, perRound, warmup, [&](int k) { carrierSlider->setValue(k & 1 ? 41 : 40); });
        runSteps(screen, floor, perRound, warmup, [&](int) {
            for (QwtPlot *plot : screen.plots)
                plot->replot();
        });
        for (int i = 0; i < 3; ++i)
            runSteps(screen, replotOnly[i], perRound, warmup, [&](int) { screen.plots[i]->replot(); });
        runSteps(
            screen, broadbandStep, perRound, warmup, [&](int k) { levelSlider->setValue(k & 1 ? 10 : 9); });

        // the references in the middle of the run
        if (withReference && round == rounds / 2 - 1) {
            python = reference::findPython(QStringLiteral("numpy, matplotlib"));
            refFull = runReference(python, QStringLiteral("full"), refUpdates);
            refBlit = runReference(python, QStringLiteral("blit"), refUpdates);
        }
    }

    // computation only, with the controls of each case
    enterFilterState();
    const pulse::PulseParams filterParams = formParams(w);
    enterNoiseState();
    const pulse::PulseParams noiseParams = formParams(w);
    const int profileSteps = perRound * rounds;
    const ComputeProfile filterCompute = profileCompute(filterParams, profileSteps, false, false,
        [](pulse::PulseParams &p, int k) { p.bandRaw = k & 1 ? 101 : 100; });
    const ComputeProfile carrierCompute = profileCompute(noiseParams, profileSteps, true, true,
        [](pulse::PulseParams &p, int k) { p.carrierRaw = k & 1 ? 41 : 40; });
    const ComputeProfile broadbandCompute = profileCompute(noiseParams, profileSteps, true, true,
        [](pulse::PulseParams &p, int k) { p.broadbandLevel = k & 1 ? 10 : 9; });

    // table
    std::printf("%-36s %8s %8s %8s %8s %8s   %-14s %6s %6s\n", "case (ms per step)", "median", "min", "max",
        "handler", "paint", "canvas paints", "other", "flush");
    std::printf("%-36s %8s %8s %8s %8s %8s   %-14s %6s %6s\n", "", "", "", "", "median", "median",
        "P1   P2   P3", "paints", "/step");
    for (const CaseResult *c : { &filterStep, &carrierStep, &broadbandStep, &floor, &filterFloor,
             &replotOnly[0], &replotOnly[1], &replotOnly[2] })
        printCase(*c);
    std::printf("  (handler: setValue until the handler returned, computation included; paint: event\n"
                "   processing until every canvas was painted, backing-store flush included;\n"
                "   other paints: widgets other than the canvases, e.g. labels laid over a plot)\n\n");

    std::printf(
        "references (python3 + numpy + matplotlib Agg, carrier step, %d updates each):\n", refUpdates);
    if (withReference)
        std::printf("  python3: %s\n", python.note.c_str());
    for (const auto &named : { std::make_pair("full", &refFull), std::make_pair("blit", &refBlit) }) {
        const Reference &r = *named.second;
        if (!withReference)
            std::printf("  %-5s reference skipped (--no-reference)\n", named.first);
        else if (!r.available)
            std::printf("  %-5s reference unavailable (%s)\n", named.first, r.note.c_str());
        else
            std::printf("  %-5s median %8.3f  min %8.3f  max %8.3f ms  (compute %.3f, draw %.3f; %s)\n",
                named.first, r.total.median, r.total.min, r.total.max, r.computeMedian, r.drawMedian,
                r.note.c_str());
    }

    const double filterMs = stats(filterStep.total).median;
    const double carrierMs = stats(carrierStep.total).median;
    const double broadbandMs = stats(broadbandStep.total).median;
    const double floorMs = stats(floor.total).median;
    const double filterFloorMs = stats(filterFloor.total).median;
    std::printf("\nratios of medians:\n");
    printRatio("carrier step / floor", carrierMs, floorMs);
    printRatio("broadband step / floor", broadbandMs, floorMs);
    printRatio("filter step / floor (3 plots)", filterMs, floorMs);
    printRatio("filter step / floor, filter state (Plot_2+3)", filterMs, filterFloorMs);
    if (refBlit.available) {
        printRatio("carrier step / matplotlib blit", carrierMs, refBlit.total.median);
        printRatio("broadband step / matplotlib blit", broadbandMs, refBlit.total.median);
        printRatio("filter step / matplotlib blit", filterMs, refBlit.total.median);
    }
    if (refFull.available) {
        printRatio("carrier step / matplotlib full", carrierMs, refFull.total.median);
        printRatio("broadband step / matplotlib full", broadbandMs, refFull.total.median);
        printRatio("filter step / matplotlib full", filterMs, refFull.total.median);
    }

    std::printf("\ngoals (reported, not enforced):\n");
    if (refBlit.available)
        printGoal("carrier step / matplotlib blit", carrierMs / refBlit.total.median, 1.0, "");
    else
        std::printf("  carrier step / matplotlib blit: reference unavailable\n");
    printGoal("filter step", filterMs, 4.0, "ms");
    printGoal("carrier step / floor", carrierMs / floorMs, 1.3, "");
    printGoal("broadband step / floor", broadbandMs / floorMs, 1.3, "");
    printGoal("filter step / floor, filter state", filterMs / filterFloorMs, 1.3, "");

    // profile
    std::printf("\nprofile, median ms (computation without drawing, same controls as each case):\n");
    std::printf("  %-18s %9s %13s %12s %9s %11s %12s\n", "case", "noise", "computePulse", "filter curve",
        "compute", "handler", "handler -");
    std::printf(
        "  %-18s %9s %13s %12s %9s %11s %12s\n", "", "generation", "", "", "total", "(GUI step)", "compute");
    const struct
    {
        const char *name;
        const ComputeProfile *prof;
        const CaseResult *step;
    } rows[] = { { "1 filter step", &filterCompute, &filterStep },
        { "2 carrier step", &carrierCompute, &carrierStep },
        { "3 broadband step", &broadbandCompute, &broadbandStep } };
    for (const auto &row : rows) {
        const double compute = stats(row.prof->total).median;
        const double handler = stats(row.step->handler).median;
        std::printf("  %-18s %9.3f %13.3f %12.3f %9.3f %11.3f %12.3f\n", row.name,
            stats(row.prof->noise).median, stats(row.prof->pulse).median, stats(row.prof->filterShape).median,
            compute, handler, handler - compute);
    }
    std::printf(
        "  replot alone (noise state): Plot_1 %.3f, Plot_2 %.3f, Plot_3 %.3f; sum %.3f; all three at once "
        "%.3f\n",
        stats(replotOnly[0].total).median, stats(replotOnly[1].total).median,
        stats(replotOnly[2].total).median,
        stats(replotOnly[0].total).median + stats(replotOnly[1].total).median
            + stats(replotOnly[2].total).median,
        floorMs);
    std::printf("  (handler - compute: copying samples into the curves, axis updates, line-edit texts;\n"
                "   the paint column of the table is the drawing of the plots)\n");

    int unpainted = 0;
    for (const CaseResult *c : { &filterStep, &carrierStep, &broadbandStep, &floor, &filterFloor })
        unpainted += c->unpainted;
    if (unpainted)
        std::printf("\nWARNING: %d timed steps ended without every expected canvas painted\n", unpainted);

    delete w;
    return 0;
}
