// Times the image screen (mode 1, the Gaussian beam) as a user drives it: the
// real window at 1920 x 1080 on the offscreen platform, from the control
// change until the three surfaces are painted. After each change the events
// are processed until every surface label has received its Paint event, so the
// handler (generation, combination, pipeline, scaling of the pictures) and
// the painting into the backing store with its flush are all inside the timed
// region; the Paint events are counted and reported per step.
//
// Cases, all with "Add filter" on and colour on unless the name says:
//   window/filter_step        band slider 80 <-> 81, noise off
//   window/filter_step_noise  the same with both noise boxes on
//   window/filter_step_1thread the same with fft2d on one thread (where the
//                             transform has a thread setting)
//   window/color_click/on|off "Color" pressed, to colour and back to grey
//   window/broadband/on|off   the "Broadband" box ticked and unticked
//   window/floor_repaint      the three labels repainted, pictures unchanged
//   window/floor_setpixmap    the same pixmaps set again, then repainted
// and a profile without a window, on a grid of its own filled with the beam:
// the combination, the pipeline and its pieces (the two transforms, the log
// spectrum, the filter, the two pictures), the scaling of the three pictures
// to the surfaces, a generation with broadband noise.
//
// A second window in mode 2 (image filtering) times the picture cases, with
// the shipped picture and with a photo-sized one that the benchmark makes
// at start (6000 x 4000 progressive JPEG with fine detail, in a temporary
// folder, as photo editors save them):
//   picture/noise_step/shipped|photo  intensity slider 10 <-> 11, broadband
//                             on: a new generation from the picture each step
//   picture/first_show/photo  a new mode-2 screen on a photo not shown before,
//                             from its construction until its three surfaces
//                             are painted
//   picture/open_file/photo   "Open file ..." on the shipped picture's screen,
//                             answered with such a photo, until the screen it
//                             opens has painted its three surfaces
// The cold cases take turns between two copies of the photo, so that each
// step meets a file that was not read just before.
//
// The header tells how many threads fft2d uses on the grid, where the
// transform says; the profile then times the transforms on one thread too.
//
// Google Benchmark with manual time: medians of repetitions, interleaved at
// random. The same run then starts the matplotlib reference of this folder
// (reference_image.py, variants full and blit_pil) and prints our filter step
// against it, since absolute times drift on shared machines.
//
// Run from the build folder:
//   ./bench/vellora_bench_image [--no-reference] [--ref-updates=50] [benchmark flags]
// The reference runs with the first python3 on the PATH that has numpy and
// matplotlib (VELLORA_PYTHON overrides it); VELLORA_REFERENCE_DIR overrides
// the folder of the reference scripts.

#include "image/foto2dim.h"
#include "image/pipeline.h"
#include "image/sources.h"
#include "reference_python.h"
#include "transform/fft2d.h"
#if __has_include("transform/fft2d_detail.h")
#include "transform/fft2d_detail.h"
#endif

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// fft2d's threads for an n x n grid and a way to limit them, where the
// transform offers them (transform/fft2d_detail.h); -1 and false otherwise.
template <class N> auto fftThreads(int, N n) -> decltype(int(fft2dThreads(n)))
{
    return int(fft2dThreads(n));
}
template <class N> int fftThreads(long, N)
{
    return -1;
}
template <class N> auto limitFftThreads(int, N count) -> decltype(setFft2dThreads(count), true)
{
    setFft2dThreads(count);
    return true;
}
template <class N> bool limitFftThreads(long, N)
{
    return false;
}

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point start, Clock::time_point stop)
{
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Paint events of the three surfaces and of every other widget, and
// UpdateRequest events (backing-store sync and flush) of the window.
// Installed on the application.
class PaintCounter : public QObject
{
public:
    QObject *surfaces[3] = {};
    QObject *window = nullptr;
    long paints[3] = {};
    long otherPaints = 0;
    long flushes = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            bool surface = false;
            for (int i = 0; i < 3; ++i)
                if (watched == surfaces[i]) {
                    ++paints[i];
                    surface = true;
                }
            if (!surface && watched->isWidgetType())
                ++otherPaints;
        } else if (event->type() == QEvent::UpdateRequest && watched == window) {
            ++flushes;
        }
        return false;
    }
};

template <class T> T *child(QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "image_bench: no widget named %s\n", name);
        std::exit(2);
    }
    return found;
}

struct Screen
{
    foto2dim *window = nullptr;
    QLabel *surfaces[3] = {};
    QCheckBox *filter = nullptr; // "Add filter"
    QSlider *band = nullptr; // filter band
    QPushButton *colour = nullptr; // "Color"
    QCheckBox *broadband = nullptr; // "Broadband"
    QCheckBox *gaussian = nullptr; // the Gaussian grating
    PaintCounter counter;
};

