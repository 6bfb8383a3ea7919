/*
 * Times control changes in a live widget window until the affected widgets have painted, and
 * prints the results. Each step drains leftover events, copies the running counts of PaintCounter,
 * runs the action and then processes events until the awaited counts have moved, so a step's
 * figures are differences between two readings. timedStep() collects them in a process-wide map of
 * Samples that run() reads back by case name. prepare() has to come before the QApplication,
 * PaintCounter::watch() after it and before the first step, and secondDensity() after run(), whose
 * medians it needs. The pass at ratio 2 is a child process that hands its medians back through a
 * temporary file.
 */
#include "bench/screendriver.h"

#include "bench/reference_python.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <iostream>

namespace screendriver {

namespace {

// Shared by prepare(), which looks for the flag, and runRatio2(), which passes it to the child, so
// both spell it alike.
const char ratioFlag[] = "--ratio=";

} // namespace

void prepare(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool ratio2 = false;
    for (int i = 1; i < argc; ++i)
        ratio2 = ratio2 || std::string(argv[i]) == std::string(ratioFlag) + "2";
    // Qt reads the variable when the application object is made. It is unset otherwise, because a
    // value inherited from the shell would scale the pass that is meant to run at ratio 1.
    if (ratio2)
        qputenv("QT_SCALE_FACTOR", "2");
    else
        qunsetenv("QT_SCALE_FACTOR");
}

namespace {

// Removes --name=VALUE or --name from the arguments; its value, or fallback.
std::string takeOption(std::vector<char *> &args, const char *name, const std::string &fallback)
{
    const std::string flag = std::string("--") + name;
    // Starts after the program name and takes the first match only; a repeat of the same option
    // stays in args.
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        const std::string arg = *it;
        // The "=" belongs to the comparison so that a longer option with the same beginning does
        // not match. For "--ref-updates=50" the flag has 13 characters, and substr(14) leaves
        // "50". A bare flag yields "1", so "--ratio" alone means ratio 1.
        if (arg == flag || arg.rfind(flag + "=", 0) == 0) {
            args.erase(it);
            return arg == flag ? std::string("1") : arg.substr(flag.size() + 1);
        }
    }
    return fallback;
}

double msBetween(Clock::time_point start, Clock::time_point stop)
{
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

// Processes events until each watched widget that `wait` names has painted
// since `before`.
bool settle(const PaintCounter &counter, const std::vector<long> &before, unsigned wait)
{
    // processEvents() returns when nothing is pending, so the limit on rounds lets a step whose
    // widget does not repaint end with false instead of hanging. step() records such a step as
    // unpainted and goes on.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool done = true;
        // Widgets whose bit is clear do not hold the step up: with wait = 5 (binary 101), widgets
        // 0 and 2 must paint and widget 1 is ignored.
        for (std::size_t i = 0; i < before.size(); ++i)
            if ((wait >> i & 1u) && counter.paints[i] == before[i])
                done = false;
        if (done)
            return true;
    }
    return false;
}

// One step, recorded into `s` and `state` unless they are null.
void step(PaintCounter &counter, const std::function<void()> &action, const WaitFor &waitFor,
    benchmark::State *state, Samples *s)
{
    // Has to precede the copies of the counts: a repaint left over from the step before would
    // otherwise count as this one's and could stop the clock too early.
    drain();
    const std::vector<long> before = counter.paints;
    const long flushesBefore = counter.flushes;
    const long othersBefore = counter.otherPaints;
    const Clock::time_point t0 = Clock::now();
    action();
    const Clock::time_point t1 = Clock::now();
    // Asked only after the action, since which widgets get a new picture can depend on what the
    // action did. The call falls between t1 and t2, so its time counts as paint, not as handler.
    unsigned wait = waitFor();
    if (!wait)
        wait = ~0u;
    const bool painted = settle(counter, before, wait);
    const Clock::time_point t2 = Clock::now();
    // Untimed steps leave here, after the same draining and painting as timed ones, so they bring
    // the window into the same state without adding samples.
    if (!s)
        return;
    s->add(*state, t0, t1, t2, painted);
    // Grows from empty to one zero per watched widget on the first step of a case and changes
    // nothing on later ones, so the sums below carry on.
    s->paints.resize(before.size());
    long paints = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        s->paints[i] += counter.paints[i] - before[i];
        paints += counter.paints[i] - before[i];
    }
    s->flushes += counter.flushes - flushesBefore;
    s->otherPaints += counter.otherPaints - othersBefore;
    // Holds the sum over the run; kAvgIterations makes Google Benchmark divide it by the
    // iterations. 20 steps with 2 paints each add up to 40 and are reported as 2.
    benchmark::Counter &perStep = state->counters["paints"];
    perStep.value += double(paints);
    perStep.flags = benchmark::Counter::kAvgIterations;
}

} // namespace

