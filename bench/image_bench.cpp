// Times the image screen (mode 1, the Gaussian beam) as a user drives it: the
// real window at 1920 x 1080 on the offscreen platform, at a device-pixel
// ratio of 1 and then, in a second process, of 2 (see screendriver.h), from the control
// change until the three surfaces are painted. After each change the events
// are processed until every surface label has received its Paint event, so the
// handler (generation, combination, pipeline, scaling of the pictures) and
// the painting into the backing store with its flush are all inside the timed
// region; the Paint events are counted and reported per step.
//
// Cases, all with "Add filter" on and colour on unless the name says:
//   window/filter_step        band slider 80 <-> 81, noise off
//   window/filter_step_noise  the same with both noise boxes on
//   window/filter_step_1thread the same with the transforms and loops on one thread
//   window/noise/intensity    noise intensity slider 10 <-> 11, broadband on:
//                             new noise each step, then combination, pipeline
//   window/noise/frequency    grating frequency slider 175 <-> 176, the
//                             Gaussian grating on: a new grating each step
//   window/noise/band         grating band slider 39 <-> 40, the same
//   window/color_click/on|off "Color" pressed, to colour and back to grey
//   window/broadband/on|off   the "Broadband" box ticked and unticked
//   window/gaussian/on|off    the "Gaussian" box ticked and unticked
//   window/noise_only         "Noise only" pressed, on and off by turns,
//                             broadband on
//   window/zoom               the spectrum zoom "x2" and "x1" by turns
//   window/caption            the input caption pressed (clean source and
//                             combined input by turns), broadband on
//   window/floor_repaint      the three labels repainted, pictures unchanged
//   window/floor_setpixmap    the same pixmaps set again, then repainted
// and a profile without a window, on a grid of its own filled with the beam:
// the combination, the pipeline and its pieces (the two transforms, the log
// spectrum, the filter, the two pictures), the scaling of the three pictures
// to the surfaces, a generation with broadband noise.
//
// A second window in mode 2 (image filtering) times the picture cases, with
// the shipped picture and with photo-sized ones that the benchmark makes at
// start in a temporary folder, all with fine detail: a 6000 x 4000
// progressive JPEG as photo editors save them (the photo), a 6000 x 4000
// HEIC as phones save them (heic) and a 4096 x 4096 16-bit grey TIFF as lab
// cameras and microscopes save them (tiff16):
//   picture/noise_step/shipped|photo|heic|tiff16  intensity slider 10 <-> 11,
//                             broadband on: a new generation from the picture
//                             each step
//   picture/first_show/photo|heic|tiff16  a new mode-2 screen on a picture
//                             not shown before, from its construction until
//                             its three surfaces are painted
//   picture/open_file/photo   "Open file ..." on the shipped picture's screen,
//                             answered with the photo, until the screen it
//                             opens has painted its three surfaces
//   picture/decode/photo|heic|tiff16  the decoding alone, through the decoder
//                             process (image::decodedLevels, what a first
//                             show waits for) and in this process
//                             (greyLevels(loadPicture)) by turns, the first
//                             of the two alternating; the case's time is the
//                             process's, both are reported with the median
//                             of their differences
// The cold cases take turns between two copies of each picture, so that each
// step meets a file that was not read just before.
//
// The header tells how many threads fft2d uses on the grid; the profile
// times the transforms on one thread too.
//
// Google Benchmark with manual time: medians of repetitions, interleaved at
// random. The same run then starts the matplotlib reference of this folder
// (reference_image.py, variants full and blit_pil) and prints our filter step
// against it, since absolute times drift on shared machines.
//
// Run from the build folder:
//   ./bench/vellora_bench_image [--no-reference] [--ref-updates=50] [--ratio=1|2|both] [benchmark flags]
// The reference runs with the first python3 on the PATH that has numpy and
// matplotlib (VELLORA_PYTHON overrides it); VELLORA_REFERENCE_DIR overrides
// the folder of the reference scripts.