// Finds the controls that the cases drive and counts the surfaces' paints.
void attach(Screen &s, QApplication &app)
{
    const char *surfaceNames[3] = { "label", "label_2", "label_3" };
    for (int i = 0; i < 3; ++i) {
        s.surfaces[i] = child<QLabel>(s.window, surfaceNames[i]);
        s.counter.surfaces[i] = s.surfaces[i];
    }
    s.counter.window = s.window;
    app.installEventFilter(&s.counter);
    s.filter = child<QCheckBox>(s.window, "checkBox_6");
    s.band = child<QSlider>(s.window, "horizontalSlider_4");
    s.colour = child<QPushButton>(s.window, "pushButton_7");
    s.broadband = child<QCheckBox>(s.window, "checkBox");
    s.gaussian = child<QCheckBox>(s.window, "checkBox_2");
}

Screen *screen = nullptr;
int errorBoxes = 0;

void countErrorBox(QWidget *)
{
    ++errorBoxes;
}

// What "Open file ..." is answered with; empty outside the picture cases.
QString nextFileName;

QString answerFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFileName;
}

// Lets pending layout and paint work finish outside the timed region.
void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Processes events until each surface that `waitFor` names has been painted
// since `before`.
bool settle(const long before[3], const bool waitFor[3])
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool done = true;
        for (int i = 0; i < 3; ++i)
            if (waitFor[i] && screen->counter.paints[i] == before[i])
                done = false;
        if (done)
            return true;
    }
    return false;
}

qint64 pictureKey(const QLabel *surface)
{
    return surface->pixmap(Qt::ReturnByValue).cacheKey();
}

// Every timed step of a case, beside Google Benchmark's repetition means.
struct Samples
{
    std::vector<double> total; // control change until painted
    std::vector<double> handler; // until the handler returned
    std::vector<double> paint; // event processing until painted
    long paints = 0; // of the three surfaces
    long otherPaints = 0; // of every other widget
    long flushes = 0;
    int unpainted = 0;
};

std::map<std::string, Samples> samples;

// One timed step: action() changes a control; the clock stops once every
// surface that got a new picture has been painted (a surface whose picture
// did not change is not drawn again; a step that only repaints waits for
// all three).
void timedStep(benchmark::State &state, Samples &s, const std::function<void()> &action)
{
    drain();
    long before[3];
    qint64 keys[3];
    std::copy(screen->counter.paints, screen->counter.paints + 3, before);
    for (int i = 0; i < 3; ++i)
        keys[i] = pictureKey(screen->surfaces[i]);
    const long flushesBefore = screen->counter.flushes;
    const long othersBefore = screen->counter.otherPaints;
    const Clock::time_point t0 = Clock::now();
    action();
    const Clock::time_point t1 = Clock::now();
    bool waitFor[3];
    bool anyNew = false;
    for (int i = 0; i < 3; ++i)
        anyNew |= (waitFor[i] = pictureKey(screen->surfaces[i]) != keys[i]);
    if (!anyNew)
        std::fill(waitFor, waitFor + 3, true);
    const bool painted = settle(before, waitFor);
    const Clock::time_point t2 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    s.total.push_back(msBetween(t0, t2));
    s.handler.push_back(msBetween(t0, t1));
    s.paint.push_back(msBetween(t1, t2));
    for (int i = 0; i < 3; ++i)
        s.paints += screen->counter.paints[i] - before[i];
    s.flushes += screen->counter.flushes - flushesBefore;
    s.otherPaints += screen->counter.otherPaints - othersBefore;
    if (!painted)
        ++s.unpainted;
}

// Surface paints per step and steps left unpainted, in this run of a case.
void reportCounters(benchmark::State &state, const Samples &s, long paintsBefore, int unpaintedBefore)
{
    state.counters["paints"]
        = benchmark::Counter(double(s.paints - paintsBefore), benchmark::Counter::kAvgIterations);
    state.counters["unpainted"] = double(s.unpainted - unpaintedBefore);
}

// Puts the screen's boxes in the given states through their own handlers,
// with the band at 80.
void enterState(bool filterOn, bool broadbandOn, bool gaussianOn)
{
    if (screen->filter->isChecked() != filterOn)
        screen->filter->click();
    if (screen->broadband->isChecked() != broadbandOn)
        screen->broadband->click();
    if (screen->gaussian->isChecked() != gaussianOn)
        screen->gaussian->click();
    if (!screen->colour->isChecked())
        screen->colour->click();
    screen->band->setValue(80);
    drain();
}

// oneThread: with fft2d held to the calling thread.
void benchFilterStep(benchmark::State &state, const std::string &name, bool noise, bool oneThread = false)
{
    if (oneThread && !limitFftThreads(0, 1)) {
        state.SkipWithError("fft2d has no thread setting");
        return;
    }
    enterState(true, noise, noise);
    Samples &s = samples[name];
    const long paints = s.paints;
    const int unpainted = s.unpainted;
    for (auto _ : state)
        timedStep(state, s, [] { screen->band->setValue(screen->band->value() == 80 ? 81 : 80); });
    reportCounters(state, s, paints, unpainted);
    if (oneThread)
        limitFftThreads(0, 0);
}