Options start(int argc, char **argv, int refUpdates)
{
    std::vector<char *> args(argv, argv + argc);
    Options options;
    // The program's own options are all taken out before medians::initialize() sees the arguments,
    // because that call ends the program on one it does not know.
    options.reference = takeOption(args, "no-reference", "").empty();
    // atoi() gives 0 for text that is not a number, and max() raises that, like zero or a negative
    // count, to 1.
    options.refUpdates
        = std::max(1, std::atoi(takeOption(args, "ref-updates", std::to_string(refUpdates)).c_str()));
    const std::string ratio = takeOption(args, "ratio", "both");
    if (ratio != "1" && ratio != "2" && ratio != "both") {
        std::fprintf(stderr, "bench: --ratio is 1, 2 or both, not %s\n", ratio.c_str());
        std::exit(1);
    }
    options.bothDensities = ratio == "both";
    options.mediansOut = takeOption(args, "medians-out", "");
    // Copied after the options above are gone and before args goes to medians::initialize(), so
    // the second pass gets the benchmark flags as they were typed.
    options.benchmarkArgs.assign(args.begin() + 1, args.end());
    if (!medians::initialize(args, "0.2"))
        std::exit(1);
    return options;
}

std::string density(const QWidget *window)
{
    const qreal ratio = window->devicePixelRatioF();
    return QString::asprintf("device-pixel ratio %g, %d x %d device pixels", ratio,
        qRound(window->width() * ratio), qRound(window->height() * ratio))
        .toStdString();
}

void showExposed(QWidget *window)
{
    window->resize(1920, 1080);
    window->show();
    QElapsedTimer timer;
    timer.start();
    // windowHandle() is null until the native window exists, hence the test before isExposed().
    // Each round waits at most 20 ms for events, so the time limit is checked regularly.
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
        std::fprintf(stderr, "bench: the window was never exposed\n");
        std::exit(2);
    }
}

void drain()
{
    // Handling one event can post another, as when a new layout asks for a repaint, so one round
    // may not be enough. The fixed number keeps a widget that updates itself all the time from
    // blocking here.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void PaintCounter::watch(QWidget *counted, const std::vector<QWidget *> &widgets)
{
    window = counted;
    watched = widgets;
    // paints runs parallel to watched: index i in both is the same widget, and also bit i of a
    // WaitFor mask.
    paints.assign(widgets.size(), 0);
    QCoreApplication::instance()->installEventFilter(this);
}

// Installed on the application, it sees an event before its receiver does, so a count rises just
// before the widget draws. settle() reads the counts only after processEvents() has returned, when
// that drawing is over.
bool PaintCounter::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        const auto found = std::find(watched.begin(), watched.end(), object);
        if (found != watched.end())
            ++paints[std::size_t(found - watched.begin())];
        else if (object->isWidgetType())
            ++otherPaints;
    } else if (event->type() == QEvent::UpdateRequest && object == window) {
        ++flushes;
    }
    // False lets the event go on to its receiver; true would swallow the paint that is being
    // measured.
    return false;
}

void Samples::add(
    benchmark::State &state, Clock::time_point t0, Clock::time_point t1, Clock::time_point t2, bool painted)
{
    // Google Benchmark takes manual time in seconds, while the samples are kept in milliseconds.
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    total.push_back(msBetween(t0, t2));
    handler.push_back(msBetween(t0, t1));
    paint.push_back(msBetween(t1, t2));
    if (!painted)
        ++unpainted;
    state.counters["unpainted"].value += painted ? 0.0 : 1.0;
}

Samples &samples(const std::string &name)
{
    // Entries of a std::map stay where they are as others are added, so a returned reference
    // remains valid. Steps from all repetitions of a case, and from the runs in which Google
    // Benchmark searches for its iteration count, gather in one entry.
    static std::map<std::string, Samples> all;
    return all[name];
}

void timedStep(benchmark::State &state, const std::string &name, PaintCounter &counter,
    const std::function<void()> &action, const WaitFor &waitFor)
{
    step(counter, action, waitFor, &state, &samples(name));
}

void untimedSteps(
    int count, PaintCounter &counter, const std::function<void()> &action, const WaitFor &waitFor)
{
    for (int i = 0; i < count; ++i)
        step(counter, action, waitFor, nullptr, nullptr);
}