#include "bench/photolike.h"
#include "bench/screendriver.h"
#include "image/decoding.h"
#include "image/foto2dim.h"
#include "image/pipeline.h"
#include "image/sources.h"
#include "transform/fft2d.h"
#include "transform/fft2d_detail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using medians::timeLoop;
using screendriver::child;
using screendriver::Clock;
using screendriver::drain;

struct Screen
{
    foto2dim *window = nullptr;
    QLabel *surfaces[3] = {};
    QCheckBox *filter = nullptr; // "Add filter"
    QSlider *band = nullptr; // filter band
    QPushButton *colour = nullptr; // "Color"
    QCheckBox *broadband = nullptr; // "Broadband"
    QCheckBox *gaussian = nullptr; // the Gaussian grating
    QSlider *intensity = nullptr; // noise "Intensity"
    QSlider *frequency = nullptr; // grating "Frequency"
    QSlider *gratingBand = nullptr; // grating "Band"
    QPushButton *noiseOnly = nullptr; // "Noise only"
    QPushButton *caption = nullptr; // the input caption: clean view toggle
    QRadioButton *zoom1 = nullptr; // zoom "x1"
    QRadioButton *zoom2 = nullptr; // zoom "x2"
    screendriver::PaintCounter counter; // of the three surfaces
};