// A click that turns `button` to `target`; the click back runs untimed first.
template <class Button>
void benchClickTo(benchmark::State &state, const std::string &name, Button *button, bool target)
{
    enterState(true, false, false);
    Samples &s = samples[name];
    const long paints = s.paints;
    const int unpainted = s.unpainted;
    for (auto _ : state) {
        if (button->isChecked() == target) {
            button->click();
            drain();
        }
        timedStep(state, s, [button] { button->click(); });
    }
    reportCounters(state, s, paints, unpainted);
    enterState(true, false, false);
}

// The surfaces repainted with the pictures they have: by update() alone, or
// by setting the same pixmaps again (what the screen's display step does
// after scaling: setPixmap, relayout, repaint).
void benchFloor(benchmark::State &state, const std::string &name, bool setPixmaps)
{
    enterState(true, false, false);
    Samples &s = samples[name];
    const long paints = s.paints;
    const int unpainted = s.unpainted;
    for (auto _ : state)
        timedStep(state, s, [setPixmaps] {
            for (QLabel *label : screen->surfaces) {
                if (setPixmaps)
                    label->setPixmap(label->pixmap(Qt::ReturnByValue));
                else
                    label->update();
            }
        });
    reportCounters(state, s, paints, unpainted);
}

// --- picture cases ---------------------------------------------------------

struct Pictures
{
    QString shipped; // the default picture, absolute
    QString photo[2]; // two copies of the photo-sized picture
    int lastRead = 0; // the copy that a case read last
    Screen view; // the mode-2 window
    QSlider *intensity = nullptr;

    // the copy that no case has read since the other one
    const QString &otherPhoto()
    {
        lastRead ^= 1;
        return photo[lastRead];
    }
};

Pictures *pictures = nullptr;