void run(medians::Reporter &reporter, const std::vector<Case> &cases)
{
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::cout.flush();
    std::printf("\nEvery timed step (ms): Google Benchmark's median of repetition means, then the\n"
                "median, min and max of all steps, and how the median step splits\n");
    std::printf("%-40s %8s %8s %8s %8s %8s %8s  %-15s %6s %6s\n", "case", "GB med", "step med", "min", "max",
        "handler", "paint", "paints", "other", "flush");
    int unpainted = 0;
    for (const Case &c : cases) {
        // Looking up a case that did not run, for example one filtered out on the command line,
        // creates an empty entry, which the next test skips. The name must equal the one given to
        // timedStep().
        const Samples &s = samples(c.name);
        if (s.total.empty())
            continue;
        const auto minmax = std::minmax_element(s.total.begin(), s.total.end());
        const double n = double(s.total.size());
        std::string paints;
        for (long p : s.paints)
            paints += QString::asprintf("%.2f ", p / n).toStdString();
        // The medians of handler and paint are taken separately and need not add up to the median
        // step: steps of 1 + 5, 2 + 1 and 3 + 3 ms have a median of 6, but handler 2 and paint 3.
        std::printf("%-40s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f  %-15s %6.2f %6.2f", c.label, reporter[c.name],
            median(s.total), *minmax.first, *minmax.second, median(s.handler), median(s.paint),
            paints.c_str(), s.otherPaints / n, s.flushes / n);
        if (s.unpainted)
            std::printf("  UNPAINTED %d", s.unpainted);
        std::printf("\n");
        unpainted += s.unpainted;
    }
    std::printf("  (handler: control change until its handler returned, computation included; paint:\n"
                "   event processing until every widget with a new picture was painted, backing-store\n"
                "   flush included; paints: Paint events per step of each watched widget; other:\n"
                "   Paint events of other widgets per step; flush: window UpdateRequests per step)\n");
    if (unpainted)
        std::printf(
            "WARNING: %d timed steps ended without every widget with a new picture painted\n", unpainted);
}

std::map<std::string, Reference> runReferences(
    const Options &options, const char *script, const char *what, const std::vector<const char *> &variants)
{
    std::map<std::string, Reference> found;
    std::printf(
        "\nReference (%s: numpy + matplotlib Agg, %s, %d updates each):\n", script, what, options.refUpdates);
    if (!options.reference) {
        std::printf("  skipped (--no-reference)\n");
        return found;
    }
    const reference::Interpreter python = reference::findPython(QStringLiteral("numpy, matplotlib"));
    std::printf("  python3: %s\n", python.note.c_str());
    std::fflush(stdout);
    for (const char *variant : variants) {
        // The entry is made before the run, so a variant that fails is still in the map with ok
        // false; printRatios() passes over it.
        Reference &ref = found[variant];
        const reference::Result run = reference::run(python, QString::fromLatin1(script),
            { QString::fromLatin1(variant), QString::number(options.refUpdates) });
        ref.median = reference::number(run.json, "total_ms", "median");
        ref.min = reference::number(run.json, "total_ms", "min");
        ref.max = reference::number(run.json, "total_ms", "max");
        ref.compute = reference::number(run.json, "compute_ms", "median");
        ref.draw = run.json.value(QStringLiteral("draw_ms_median_of_differences")).toDouble();
        // A run without a positive median is not ok even if the script succeeded, which keeps a
        // zero out of the ratios.
        ref.ok = run.ok && ref.median > 0.0;
        ref.note = !run.ok ? run.note
            : ref.ok ? "matplotlib " + run.json.value(QStringLiteral("matplotlib")).toString().toStdString()
                     : std::string("no times in its JSON");
        if (ref.ok)
            std::printf("  %-8s median %8.3f  min %8.3f  max %8.3f ms  (compute %.3f, draw %.3f; %s)\n",
                variant, ref.median, ref.min, ref.max, ref.compute, ref.draw, ref.note.c_str());
        else
            std::printf("  %-8s unavailable (%s)\n", variant, ref.note.c_str());
        std::fflush(stdout);
    }
    return found;
}

// Takes its own copy, so sorting leaves the caller's samples in step order. For 4, 1, 3, 2 it
// averages the middle two of the sorted values, 2 and 3, and returns 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

