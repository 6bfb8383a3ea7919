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

#include "bench/screendriver.h"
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

struct Pictures
{
    QString shipped; // the default picture, absolute
    QString photo[2]; // two copies of the photo-sized picture
    int lastRead = 0; // the copy that a case read last
    Screen view; // the mode-2 window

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
    screen->intensity->setValue(10);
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
    QSlider *intensity = screen->intensity;
    for (auto _ : state)
        timedStep(state, name, [intensity] { intensity->setValue(intensity->value() == 10 ? 11 : 10); });
    screen = before;
}

// One cold step: a new screen on a photo not read just before (first show),
// or "Open file ..." answered with one on a new screen with the shipped
// picture. The clock runs until the screen that shows the photo is painted.
void benchColdPhoto(benchmark::State &state, const std::string &name, bool openFile)
{
    screendriver::Samples &s = screendriver::samples(name);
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
        s.add(state, t0, t1, t2, painted && errorBoxes == boxes && image::sharedState().imagePath == photo);
        nextFileName.clear();
        first.reset();
        drain();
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
    { "picture/first_show/photo", "mode 2: first show of the photo" },
    { "picture/open_file/photo", "mode 2: \"Open file ...\" with the photo" },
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

    addSteps("picture/noise_step/shipped", benchNoiseStep, false);
    addSteps("picture/noise_step/photo", benchNoiseStep, true);
    addSteps("picture/first_show/photo", benchColdPhoto, false);
    addSteps("picture/open_file/photo", benchColdPhoto, true);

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

// The pictures of the mode-2 cases, written before any window in `makingMs`;
// false when they cannot be read back.
bool makePictures(Pictures &pics, const QTemporaryDir &folder, qint64 &makingMs)
{
    pics.shipped = QFileInfo(image::sharedState().imagePath).absoluteFilePath();
    QElapsedTimer making;
    making.start();
    const QImage photo = photoLikePicture();
    for (int i = 0; i < 2; ++i) {
        pics.photo[i] = folder.filePath(QStringLiteral("photo%1.jpg").arg(i));
        QImageWriter writer(pics.photo[i], "jpeg");
        writer.setQuality(92);
        writer.setProgressiveScanWrite(true);
        if (!writer.write(photo)) {
            std::fprintf(stderr, "image_bench: cannot write %s\n", qPrintable(pics.photo[i]));
            return false;
        }
    }
    makingMs = making.elapsed();
    return !image::greyLevels(image::loadPicture(pics.shipped)).empty()
        && !image::greyLevels(image::loadPicture(pics.photo[0])).empty();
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
    std::printf("mode 2: shipped picture %s; photo 6000 x 4000 progressive JPEG, %.1f MB, two copies made in "
                "%lld ms\n\n",
        qPrintable(QDir::toNativeSeparators(pics.shipped)), QFileInfo(pics.photo[0]).size() / 1e6,
        static_cast<long long>(makingMs));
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
    printRatio("intensity step, photo / shipped picture", median["picture/noise_step/photo"],
        median["picture/noise_step/shipped"]);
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