// A 6000 x 4000 photo-like picture with fine detail everywhere: broad
// gradients and rings, thin lines and a grain of a few levels, so that the
// JPEG holds many coefficients, as a sharp photo does.
QImage photoLikePicture()
{
    const int w = 6000, h = 4000;
    QImage picture(w, h, QImage::Format_RGB32);
    std::uint32_t seed = 12345u;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16;
            const int dx = x - w / 2, dy = y - h / 2;
            const int ring = ((dx * dx + dy * dy) >> 11) & 63;
            const int lines = (x % 7 == 0 || y % 11 == 0) ? 40 : 0;
            const int r = qBound(0, x * 200 / w + ring + grain + lines, 255);
            const int g = qBound(0, y * 200 / h + ring / 2 + grain + lines, 255);
            const int b = qBound(0, 128 + ((x ^ y) & 31) + grain - lines, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return picture;
}

// Paint events per widget while it is installed on the application.
class PaintLog : public QObject
{
public:
    std::unordered_map<QObject *, long> paints;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

// Processes events until the three surfaces of `window` have been painted.
bool surfacesPainted(QWidget *window, PaintLog &log)
{
    const char *names[3] = { "label", "label_2", "label_3" };
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        bool all = true;
        for (const char *name : names) {
            QLabel *surface = window->findChild<QLabel *>(QString::fromLatin1(name));
            if (!surface || surface->pixmap(Qt::ReturnByValue).isNull() || !log.paints[surface])
                all = false;
        }
        if (all)
            return true;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return false;
}

// The mode-2 window on `path`, with the broadband box on, the current
// picture generated once before the clock runs.
void enterPicture(const QString &path)
{
    image::sharedState().imagePath = path;
    screen = &pictures->view;
    if (!screen->broadband->isChecked())
        screen->broadband->click();
    pictures->intensity->setValue(10);
    // the first generation on this path, untimed
    child<QPushButton>(screen->window, "pushButton")->click();
    drain();
}

void benchNoiseStep(benchmark::State &state, const std::string &name, bool photo)
{
    Screen *before = screen;
    if (photo)
        pictures->lastRead = 0;
    enterPicture(photo ? pictures->photo[0] : pictures->shipped);
    Samples &s = samples[name];
    const long paints = s.paints;
    const int unpainted = s.unpainted;
    QSlider *intensity = pictures->intensity;
    for (auto _ : state)
        timedStep(state, s, [intensity] { intensity->setValue(intensity->value() == 10 ? 11 : 10); });
    reportCounters(state, s, paints, unpainted);
    screen = before;
}

// One cold step: a new screen on a photo not read just before (first show),
// or "Open file ..." answered with one on a new screen with the shipped
// picture. The clock runs until the screen that shows the photo is painted.
void benchColdPhoto(benchmark::State &state, const std::string &name, bool openFile)
{
    Samples &s = samples[name];
    for (auto _ : state) {
        PaintLog log;
        std::unique_ptr<foto2dim> first;
        const QString &photo = pictures->otherPhoto();
        if (openFile) {
            image::sharedState().imagePath = pictures->shipped;
            first = std::make_unique<foto2dim>(nullptr, 2);
            first->resize(1920, 1080);
            first->show();
            drain();
            nextFileName = photo;
        } else {
            image::sharedState().imagePath = photo;
        }
        drain();
        const int boxes = errorBoxes;
        QCoreApplication::instance()->installEventFilter(&log);
        const Clock::time_point t0 = Clock::now();
        QWidget *shown = nullptr;
        if (openFile) {
            child<QPushButton>(first.get(), "pushButton_5")->click();
            shown = first->findChild<foto2dim *>(QString(), Qt::FindDirectChildrenOnly);
        } else {
            first = std::make_unique<foto2dim>(nullptr, 2);
            first->resize(1920, 1080);
            first->show();
            shown = first.get();
        }
        const Clock::time_point t1 = Clock::now();
        const bool painted = shown && surfacesPainted(shown, log);
        const Clock::time_point t2 = Clock::now();
        QCoreApplication::instance()->removeEventFilter(&log);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        s.total.push_back(msBetween(t0, t2));
        s.handler.push_back(msBetween(t0, t1));
        s.paint.push_back(msBetween(t1, t2));
        if (!painted || errorBoxes != boxes || image::sharedState().imagePath != photo)
            ++s.unpainted;
        nextFileName.clear();
        first.reset();
        drain();
    }
    state.counters["unpainted"] = double(s.unpainted);
}

// --- profile without a window --------------------------------------------

struct Grids
{
    image::OwnedGrid source, working;
    Grids()
    {
        source.replace();
        working.replace();
        image::fillBeam(source, working);
    }
    void restore() { image::combine(working.rows(), source.rows(), nullptr, true, false); }
};

image::PipelineParams screenPipeline(int band, int colourMode)
{
    image::PipelineParams p;
    p.filterOn = true;
    p.band = band;
    p.zoom = 1;
    p.colourMode = colourMode;
    return p;
}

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

void benchCombination(benchmark::State &state)
{
    Grids g;
    timeLoop(
        state, [] {},
        [&] {
            g.restore();
            benchmark::DoNotOptimize(image::greyPicture(g.working.rows()));
        });
}

void benchPipeline(benchmark::State &state, int colourMode)
{
    Grids g;
    int flip = 0;
    timeLoop(
        state, [&] { g.restore(); },
        [&] {
            benchmark::DoNotOptimize(
                image::runPipeline(g.working.rows(), screenPipeline(++flip & 1 ? 81 : 80, colourMode)));
        });
}

// threads: 0 leaves fft2d's own choice, 1 keeps it on the calling thread.
void benchTransforms(benchmark::State &state, int threads)
{
    if (threads > 0 && !limitFftThreads(0, threads)) {
        state.SkipWithError("fft2d has no thread setting");
        return;
    }
    Grids g;
    timeLoop(
        state, [&] { g.restore(); },
        [&] {
            benchmark::DoNotOptimize(
                fft2d(g.working.rows(), image::gridSide, image::gridSide, 1, image::gridLog2));
            benchmark::DoNotOptimize(
                fft2d(g.working.rows(), image::gridSide, image::gridSide, -1, image::gridLog2));
        });
    if (threads > 0)
        limitFftThreads(0, 0);
}

// One piece of the pipeline at a time, on a transformed beam grid.
enum class Piece { LogSpectrum, Filter, SpectrumPicture, OutputPicture };

void benchPiece(benchmark::State &state, Piece piece)
{
    Grids g;
    image::OwnedGrid spectrum;
    spectrum.replace();
    const std::uint64_t r2 = image::filterRadiusSquared(80);
    const auto transformAndLog = [&] {
        g.restore();
        fft2d(g.working.rows(), image::gridSide, image::gridSide, 1, image::gridLog2);
        image::takeLogSpectrum(g.working.rows(), spectrum.rows());
    };
    transformAndLog();
    switch (piece) {
    case Piece::LogSpectrum:
        timeLoop(
            state, [] {}, [&] { image::takeLogSpectrum(g.working.rows(), spectrum.rows()); });
        break;
    case Piece::Filter:
        timeLoop(state, transformAndLog, [&] {
            image::applyFilter(g.working.rows(), r2);
            image::markCircle(spectrum.rows(), r2);
        });
        break;
    case Piece::SpectrumPicture:
        image::markCircle(spectrum.rows(), r2);
        timeLoop(
            state, [] {},
            [&] {
                const image::Range range = image::realRange(spectrum.rows());
                benchmark::DoNotOptimize(image::spectrumPicture(spectrum.rows(), range, 1, 1));
            });
        break;
    case Piece::OutputPicture:
        fft2d(g.working.rows(), image::gridSide, image::gridSide, -1, image::gridLog2);
        timeLoop(
            state, [] {}, [&] { benchmark::DoNotOptimize(image::greyPicture(g.working.rows())); });
        break;
    }
}

// The three pictures of a filter step turned into pixmaps of the surfaces'
// size, as the screen displays them.
void benchScaling(benchmark::State &state, Qt::TransformationMode mode)
{
    Grids g;
    const QImage input = image::greyPicture(g.working.rows());
    const image::PipelineResult result = image::runPipeline(g.working.rows(), screenPipeline(80, 1));
    const QImage *pictures[3] = { &input, &result.spectrum, &result.output };
    int sides[3];
    for (int i = 0; i < 3; ++i)
        sides[i] = std::min(screen->surfaces[i]->width(), screen->surfaces[i]->height());
    timeLoop(
        state, [] {},
        [&] {
            for (int i = 0; i < 3; ++i)
                benchmark::DoNotOptimize(
                    QPixmap::fromImage(*pictures[i]).scaled(sides[i], sides[i], Qt::KeepAspectRatio, mode));
        });
}

void benchGeneration(benchmark::State &state)
{
    image::ImageState local;
    image::NoiseParams noise;
    noise.broadband = true;
    timeLoop(
        state, [] {}, [&] { benchmark::DoNotOptimize(image::generate(local, 1, noise)); });
}

// --- registration and report -----------------------------------------------

struct Case
{
    const char *name;
    const char *label;
};

const Case windowCases[] = {
    { "window/filter_step", "filter step (band 80/81, noise off)" },
    { "window/filter_step_noise", "filter step, both noise boxes on" },
    { "window/filter_step_1thread", "filter step, fft2d on one thread" },
    { "window/color_click/on", "\"Color\" click, grey -> colour" },
    { "window/color_click/off", "\"Color\" click, colour -> grey" },
    { "window/broadband/on", "\"Broadband\" click, on" },
    { "window/broadband/off", "\"Broadband\" click, off" },
    { "window/floor_repaint", "floor: 3 labels update(), unchanged" },
    { "window/floor_setpixmap", "floor: same 3 pixmaps set again" },
    { "picture/noise_step/shipped", "mode 2: intensity step, shipped picture" },
    { "picture/noise_step/photo", "mode 2: intensity step, 6000 x 4000 photo" },
    { "picture/first_show/photo", "mode 2: first show of the photo" },
    { "picture/open_file/photo", "mode 2: \"Open file ...\" with the photo" },
};

const Case profileCases[] = {
    { "profile/combination", "combination (combine + grey picture)" },
    { "profile/pipeline", "runPipeline, filter on, colour" },
    { "profile/pipeline_grey", "runPipeline, filter on, grey" },
    { "profile/fft2d_pair", "  of which fft2d forward + inverse" },
    { "profile/fft2d_pair_1thread", "  (fft2d pair on one thread)" },
    { "profile/piece/log_spectrum", "  of which centred log spectrum" },
    { "profile/piece/filter_and_circle", "  of which filter and circle" },
    { "profile/piece/spectrum_picture", "  of which spectrum picture, hue rule" },
    { "profile/piece/output_picture", "  of which output picture, grey rule" },
    { "profile/scale_smooth", "3 pictures -> pixmaps, smooth scaling" },
    { "profile/scale_fast", "3 pictures -> pixmaps, fast scaling" },
    { "profile/generation_broadband", "generation, beam + broadband noise" },
};

void registerAll()
{
    const auto setup
        = [](benchmark::internal::Benchmark *b) { b->UseManualTime()->Unit(benchmark::kMillisecond); };
    setup(benchmark::RegisterBenchmark(
        "window/filter_step", [](benchmark::State &s) { benchFilterStep(s, "window/filter_step", false); }));
    setup(benchmark::RegisterBenchmark("window/filter_step_noise",
        [](benchmark::State &s) { benchFilterStep(s, "window/filter_step_noise", true); }));
    if (limitFftThreads(0, 0))
        setup(benchmark::RegisterBenchmark("window/filter_step_1thread",
            [](benchmark::State &s) { benchFilterStep(s, "window/filter_step_1thread", false, true); }));
    setup(benchmark::RegisterBenchmark("window/color_click/on",
        [](benchmark::State &s) { benchClickTo(s, "window/color_click/on", screen->colour, true); }));
    setup(benchmark::RegisterBenchmark("window/color_click/off",
        [](benchmark::State &s) { benchClickTo(s, "window/color_click/off", screen->colour, false); }));
    setup(benchmark::RegisterBenchmark("window/broadband/on",
        [](benchmark::State &s) { benchClickTo(s, "window/broadband/on", screen->broadband, true); }));
    setup(benchmark::RegisterBenchmark("window/broadband/off",
        [](benchmark::State &s) { benchClickTo(s, "window/broadband/off", screen->broadband, false); }));
    setup(benchmark::RegisterBenchmark(
        "window/floor_repaint", [](benchmark::State &s) { benchFloor(s, "window/floor_repaint", false); }));
    setup(benchmark::RegisterBenchmark("window/floor_setpixmap",
        [](benchmark::State &s) { benchFloor(s, "window/floor_setpixmap", true); }));

    setup(benchmark::RegisterBenchmark("picture/noise_step/shipped",
        [](benchmark::State &s) { benchNoiseStep(s, "picture/noise_step/shipped", false); }));
    setup(benchmark::RegisterBenchmark("picture/noise_step/photo",
        [](benchmark::State &s) { benchNoiseStep(s, "picture/noise_step/photo", true); }));
    setup(benchmark::RegisterBenchmark("picture/first_show/photo",
        [](benchmark::State &s) { benchColdPhoto(s, "picture/first_show/photo", false); }));
    setup(benchmark::RegisterBenchmark("picture/open_file/photo",
        [](benchmark::State &s) { benchColdPhoto(s, "picture/open_file/photo", true); }));

    setup(benchmark::RegisterBenchmark("profile/combination", benchCombination));
    setup(benchmark::RegisterBenchmark("profile/pipeline", benchPipeline, 1));
    setup(benchmark::RegisterBenchmark("profile/pipeline_grey", benchPipeline, 0));
    setup(benchmark::RegisterBenchmark("profile/fft2d_pair", benchTransforms, 0));
    if (limitFftThreads(0, 0))
        setup(benchmark::RegisterBenchmark("profile/fft2d_pair_1thread", benchTransforms, 1));
    setup(benchmark::RegisterBenchmark("profile/piece/log_spectrum", benchPiece, Piece::LogSpectrum));
    setup(benchmark::RegisterBenchmark("profile/piece/filter_and_circle", benchPiece, Piece::Filter));
    setup(benchmark::RegisterBenchmark("profile/piece/spectrum_picture", benchPiece, Piece::SpectrumPicture));
    setup(benchmark::RegisterBenchmark("profile/piece/output_picture", benchPiece, Piece::OutputPicture));
    setup(benchmark::RegisterBenchmark("profile/scale_smooth", benchScaling, Qt::SmoothTransformation));
    setup(benchmark::RegisterBenchmark("profile/scale_fast", benchScaling, Qt::FastTransformation));
    setup(benchmark::RegisterBenchmark("profile/generation_broadband", benchGeneration));
}

// The console output, plus each benchmark's median (or its only run) in ms.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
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

    double operator[](const std::string &name) const
    {
        const auto found = medians.find(name);
        return found == medians.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> medians;
};

struct Reference
{
    bool ok = false;
    double median = 0.0, min = 0.0, max = 0.0, compute = 0.0, draw = 0.0;
    int updates = 0;
    std::string note;
};

Reference runReference(const reference::Interpreter &python, const char *variant, int updates)
{
    Reference ref;
    const reference::Result run = reference::run(python, QStringLiteral("reference_image.py"),
        { QString::fromLatin1(variant), QString::number(updates) });
    if (!run.ok) {
        ref.note = run.note;
        return ref;
    }
    ref.median = reference::number(run.json, "total_ms", "median");
    ref.min = reference::number(run.json, "total_ms", "min");
    ref.max = reference::number(run.json, "total_ms", "max");
    ref.compute = reference::number(run.json, "compute_ms", "median");
    ref.draw = run.json.value(QStringLiteral("draw_ms_median_of_differences")).toDouble();
    ref.updates = run.json.value(QStringLiteral("updates")).toInt();
    ref.ok = ref.median > 0.0;
    ref.note = ref.ok ? "matplotlib " + run.json.value(QStringLiteral("matplotlib")).toString().toStdString()
                      : std::string("no times in its JSON");
    return ref;
}

void printRatio(const char *label, double numerator, double denominator)
{
    if (numerator > 0.0 && denominator > 0.0)
        std::printf("  %-46s %7.3f\n", label, numerator / denominator);
}

void printGoal(const char *label, double value, double limit)
{
    std::printf(
        "  %-46s %7.3f ms (goal < %g ms) %s\n", label, value, limit, value < limit ? "met" : "NOT met");
}

// Removes --name=VALUE or --name from the arguments; its value, or fallback.
std::string takeOption(std::vector<char *> &args, const char *name, const std::string &fallback)
{
    const std::string flag = std::string("--") + name;
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        const std::string arg = *it;
        if (arg == flag || arg.rfind(flag + "=", 0) == 0) {
            args.erase(it);
            return arg == flag ? std::string("1") : arg.substr(flag.size() + 1);
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<char *> args(argv, argv + argc);
    const bool withReference = takeOption(args, "no-reference", "").empty();
    const int refUpdates = std::max(1, std::atoi(takeOption(args, "ref-updates", "50").c_str()));

    // defaults that the command line may override: medians of nine short
    // runs, interleaved at random so that every case sees the machine's moods
    char repetitions[] = "--benchmark_repetitions=9";
    char minTime[] = "--benchmark_min_time=0.2";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, { repetitions, minTime, interleaving, aggregatesOnly });
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    // the real screen at 1920 x 1080
    foto2dim::errorBox = countErrorBox;
    foto2dim::askFileName = answerFileName;

    // the pictures of the mode-2 cases, made before any window
    QTemporaryDir photoFolder;
    Pictures pics;
    pictures = &pics;
    pics.shipped = QFileInfo(image::sharedState().imagePath).absoluteFilePath();
    QElapsedTimer making;
    making.start();
    {
        const QImage photo = photoLikePicture();
        for (int i = 0; i < 2; ++i) {
            pics.photo[i] = photoFolder.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QImageWriter writer(pics.photo[i], "jpeg");
            writer.setQuality(92);
            writer.setProgressiveScanWrite(true);
            if (!writer.write(photo)) {
                std::fprintf(stderr, "image_bench: cannot write %s\n", qPrintable(pics.photo[i]));
                return 2;
            }
        }
    }
    const qint64 makingMs = making.elapsed();
    if (image::greyLevels(image::loadPicture(pics.shipped)).empty()
        || image::greyLevels(image::loadPicture(pics.photo[0])).empty()) {
        std::fprintf(stderr,
            "image_bench: the pictures of the mode-2 cases cannot be read (run from the "
            "build folder)\n");
        return 2;
    }

    Screen s;
    screen = &s;
    s.window = new foto2dim(nullptr, 1);
    s.window->resize(1920, 1080);
    s.window->show();
    QElapsedTimer exposeTimer;
    exposeTimer.start();
    while (
        !(s.window->windowHandle() && s.window->windowHandle()->isExposed()) && exposeTimer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!s.window->windowHandle() || !s.window->windowHandle()->isExposed()) {
        std::fprintf(stderr, "image_bench: the window was never exposed\n");
        return 2;
    }
    attach(s, app);

    // the mode-2 window beside it, on the shipped picture
    Screen &v = pics.view;
    v.window = new foto2dim(nullptr, 2);
    v.window->resize(1920, 1080);
    v.window->show();
    attach(v, app);
    pics.intensity = child<QSlider>(v.window, "horizontalSlider");
    for (int i = 0; i < 20; ++i)
        drain();

    std::printf("Image screen benchmark: Qt %s, platform %s, mode 1 (Gaussian beam)\n", qVersion(),
        qPrintable(QGuiApplication::platformName()));
    std::printf("window %d x %d; surfaces", s.window->width(), s.window->height());
    for (QLabel *label : s.surfaces) {
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        std::printf(
            " %d x %d (picture %d x %d)", label->width(), label->height(), pixmap.width(), pixmap.height());
    }
    const int threads = fftThreads(0, image::gridSide);
    if (threads >= 0)
        std::printf(
            "\nfft2d threads for 256 x 256: %d (cores: %u)\n", threads, std::thread::hardware_concurrency());
    else
        std::printf("\nfft2d threads: not reported by the transform; cores: %u\n",
            std::thread::hardware_concurrency());
    std::printf("colour %s at start\n", s.colour->isChecked() ? "on" : "off");
    std::printf("mode 2: shipped picture %s; photo 6000 x 4000 progressive JPEG, %.1f MB, two copies made in "
                "%lld ms\n\n",
        qPrintable(QDir::toNativeSeparators(pics.shipped)), QFileInfo(pics.photo[0]).size() / 1e6,
        static_cast<long long>(makingMs));
    std::fflush(stdout);

    registerAll();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::cout.flush();

    // every timed step of the window cases
    std::printf("\nWindow cases, every timed step (ms): Google Benchmark's median of repetition means,\n"
                "then the median, min and max of all steps, and how the median step splits\n");
    std::printf("%-40s %8s %8s %8s %8s %8s %8s %7s %6s %6s\n", "case", "GB med", "step med", "min", "max",
        "handler", "paint", "paints", "other", "flush");
    int unpainted = 0;
    for (const Case &c : windowCases) {
        const auto found = samples.find(c.name);
        if (found == samples.end() || found->second.total.empty())
            continue;
        const Samples &sm = found->second;
        const auto minmax = std::minmax_element(sm.total.begin(), sm.total.end());
        const double n = double(sm.total.size());
        std::printf("%-40s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %7.2f %6.2f %6.2f", c.label, reporter[c.name],
            median(sm.total), *minmax.first, *minmax.second, median(sm.handler), median(sm.paint),
            sm.paints / n, sm.otherPaints / n, sm.flushes / n);
        if (sm.unpainted)
            std::printf("  UNPAINTED %d", sm.unpainted);
        std::printf("\n");
        unpainted += sm.unpainted;
    }
    std::printf("  (handler: control change until its handler returned; paint: event processing\n"
                "   until every surface with a new picture was painted; paints: surface Paint\n"
                "   events per step; other: Paint events of other widgets per step; flush: window\n"
                "   UpdateRequests per step)\n");

    std::printf("\nProfile without a window, GB median (ms):\n");
    for (const Case &c : profileCases)
        if (reporter[c.name] > 0.0)
            std::printf("  %-46s %7.3f\n", c.label, reporter[c.name]);
    const double filterMs = reporter["window/filter_step"];
    const double computeMs = reporter["profile/combination"] + reporter["profile/pipeline"];
    const double scaleMs = reporter["profile/scale_smooth"];
    if (filterMs > 0.0 && computeMs > 0.0) {
        std::printf(
            "  filter step %.3f = combination + pipeline %.3f (%.0f%%) + smooth scaling %.3f (%.0f%%)\n"
            "                      + rest (setPixmap, paint, flush) %.3f (%.0f%%)\n",
            filterMs, computeMs, 100.0 * computeMs / filterMs, scaleMs, 100.0 * scaleMs / filterMs,
            filterMs - computeMs - scaleMs, 100.0 * (filterMs - computeMs - scaleMs) / filterMs);
    }

    Reference refFull, refBlitPil;
    std::printf("\nReference (reference_image.py: numpy + matplotlib Agg, filter step, %d updates each):\n",
        refUpdates);
    if (withReference) {
        const reference::Interpreter python = reference::findPython(QStringLiteral("numpy, matplotlib"));
        std::printf("  python3: %s\n", python.note.c_str());
        std::fflush(stdout);
        refFull = runReference(python, "full", refUpdates);
        refBlitPil = runReference(python, "blit_pil", refUpdates);
        for (const auto &named :
            { std::make_pair("full", &refFull), std::make_pair("blit_pil", &refBlitPil) }) {
            const Reference &r = *named.second;
            if (r.ok)
                std::printf("  %-8s median %8.3f  min %8.3f  max %8.3f ms  (compute %.3f, draw %.3f; %s)\n",
                    named.first, r.median, r.min, r.max, r.compute, r.draw, r.note.c_str());
            else
                std::printf("  %-8s unavailable (%s)\n", named.first, r.note.c_str());
        }
    } else {
        std::printf("  skipped (--no-reference)\n");
    }

    std::printf("\nRatios of medians:\n");
    const double noiseMs = reporter["window/filter_step_noise"];
    if (refFull.ok) {
        printRatio("filter step / matplotlib full", filterMs, refFull.median);
        printRatio("filter step with noise / matplotlib full", noiseMs, refFull.median);
    }
    if (refBlitPil.ok) {
        printRatio("filter step / matplotlib blit_pil", filterMs, refBlitPil.median);
        printRatio("filter step with noise / matplotlib blit_pil", noiseMs, refBlitPil.median);
    }
    if (!refFull.ok && !refBlitPil.ok)
        std::printf("  (no reference times: nothing to compare with matplotlib)\n");
    printRatio("filter step / floor (labels repainted)", filterMs, reporter["window/floor_repaint"]);

    std::printf("\nGoals (reported, not enforced):\n");
    if (filterMs > 0.0)
        printGoal("filter step median", filterMs, 8.0);
    if (reporter["window/broadband/on"] > 0.0)
        printGoal("Broadband click median, on", reporter["window/broadband/on"], 20.0);
    if (reporter["window/broadband/off"] > 0.0)
        printGoal("Broadband click median, off", reporter["window/broadband/off"], 20.0);

    const double shippedStep = reporter["picture/noise_step/shipped"];
    const double photoStep = reporter["picture/noise_step/photo"];
    if (shippedStep > 0.0 && photoStep > 0.0) {
        const double ratio = photoStep / shippedStep;
        std::printf("  %-46s %7.3f    (goal < 1.2) %s\n", "intensity step, photo / shipped picture", ratio,
            ratio < 1.2 ? "met" : "NOT met");
    }
    if (reporter["picture/first_show/photo"] > 0.0)
        printGoal("first show of the photo", reporter["picture/first_show/photo"], 1000.0);
    if (reporter["picture/open_file/photo"] > 0.0)
        printGoal("\"Open file ...\" with the photo", reporter["picture/open_file/photo"], 1000.0);

    if (unpainted)
        std::printf("\nWARNING: %d timed steps ended without all three surfaces painted\n", unpainted);
    if (errorBoxes)
        std::printf("\nWARNING: the screen showed %d error boxes\n", errorBoxes);

    delete v.window;
    delete s.window;
    return 0;
}