namespace {

// The medians that the pass at ratio 2 wrote to `path`, by case.
std::map<std::string, double> readMedians(const QString &path)
{
    std::map<std::string, double> found;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        while (!file.atEnd()) {
            // Reads what secondDensity() writes, a name, a tab and a number on each line; a line
            // without exactly two fields is skipped.
            const QList<QByteArray> fields = file.readLine().trimmed().split('\t');
            if (fields.size() == 2)
                found[fields[0].toStdString()] = fields[1].toDouble();
        }
    return found;
}

// Runs this program again at ratio 2 with the same benchmark flags and no
// reference; its medians, empty when it failed.
std::map<std::string, double> runRatio2(const Options &options, const QString &mediansPath)
{
    QStringList args;
    for (const std::string &arg : options.benchmarkArgs)
        args << QString::fromStdString(arg);
    // An explicit ratio of 2 also turns bothDensities off in the child, and --medians-out makes
    // its secondDensity() return after writing, so the child starts no further pass.
    args << QString::fromLatin1(ratioFlag) + QStringLiteral("2") << QStringLiteral("--no-reference")
         << QStringLiteral("--medians-out=") + mediansPath;
    std::printf("\n=== The same cases at device-pixel ratio 2 (QT_SCALE_FACTOR=2), a second process ===\n\n");
    // The child writes to the same output, so text still buffered here would appear after the
    // child's.
    std::fflush(stdout);
    QProcess pass;
    pass.setProcessChannelMode(QProcess::ForwardedChannels);
    pass.start(QCoreApplication::applicationFilePath(), args);
    // -1 waits without a limit, where the default would give up after 30 seconds. A child that
    // could not start, crashed or returned non-zero counts as failed.
    if (!pass.waitForFinished(-1) || pass.exitStatus() != QProcess::NormalExit || pass.exitCode() != 0) {
        std::printf("\nWARNING: the pass at ratio 2 failed (%s)\n", qPrintable(pass.errorString()));
        return {};
    }
    return readMedians(mediansPath);
}

} // namespace

void secondDensity(const Options &options, const medians::Reporter &reporter, const std::vector<Case> &cases,
    const std::map<std::string, Reference> &refs,
    const std::vector<std::pair<const char *, const char *>> &headline)
{
    if (!options.mediansOut.empty()) {
        QFile file(QString::fromStdString(options.mediansOut));
        // 17 significant digits bring each double back unchanged when readMedians() parses it.
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            for (const auto &m : reporter.medians)
                file.write(QString::asprintf("%s\t%.17g\n", m.first.c_str(), m.second).toUtf8());
        return;
    }
    if (!options.bothDensities)
        return;
    // The folder is deleted when this function returns; by then runRatio2() has read the file into
    // its map.
    const QTemporaryDir folder;
    const std::map<std::string, double> ratio2
        = runRatio2(options, folder.filePath(QStringLiteral("medians")));
    if (ratio2.empty())
        return;
    std::printf("\nBoth densities, Google Benchmark medians (ms): 1920 x 1080 logical at ratio 1 and at\n"
                "ratio 2 (3840 x 2160 device pixels)\n");
    std::printf("%-40s %12s %9s %9s\n", "case", "1920 x 1080", "ratio 2", "2 / 1");
    for (const Case &c : cases) {
        const auto found = ratio2.find(c.name);
        const double second = found == ratio2.end() ? 0.0 : found->second;
        // A case measured in one pass only still gets its row, with 0 for the missing median. The
        // last column is 0 unless the first median is positive; 4 ms and 12 ms give 3.00.
        if (reporter[c.name] > 0.0 || second > 0.0)
            std::printf("%-40s %12.3f %9.3f %9.2f\n", c.label, reporter[c.name], second,
                reporter[c.name] > 0.0 ? second / reporter[c.name] : 0.0);
    }
    std::vector<std::pair<const char *, double>> ours;
    std::vector<std::string> labels;
    // ours keeps pointers into these strings. Without the reservation, push_back() could move them
    // to new storage and leave the earlier pointers dangling.
    labels.reserve(headline.size());
    for (const auto &h : headline) {
        labels.push_back(std::string(h.first) + " at ratio 2");
        const auto found = ratio2.find(h.second);
        ours.emplace_back(labels.back().c_str(), found == ratio2.end() ? 0.0 : found->second);
    }
    if (!refs.empty())
        std::printf("\nRatios of medians at ratio 2 against the references of the first pass (which\n"
                    "draw 1920 x 1080 pixels):\n");
    printRatios(ours, refs);
}

void printRatio(const char *label, double numerator, double denominator)
{
    // A missing median arrives as 0, so this test both drops the line and prevents a division by
    // zero; 6 ms against 48 ms prints 0.125.
    if (numerator > 0.0 && denominator > 0.0)
        std::printf("  %-46s %7.3f\n", label, numerator / denominator);
}

void printRatios(
    const std::vector<std::pair<const char *, double>> &ours, const std::map<std::string, Reference> &refs)
{
    for (const auto &ref : refs)
        if (ref.second.ok)
            for (const auto &our : ours)
                printRatio((std::string(our.first) + " / matplotlib " + ref.first).c_str(), our.second,
                    ref.second.median);
}

} // namespace screendriver