// Finds the controls that the cases drive and counts the surfaces' paints.
void attach(Screen &s)
{
    const char *surfaceNames[3] = { "label", "label_2", "label_3" };
    for (int i = 0; i < 3; ++i)
        s.surfaces[i] = child<QLabel>(s.window, surfaceNames[i]);
    s.counter.watch(s.window, { s.surfaces[0], s.surfaces[1], s.surfaces[2] });
    s.filter = child<QCheckBox>(s.window, "checkBox_6");
    s.band = child<QSlider>(s.window, "horizontalSlider_4");
    s.colour = child<QPushButton>(s.window, "pushButton_7");
    s.broadband = child<QCheckBox>(s.window, "checkBox");
    s.gaussian = child<QCheckBox>(s.window, "checkBox_2");
    s.intensity = child<QSlider>(s.window, "horizontalSlider");
    s.frequency = child<QSlider>(s.window, "horizontalSlider_2");
    s.gratingBand = child<QSlider>(s.window, "horizontalSlider_3");
    s.noiseOnly = child<QPushButton>(s.window, "pushButton_8");
    s.caption = child<QPushButton>(s.window, "pushButton_10");
    s.zoom1 = child<QRadioButton>(s.window, "radioButton");
    s.zoom2 = child<QRadioButton>(s.window, "radioButton_2");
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

qint64 pictureKey(const QLabel *surface)
{
    return surface->pixmap(Qt::ReturnByValue).cacheKey();
}

// One timed step of the case `name`: action() changes a control; the clock
// stops once every surface that got a new picture has been painted (a
// surface whose picture did not change is not drawn again; a step that only
// repaints waits for all three).
void timedStep(benchmark::State &state, const std::string &name, const std::function<void()> &action)
{
    drain();
    qint64 keys[3];
    for (int i = 0; i < 3; ++i)
        keys[i] = pictureKey(screen->surfaces[i]);
    screendriver::timedStep(state, name, screen->counter, action, [&keys] {
        unsigned changed = 0;
        for (int i = 0; i < 3; ++i)
            if (pictureKey(screen->surfaces[i]) != keys[i])
                changed |= 1u << i;
        return changed;
    });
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
void benchFilterStep(benchmark::State &state, const std::string &name, bool noise, bool oneThread)
{
    if (oneThread)
        setFft2dThreads(1);
    enterState(true, noise, noise);
    for (auto _ : state)
        timedStep(state, name, [] { screen->band->setValue(screen->band->value() == 80 ? 81 : 80); });
    if (oneThread)
        setFft2dThreads(0);
}

// A noise slider dragged between a and a + 1, with the noise boxes as given.
void benchNoiseSlider(benchmark::State &state, const std::string &name, QSlider *slider, int a,
    bool broadbandOn, bool gaussianOn)
{
    enterState(true, broadbandOn, gaussianOn);
    slider->setValue(a);
    drain();
    for (auto _ : state)
        timedStep(state, name, [slider, a] { slider->setValue(slider->value() == a ? a + 1 : a); });
}

// A click that turns `button` to `target`; the click back runs untimed first.
template <class Button>
void benchClickTo(benchmark::State &state, const std::string &name, Button *button, bool target)
{
    enterState(true, false, false);
    for (auto _ : state) {
        if (button->isChecked() == target) {
            button->click();
            drain();
        }
        timedStep(state, name, [button] { button->click(); });
    }
    enterState(true, false, false);
}

// Clicks on `first` and `second` by turns, each one timed (a toggle button
// is both: on and off by turns), with broadband noise as given; the screen
// is left as it was found.
void benchClicks(benchmark::State &state, const std::string &name, QAbstractButton *first,
    QAbstractButton *second, bool broadbandOn)
{
    enterState(true, broadbandOn, false);
    bool firstNext = true;
    for (auto _ : state) {
        QAbstractButton *button = firstNext ? first : second;
        firstNext = !firstNext;
        timedStep(state, name, [button] { button->click(); });
    }
    if (!firstNext)
        second->click();
    enterState(true, false, false);
}

// The surfaces repainted with the pictures they have: by update() alone, or
// by setting the same pixmaps again (what the screen's display step does
// after scaling: setPixmap, relayout, repaint).
void benchFloor(benchmark::State &state, const std::string &name, bool setPixmaps)
{
    enterState(true, false, false);
    for (auto _ : state)
        timedStep(state, name, [setPixmaps] {
            for (QLabel *label : screen->surfaces) {
                if (setPixmaps)
                    label->setPixmap(label->pixmap(Qt::ReturnByValue));
                else
                    label->update();
            }
        });
}

// --- picture cases ---------------------------------------------------------

// A photo-sized picture of one kind, in two copies that the cold cases read
// by turns.
struct Photo
{
    const char *kind; // the end of its cases' names
    const char *what; // "6000 x 4000 HEIC"
    QString copy[2];
    int lastRead = 0; // the copy that a case read last

    // the copy that no case has read since the other one
    const QString &other()
    {
        lastRead ^= 1;
        return copy[lastRead];
    }
};

enum PhotoKind { JpegPhoto, HeicPhoto, GreyTiffPhoto, photoKinds };

struct Pictures
{
    QString shipped; // the default picture, absolute
    Photo photos[photoKinds] = { { "photo", "6000 x 4000 progressive JPEG", {} },
        { "heic", "6000 x 4000 HEIC", {} }, { "tiff16", "4096 x 4096 16-bit grey TIFF", {} } };
    Screen view; // the mode-2 window
};

Pictures *pictures = nullptr;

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
    screen->intensity->setValue(10);
    // the first generation on this path, untimed
    child<QPushButton>(screen->window, "pushButton")->click();
    drain();
}

// photo: null for the shipped picture
void benchNoiseStep(benchmark::State &state, const std::string &name, Photo *photo)
{
    Screen *before = screen;
    if (photo)
        photo->lastRead = 0;
    enterPicture(photo ? photo->copy[0] : pictures->shipped);
    QSlider *intensity = screen->intensity;
    for (auto _ : state)
        timedStep(state, name, [intensity] { intensity->setValue(intensity->value() == 10 ? 11 : 10); });
    screen = before;
}

// One cold step: a new screen on a photo not read just before (first show),
// or "Open file ..." answered with one on a new screen with the shipped
// picture. The clock runs until the screen that shows the photo is painted.
void benchColdPhoto(benchmark::State &state, const std::string &name, Photo *kind, bool openFile)
{
    screendriver::Samples &s = screendriver::samples(name);
    for (auto _ : state) {
        PaintLog log;
        std::unique_ptr<foto2dim> first;
        const QString &photo = kind->other();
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
        s.add(state, t0, t1, t2, painted && errorBoxes == boxes && image::sharedState().imagePath == photo);
        nextFileName.clear();
        first.reset();
        drain();
    }
}

// Decodings of one picture kind by both ways, each step's pair in an order
// that alternates.
struct DecodePairs
{
    std::vector<double> process, inProcess, difference; // ms
    int failed = 0;
};

std::map<std::string, DecodePairs> &decodePairs()
{
    static std::map<std::string, DecodePairs> all;
    return all;
}

// The decoder process's share of a first show: image::decodedLevels (spawn,
// the decoder's start, its plugins, the decode, the answer over the pipe)
// against greyLevels(loadPicture) in this process, on the two copies by
// turns. Neither goes through the screen's cache, so the turns of the cold
// cases are left as they are. The case's time is the process's.
void benchDecode(benchmark::State &state, const std::string &name, Photo *kind)
{
    screendriver::Samples &s = screendriver::samples(name);
    DecodePairs &pairs = decodePairs()[name];
    bool processFirst = pairs.process.size() % 2 == 0;
    for (auto _ : state) {
        const QString &photo = kind->copy[pairs.process.size() % 2];
        Clock::time_point p0, p1, q0, q1;
        std::vector<int> byProcess, inProcess;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == processFirst) {
                p0 = Clock::now();
                byProcess = image::decodedLevels(photo);
                p1 = Clock::now();
            } else {
                q0 = Clock::now();
                inProcess = image::greyLevels(image::loadPicture(photo));
                q1 = Clock::now();
            }
        }
        processFirst = !processFirst;
        const bool same = !byProcess.empty() && byProcess == inProcess;
        if (!same)
            ++pairs.failed;
        s.add(state, p0, p1, p1, same);
        const double processMs = std::chrono::duration<double, std::milli>(p1 - p0).count();
        const double inProcessMs = std::chrono::duration<double, std::milli>(q1 - q0).count();
        pairs.process.push_back(processMs);
        pairs.inProcess.push_back(inProcessMs);
        pairs.difference.push_back(processMs - inProcessMs);
    }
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
    setFft2dThreads(threads);
    Grids g;
    timeLoop(
        state, [&] { g.restore(); },
        [&] {
            benchmark::DoNotOptimize(
                fft2d(g.working.rows(), image::gridSide, image::gridSide, 1, image::gridLog2));
            benchmark::DoNotOptimize(
                fft2d(g.working.rows(), image::gridSide, image::gridSide, -1, image::gridLog2));
        });
    setFft2dThreads(0);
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
// size in device pixels, as the screen displays them.
void benchScaling(benchmark::State &state, Qt::TransformationMode mode)
{
    Grids g;
    const QImage input = image::greyPicture(g.working.rows());
    const image::PipelineResult result = image::runPipeline(g.working.rows(), screenPipeline(80, 1));
    const QImage *pictures[3] = { &input, &result.spectrum, &result.output };
    int sides[3];
    for (int i = 0; i < 3; ++i)
        sides[i] = qRound(std::min(screen->surfaces[i]->width(), screen->surfaces[i]->height())
            * screen->surfaces[i]->devicePixelRatioF());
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

const std::vector<screendriver::Case> windowCases = {
    { "window/filter_step", "filter step (band 80/81, noise off)" },
    { "window/filter_step_noise", "filter step, both noise boxes on" },
    { "window/filter_step_1thread", "filter step, all on one thread" },
    { "window/noise/intensity", "noise intensity step, broadband on" },
    { "window/noise/frequency", "grating frequency step, grating on" },
    { "window/noise/band", "grating band step, grating on" },
    { "window/color_click/on", "\"Color\" click, grey -> colour" },
    { "window/color_click/off", "\"Color\" click, colour -> grey" },
    { "window/broadband/on", "\"Broadband\" click, on" },
    { "window/broadband/off", "\"Broadband\" click, off" },
    { "window/gaussian/on", "\"Gaussian\" click, on" },
    { "window/gaussian/off", "\"Gaussian\" click, off" },
    { "window/noise_only", "\"Noise only\" click, on / off" },
    { "window/zoom", "zoom click, x2 / x1" },
    { "window/caption", "input caption click, clean / combined" },
    { "window/floor_repaint", "floor: 3 labels update(), unchanged" },
    { "window/floor_setpixmap", "floor: same 3 pixmaps set again" },
    { "picture/noise_step/shipped", "mode 2: intensity step, shipped picture" },
    { "picture/noise_step/photo", "mode 2: intensity step, 6000 x 4000 photo" },
    { "picture/noise_step/heic", "mode 2: intensity step, 6000 x 4000 HEIC" },
    { "picture/noise_step/tiff16", "mode 2: intensity step, 16-bit TIFF" },
    { "picture/first_show/photo", "mode 2: first show of the photo" },
    { "picture/first_show/heic", "mode 2: first show of the HEIC" },
    { "picture/first_show/tiff16", "mode 2: first show of the 16-bit TIFF" },
    { "picture/open_file/photo", "mode 2: \"Open file ...\" with the photo" },
    { "picture/decode/photo", "decoder process alone, the photo" },
    { "picture/decode/heic", "decoder process alone, the HEIC" },
    { "picture/decode/tiff16", "decoder process alone, the 16-bit TIFF" },
};

const screendriver::Case profileCases[] = {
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
    using screendriver::add;
    using screendriver::addSteps;
    addSteps("window/filter_step", benchFilterStep, false, false);
    addSteps("window/filter_step_noise", benchFilterStep, true, false);
    addSteps("window/filter_step_1thread", benchFilterStep, false, true);
    addSteps("window/noise/intensity", benchNoiseSlider, screen->intensity, 10, true, false);
    addSteps("window/noise/frequency", benchNoiseSlider, screen->frequency, 175, false, true);
    addSteps("window/noise/band", benchNoiseSlider, screen->gratingBand, 39, false, true);
    addSteps("window/color_click/on", benchClickTo<QPushButton>, screen->colour, true);
    addSteps("window/color_click/off", benchClickTo<QPushButton>, screen->colour, false);
    addSteps("window/broadband/on", benchClickTo<QCheckBox>, screen->broadband, true);
    addSteps("window/broadband/off", benchClickTo<QCheckBox>, screen->broadband, false);
    addSteps("window/gaussian/on", benchClickTo<QCheckBox>, screen->gaussian, true);
    addSteps("window/gaussian/off", benchClickTo<QCheckBox>, screen->gaussian, false);
    addSteps("window/noise_only", benchClicks, screen->noiseOnly, screen->noiseOnly, true);
    addSteps("window/zoom", benchClicks, screen->zoom2, screen->zoom1, false);
    addSteps("window/caption", benchClicks, screen->caption, screen->caption, true);
    addSteps("window/floor_repaint", benchFloor, false);
    addSteps("window/floor_setpixmap", benchFloor, true);

    addSteps("picture/noise_step/shipped", benchNoiseStep, static_cast<Photo *>(nullptr));
    for (Photo &photo : pictures->photos) {
        const std::string kind = photo.kind;
        addSteps("picture/noise_step/" + kind, benchNoiseStep, &photo);
        addSteps("picture/first_show/" + kind, benchColdPhoto, &photo, false);
        addSteps("picture/decode/" + kind, benchDecode, &photo);
    }
    addSteps("picture/open_file/photo", benchColdPhoto, &pictures->photos[JpegPhoto], true);

    add("profile/combination", benchCombination);
    add("profile/pipeline", benchPipeline, 1);
    add("profile/pipeline_grey", benchPipeline, 0);
    add("profile/fft2d_pair", benchTransforms, 0);
    add("profile/fft2d_pair_1thread", benchTransforms, 1);
    add("profile/piece/log_spectrum", benchPiece, Piece::LogSpectrum);
    add("profile/piece/filter_and_circle", benchPiece, Piece::Filter);
    add("profile/piece/spectrum_picture", benchPiece, Piece::SpectrumPicture);
    add("profile/piece/output_picture", benchPiece, Piece::OutputPicture);
    add("profile/scale_smooth", benchScaling, Qt::SmoothTransformation);
    add("profile/scale_fast", benchScaling, Qt::FastTransformation);
    add("profile/generation_broadband", benchGeneration);
}

// Writes `picture` to `path` with Qt's writer for `format` (quality -1: the
// writer's own); false, with a complaint, when it cannot.
bool writePicture(
    const QImage &picture, const QString &path, const char *format, int quality, bool progressive = false)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (writer.write(picture))
        return true;
    std::fprintf(
        stderr, "image_bench: cannot write %s (%s)\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

// The pictures of the mode-2 cases, written before any window in `makingMs`;
// false when they cannot be read back, here or by the decoder.
bool makePictures(Pictures &pics, const QTemporaryDir &folder, qint64 &makingMs)
{
    pics.shipped = QFileInfo(image::sharedState().imagePath).absoluteFilePath();
    QElapsedTimer making;
    making.start();
    const QImage photo = photolike::colourPicture(6000, 4000);
    Photo &jpeg = pics.photos[JpegPhoto];
    for (int i = 0; i < 2; ++i) {
        jpeg.copy[i] = folder.filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!writePicture(photo, jpeg.copy[i], "jpeg", 92, true))
            return false;
    }
    // the others are written once and copied: their encoders are slow. At
    // quality 50 the HEIC takes 8 MB, about what a phone saves at this size
    // (grain on every pixel makes it large: at 85 it took 23 MB)
    Photo &heic = pics.photos[HeicPhoto];
    heic.copy[0] = folder.filePath(QStringLiteral("photo0.heic"));
    if (!writePicture(photo, heic.copy[0], "heic", 50))
        return false;
    Photo &tiff = pics.photos[GreyTiffPhoto];
    tiff.copy[0] = folder.filePath(QStringLiteral("grey0.tif"));
    if (!writePicture(photolike::grey16Picture(4096, 4096), tiff.copy[0], "tiff", -1))
        return false;
    for (Photo *p : { &heic, &tiff }) {
        p->copy[1]
            = folder.filePath(QFileInfo(p->copy[0]).fileName().replace(QLatin1Char('0'), QLatin1Char('1')));
        if (!QFile::copy(p->copy[0], p->copy[1]))
            return false;
    }
    makingMs = making.elapsed();
    if (image::greyLevels(image::loadPicture(pics.shipped)).empty())
        return false;
    for (const Photo &p : pics.photos) {
        const std::vector<int> levels = image::greyLevels(image::loadPicture(p.copy[0]));
        if (levels.empty() || image::decodedLevels(p.copy[1]) != levels) {
            std::fprintf(stderr, "image_bench: the decoder gives other levels for the %s, or none\n", p.what);
            return false;
        }
    }
    return true;
}

// The mode-1 screen `s` and the mode-2 one beside it, on the shipped picture.
void open(Screen &s, Pictures &pics)
{
    s.window = new foto2dim(nullptr, 1);
    screendriver::showExposed(s.window);
    attach(s);
    Screen &v = pics.view;
    v.window = new foto2dim(nullptr, 2);
    screendriver::showExposed(v.window);
    attach(v);
    for (int i = 0; i < 20; ++i)
        drain();
}

void printHeader(const Screen &s, const Pictures &pics, qint64 makingMs)
{
    std::printf("Image screen benchmark: Qt %s, platform %s, mode 1 (Gaussian beam)\n", qVersion(),
        qPrintable(QGuiApplication::platformName()));
    std::printf("window %d x %d (%s); surfaces", s.window->width(), s.window->height(),
        screendriver::density(s.window).c_str());
    for (QLabel *label : s.surfaces) {
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        std::printf(
            " %d x %d (picture %d x %d)", label->width(), label->height(), pixmap.width(), pixmap.height());
    }
    std::printf("\nfft2d threads for 256 x 256: %d (cores: %u)\n", fft2dThreads(image::gridSide),
        std::thread::hardware_concurrency());
    std::printf("colour %s at start\n", s.colour->isChecked() ? "on" : "off");
    std::printf(
        "mode 2: shipped picture %s; two copies each of", qPrintable(QDir::toNativeSeparators(pics.shipped)));
    for (const Photo &p : pics.photos)
        std::printf("%s %s (%s) %.1f MB", &p == pics.photos ? "" : ",", p.what, p.kind,
            QFileInfo(p.copy[0]).size() / 1e6);
    std::printf(", made in %lld ms\n\n", static_cast<long long>(makingMs));
    std::fflush(stdout);
}

void report(const medians::Reporter &median, const std::map<std::string, screendriver::Reference> &refs)
{
    using screendriver::printRatio;
    std::printf("\nProfile without a window, GB median (ms):\n");
    for (const screendriver::Case &c : profileCases)
        if (median[c.name] > 0.0)
            std::printf("  %-46s %7.3f\n", c.label, median[c.name]);
    const double filterMs = median["window/filter_step"];
    const double computeMs = median["profile/combination"] + median["profile/pipeline"];
    const double scaleMs = median["profile/scale_smooth"];
    if (filterMs > 0.0 && computeMs > 0.0) {
        std::printf(
            "  filter step %.3f = combination + pipeline %.3f (%.0f%%) + smooth scaling %.3f (%.0f%%)\n"
            "                      + rest (setPixmap, paint, flush) %.3f (%.0f%%)\n",
            filterMs, computeMs, 100.0 * computeMs / filterMs, scaleMs, 100.0 * scaleMs / filterMs,
            filterMs - computeMs - scaleMs, 100.0 * (filterMs - computeMs - scaleMs) / filterMs);
        std::printf("  (the profile scales all three pictures one after another; a filter step scales\n"
                    "   the two that changed, side by side)\n");
    }

    std::printf("\nRatios of medians:\n");
    screendriver::printRatios(
        { { "filter step", filterMs }, { "filter step with noise", median["window/filter_step_noise"] } },
        refs);
    printRatio("filter step / floor (labels repainted)", filterMs, median["window/floor_repaint"]);
    for (const Photo &p : pictures->photos)
        printRatio(("intensity step, " + std::string(p.kind) + " / shipped picture").c_str(),
            median["picture/noise_step/" + std::string(p.kind)], median["picture/noise_step/shipped"]);

    std::printf("\nDecoding alone, the same copy through the decoder process and in this process by\n"
                "turns, medians of all steps (ms):\n");
    std::printf("  %-30s %9s %11s %11s %6s\n", "picture", "process", "in process", "difference", "steps");
    for (const Photo &p : pictures->photos) {
        const auto found = decodePairs().find("picture/decode/" + std::string(p.kind));
        if (found == decodePairs().end() || found->second.process.empty())
            continue;
        const DecodePairs &d = found->second;
        std::printf("  %-30s %9.1f %11.1f %11.1f %6zu", p.what, screendriver::median(d.process),
            screendriver::median(d.inProcess), screendriver::median(d.difference), d.process.size());
        if (d.failed)
            std::printf("  DIFFERENT OR EMPTY %d", d.failed);
        std::printf("\n");
    }
    std::printf("  (difference: the median of each step's process minus in-process time; a first show\n"
                "   decoded in this process would take about its median less)\n");
}

} // namespace

int main(int argc, char **argv)
{
    screendriver::prepare(argc, argv);
    QApplication app(argc, argv);
    const screendriver::Options options = screendriver::start(argc, argv, 50);
    foto2dim::errorBox = countErrorBox;
    foto2dim::askFileName = answerFileName;

    QTemporaryDir photoFolder;
    Pictures pics;
    pictures = &pics;
    qint64 makingMs = 0;
    if (!makePictures(pics, photoFolder, makingMs)) {
        std::fprintf(stderr,
            "image_bench: the pictures of the mode-2 cases cannot be read (run from the "
            "build folder)\n");
        return 2;
    }
    Screen s;
    screen = &s;
    open(s, pics);
    printHeader(s, pics, makingMs);

    registerAll();
    medians::Reporter reporter;
    screendriver::run(reporter, windowCases);
    const auto refs
        = screendriver::runReferences(options, "reference_image.py", "filter step", { "full", "blit_pil" });
    report(reporter, refs);
    if (errorBoxes)
        std::printf("\nWARNING: the screen showed %d error boxes\n", errorBoxes);
    screendriver::secondDensity(
        options, reporter, windowCases, refs, { { "filter step", "window/filter_step" } });

    delete pics.view.window;
    delete s.window;
    return 0;
}
