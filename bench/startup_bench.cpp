// Times the start of the program to its painted start screen beside a bare
// Qt full-screen window, in the same run: two small programs of this folder,
// vellora_startup_screen (vellora_en's start as app/main.cpp does it) and
// vellora_startup_bare (a QMainWindow shown full-screen; with --text, one
// line of text in the form's rich text is its central widget, which shows
// what the first text costs: the fonts are found and loaded), each started as a
// child process on the offscreen platform and timed from just before the
// process is started until it prints that its window's first paint was
// flushed (firstpaint.h), which includes loading the program and its
// libraries. The offscreen screen is 800 x 600 logical pixels.
//
// Cases, at a device-pixel ratio of 1 and, with QT_SCALE_FACTOR=2 for the
// child, of 2:
//   startup/bare_window[/ratio2]   the bare window
//   startup/text_window[/ratio2]   the bare window with one line of text
//   startup/start_screen[/ratio2]  the start screen
// Google Benchmark with manual time: medians of repetitions, interleaved at
// random, so that the programs take turns; then the ratio of the medians.
//
// Run from the build folder:
//   ./bench/vellora_bench_startup [benchmark flags]

#include "bench/medians.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <string>

namespace {

using medians::Clock;

// One start of `program` (beside this one) until it printed "painted".
void benchStart(benchmark::State &state, const char *program, const QStringList &arguments, bool ratio2)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (ratio2)
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(program);
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        const Clock::time_point start = Clock::now();
        child.start(path, arguments);
        bool painted = false;
        while (!painted && child.waitForReadyRead(20000))
            painted = child.readAll().contains("painted");
        const Clock::time_point stop = Clock::now();
        child.waitForFinished(20000);
        if (!painted) {
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
            state.SkipWithError("the program never painted its window");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

void registerAll()
{
    for (const bool ratio2 : { false, true }) {
        const std::string suffix = ratio2 ? "/ratio2" : "";
        struct Program
        {
            const char *name;
            const char *file;
            QStringList arguments;
        };
        for (const Program &p : { Program { "startup/bare_window", "vellora_startup_bare", {} },
                 Program { "startup/text_window", "vellora_startup_bare", { QStringLiteral("--text") } },
                 Program { "startup/start_screen", "vellora_startup_screen", {} } })
            benchmark::RegisterBenchmark((p.name + suffix).c_str(), benchStart, p.file, p.arguments, ratio2)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
}

void report(const medians::Reporter &median)
{
    std::printf("\nStart until the first paint was flushed, Google Benchmark medians (ms):\n");
    std::printf("  %-12s %12s %12s %13s %20s %20s\n", "", "bare window", "with text", "start screen",
        "start screen / bare", "start screen / text");
    for (const char *suffix : { "", "/ratio2" }) {
        const double bare = median[std::string("startup/bare_window") + suffix];
        const double text = median[std::string("startup/text_window") + suffix];
        const double start = median[std::string("startup/start_screen") + suffix];
        if (bare > 0.0 && text > 0.0 && start > 0.0)
            std::printf("  %-12s %12.2f %12.2f %13.2f %20.3f %20.3f\n", *suffix ? "ratio 2" : "ratio 1", bare,
                text, start, start / bare, start / text);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerAll();
    medians::Reporter reporter;
    if (!medians::runRegistered(argc, argv, "0.5", reporter))
        return 1;
    std::fflush(stdout);
    report(reporter);
    return 0;
}
