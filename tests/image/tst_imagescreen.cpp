#include "common/edition.h"
#include "image/foto2dim.h"
#include "image/pipeline.h"
#include "image/sources.h"
#include "tests/support/patience.h"
#include "tests/support/picturefiles.h"
#include "tests/support/screens.h"
#include "tests/support/screentools.h"

#include <QApplication>
#include <QBackingStore>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

// The image screen at work, in both modes, driven the way a user drives it:
// what the three surfaces show after each kind of control change, how the
// controls enable one another, and what a picture that cannot be opened
// does. The pure model has its own test.
class TestImageScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstShow_data();
    void firstShow();
    void restoreFromMinimisedChangesNothing();
    void hiddenControlsRunTheirSteps();
    void broadbandBox();
    void gaussianBoxAloneAndBoth();
    void noiseOnly();
    void cleanInputView_data();
    void cleanInputView();
    void offSlidersDoNotRecompute_data();
    void offSlidersDoNotRecompute();
    void filterAndCircle();
    void zoomThenColour();
    void resizeFitsWithoutRecomputing();
    void surfacesPaintLikePlainLabels_data();
    void surfacesPaintLikePlainLabels();
    void openFileThenLoadDefaults();
    void openFileRefused_data();
    void openFileRefused();
    void refusedChoiceKeepsPicture_data();
    void refusedChoiceKeepsPicture();
    void missingDefaultPicture();
    void truncatedBmpShowsWhatItHas();

private:
    // a new screen at the size of a full-screen window, shown and painted
    foto2dim *open(int mode) { return window.open(QSize(1920, 1080), nullptr, mode); }

    GuardedScreen<foto2dim> window;
    QString startFolder;
};

namespace {

// The error box and the file dialog, answered by the test.
int errorBoxes = 0;
QString nextAnswer;
QString askedFolder, askedFilter, askedCaption;

void countErrorBox(QWidget *)
{
    ++errorBoxes;
}

QString answerFileName(QWidget *, const QString &caption, const QString &folder, const QString &filter)
{
    askedCaption = caption;
    askedFolder = folder;
    askedFilter = filter;
    return nextAnswer;
}

QImage surfaceImage(QObject *screen, const char *name)
{
    return child<QLabel>(screen, name)->pixmap(Qt::ReturnByValue).toImage();
}

qint64 surfaceKey(QObject *screen, const char *name)
{
    return child<QLabel>(screen, name)->pixmap(Qt::ReturnByValue).cacheKey();
}

// Keys of the three surfaces' pixmaps: a new key is a new picture.
QVector<qint64> surfaceKeys(QObject *screen)
{
    return { surfaceKey(screen, "label"), surfaceKey(screen, "label_2"), surfaceKey(screen, "label_3") };
}

// Whether the pipeline ran during an action: every run sets the input
// view back to the combined input, so a mark left there tells.
bool pipelineRan(const std::function<void()> &action)
{
    image::sharedState().inputView = 5;
    action();
    const bool ran = image::sharedState().inputView == -1;
    if (!ran)
        image::sharedState().inputView = -1;
    return ran;
}

int pixelsWhere(const QImage &picture, const std::function<bool(QColor)> &test)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += test(picture.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool isRed(QColor c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool isBlack(QColor c)
{
    return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

// Mean absolute difference per channel of two pictures of the same size.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1e9;
    double d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            d += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                + std::abs(p.blue() - q.blue());
        }
    return d / (3.0 * a.width() * a.height());
}

// Whether the source grid holds these grey levels, im 0.
bool sourceHolds(const std::vector<int> &levels)
{
    const image::OwnedGrid &source = image::sharedState().sourceGrid;
    if (levels.size() != std::size_t(image::gridSize) || !source.exists())
        return false;
    for (int x = 0; x < image::gridSide; ++x)
        for (int y = 0; y < image::gridSide; ++y)
            if (source.at(x, y).re != levels[x * image::gridSide + y] || source.at(x, y).im != 0)
                return false;
    return true;
}

QString caption(QObject *screen)
{
    return child<QPushButton>(screen, "pushButton_10")->text();
}

QString inputCaption()
{
    return isRussianEdition ? QStringLiteral("Исходный сигнал") : QStringLiteral("Input signal");
}
QString signalAndNoiseCaption()
{
    return isRussianEdition ? QStringLiteral("Сигнал + шум") : QStringLiteral("Signal + noise");
}
QString noiseCaption()
{
    return isRussianEdition ? QStringLiteral("Шум") : QStringLiteral("Noise");
}

// A picture that is easy to recognise: left half white, right half black.
QImage halves()
{
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 150; ++x)
            picture.setPixel(x, y, qRgb(255, 255, 255));
    return picture;
}

} // namespace

void TestImageScreen::init()
{
    startFolder = QDir::currentPath();
    image::sharedState().imagePath = image::defaultPicturePath();
    errorBoxes = 0;
    nextAnswer.clear();
    foto2dim::errorBox = countErrorBox;
    foto2dim::askFileName = answerFileName;
    window.listen();
}

void TestImageScreen::cleanup()
{
    window.reset();
    QDir::setCurrent(startFolder);
}

void TestImageScreen::firstShow_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("beam") << 1;
    QTest::newRow("picture") << 2;
}

void TestImageScreen::firstShow()
{
    QFETCH(int, mode);
    foto2dim *screen = open(mode);
    QCOMPARE(errorBoxes, 0);

    // colour on, colour legend, x1, no noise, no filter
    QVERIFY(child<QPushButton>(screen, "pushButton_7")->isChecked());
    QCOMPARE(child<QStackedWidget>(screen, "stackedWidget_2")->currentIndex(), 1);
    QVERIFY(child<QRadioButton>(screen, "radioButton")->isChecked());
    QCOMPARE(image::sharedState().spectrumZoom, 1);
    QCOMPARE(image::sharedState().inputView, -1);
    QCOMPARE(caption(screen), inputCaption());

    // mode 1 has no "Image" group: three groups share the row
    auto *imagePage = child<QStackedWidget>(screen, "stackedWidget");
    QCOMPARE(imagePage->isVisible(), mode == 2);
    QCOMPARE(imagePage->currentIndex(), mode == 2 ? 0 : 1);
    QCOMPARE(child<QPushButton>(screen, "pushButton_5")->isVisible(), mode == 2);

    // three square pictures on the smaller side of their surfaces
    for (const char *name : { "label", "label_2", "label_3" }) {
        auto *surface = child<QLabel>(screen, name);
        const QPixmap p = surface->pixmap(Qt::ReturnByValue);
        const int side = qMin(surface->width(), surface->height());
        QVERIFY2(side > 300, name);
        QCOMPARE(p.size(), QSize(side, side));
    }
    // without the filter the output shows the input again
    QVERIFY(meanDifference(surfaceImage(screen, "label"), surfaceImage(screen, "label_3")) < 2.0);

    // the grids hold the source: the beam peaks at 254 in mode 1
    if (mode == 1)
        QCOMPARE(double(image::sharedState().sourceGrid.at(129, 129).re), 254.0);
}

// The first show starts the screen; showing it again after minimising
// leaves colours, zoom and pictures alone.
void TestImageScreen::restoreFromMinimisedChangesNothing()
{
    foto2dim *screen = open(1);
    userClick(child<QRadioButton>(screen, "radioButton_3"));
    userClick(child<QCheckBox>(screen, "checkBox"));
    const QVector<qint64> keys = surfaceKeys(screen);
    screen->showMinimized();
    screen->hide();
    screen->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(screen, patienceMs));
    QVERIFY(child<QPushButton>(screen, "pushButton_7")->isChecked());
    QVERIFY(child<QRadioButton>(screen, "radioButton_3")->isChecked());
    QCOMPARE(image::sharedState().spectrumZoom, 4);
    QCOMPARE(surfaceKeys(screen), keys);
}

// The five hidden controls: no mouse reaches them, but click() runs the
// step each stands for. Marks in the grids show which step ran: the
// generation refills the source, the combination rebuilds the working grid
// from source and noise, the pipeline alone only transforms the working grid
// forward and back, which leaves it as it was.
void TestImageScreen::hiddenControlsRunTheirSteps()
{
    foto2dim *screen = open(1);
    userClick(child<QCheckBox>(screen, "checkBox")); // the noise flag is enabled with some noise on
    image::ImageState &state = image::sharedState();
    const double sourceMark = 1000.0, workingMark = -777.0;
    enum Working { Combined, Untouched };
    struct
    {
        const char *trigger;
        bool sourceRefilled;
        Working working;
    } steps[] = { { "pushButton", true, Combined }, { "pushButton_6", false, Combined },
        { "pushButton_2", false, Untouched }, { "checkBox_4", false, Combined },
        { "checkBox_5", false, Combined } };
    for (const auto &step : steps) {
        state.sourceGrid.at(0, 0).re = sourceMark;
        state.workingGrid.at(0, 0) = { workingMark, 0.0L };
        QVERIFY2(pipelineRan([&] { child<QAbstractButton>(screen, step.trigger)->click(); }), step.trigger);
        const double source = double(state.sourceGrid.at(0, 0).re);
        QCOMPARE(source, step.sourceRefilled ? 0.0 : sourceMark);
        // combined as the two flags say, after a transform there and back
        const double expected = step.working == Untouched
            ? workingMark
            : (child<QCheckBox>(screen, "checkBox_4")->isChecked() ? source : 0.0)
                + (child<QCheckBox>(screen, "checkBox_5")->isChecked() ? double(state.noiseGrid.at(0, 0).re)
                                                                       : 0.0);
        QVERIFY2(qAbs(double(state.workingGrid.at(0, 0).re) - expected) < 1e-6, step.trigger);
    }
}

void TestImageScreen::broadbandBox()
{
    foto2dim *screen = open(1);
    auto *box = child<QCheckBox>(screen, "checkBox");
    auto *noiseOnly = child<QPushButton>(screen, "pushButton_8");
    const QImage clean = surfaceImage(screen, "label");

    userClick(box);
    QVERIFY(child<QSlider>(screen, "horizontalSlider")->isEnabled());
    QVERIFY(child<QLabel>(screen, "label_7")->isEnabled());
    QVERIFY(!child<QSlider>(screen, "horizontalSlider_2")->isEnabled());
    QVERIFY(noiseOnly->isEnabled());
    QVERIFY(child<QCheckBox>(screen, "checkBox_5")->isChecked());
    QCOMPARE(caption(screen), signalAndNoiseCaption());
    QVERIFY(meanDifference(clean, surfaceImage(screen, "label")) > 5.0);
    // ±50 on the 0 … 254 beam
    const image::OwnedGrid &noise = image::sharedState().noiseGrid;
    QVERIFY(noise.exists());
    double largest = 0;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            largest = qMax(largest, double(qAbs(noise.at(x, y).re)));
    QVERIFY(largest <= 50.0 && largest > 40.0);

    // the intensity slider draws new noise
    const QVector<qint64> keys = surfaceKeys(screen);
    child<QSlider>(screen, "horizontalSlider")->setValue(20);
    QVERIFY(surfaceKeys(screen)[0] != keys[0]);

    userClick(box);
    QVERIFY(!child<QSlider>(screen, "horizontalSlider")->isEnabled());
    QVERIFY(!noiseOnly->isEnabled());
    QVERIFY(!noiseOnly->isChecked());
    QVERIFY(!child<QCheckBox>(screen, "checkBox_5")->isChecked());
    QVERIFY(!child<QCheckBox>(screen, "checkBox_5")->isEnabled());
    QVERIFY(child<QCheckBox>(screen, "checkBox_4")->isChecked());
    QCOMPARE(caption(screen), inputCaption());
    QVERIFY(meanDifference(clean, surfaceImage(screen, "label")) < 0.5);
}

void TestImageScreen::gaussianBoxAloneAndBoth()
{
    foto2dim *screen = open(1);
    userClick(child<QCheckBox>(screen, "checkBox_2"));
    for (const char *name : { "label_11", "label_12", "horizontalSlider_2", "horizontalSlider_3" })
        QVERIFY2(child<QWidget>(screen, name)->isEnabled(), name);
    QVERIFY(!child<QSlider>(screen, "horizontalSlider")->isEnabled());
    QCOMPARE(caption(screen), signalAndNoiseCaption());
    // the grating alone is exactly 0 far from the centre
    QCOMPARE(double(image::sharedState().noiseGrid.at(0, 0).re), 0.0);

    // both on, then the broadband one off again: the grating stays
    userClick(child<QCheckBox>(screen, "checkBox"));
    QVERIFY(child<QPushButton>(screen, "pushButton_8")->isEnabled());
    userClick(child<QCheckBox>(screen, "checkBox"));
    QVERIFY(child<QPushButton>(screen, "pushButton_8")->isEnabled());
    QVERIFY(child<QCheckBox>(screen, "checkBox_5")->isChecked());
    QCOMPARE(caption(screen), signalAndNoiseCaption());
    QCOMPARE(double(image::sharedState().noiseGrid.at(0, 0).re), 0.0);
}

void TestImageScreen::noiseOnly()
{
    foto2dim *screen = open(1);
    userClick(child<QCheckBox>(screen, "checkBox"));
    auto *noiseOnly = child<QPushButton>(screen, "pushButton_8");
    const image::ImageState &state = image::sharedState();

    const QVector<qint64> keys = surfaceKeys(screen);
    QVector<double> pattern;
    for (int x = 0; x < 256; x += 37)
        pattern << double(state.noiseGrid.at(x, 7).re);
    userClick(noiseOnly);
    QVERIFY(noiseOnly->isChecked());
    QVERIFY(!child<QCheckBox>(screen, "checkBox_4")->isChecked());
    QCOMPARE(caption(screen), noiseCaption());
    // the same noise as before, now alone: no new draw
    QVERIFY(surfaceKeys(screen)[0] != keys[0]);
    QVector<double> after;
    for (int x = 0; x < 256; x += 37)
        after << double(state.noiseGrid.at(x, 7).re);
    QCOMPARE(after, pattern);

    // the caption button does nothing while the noise is alone
    const QVector<qint64> alone = surfaceKeys(screen);
    QVERIFY(!pipelineRan([screen] { userClick(child<QPushButton>(screen, "pushButton_10")); }));
    QCOMPARE(surfaceKeys(screen), alone);
    QCOMPARE(caption(screen), noiseCaption());

    userClick(noiseOnly);
    QVERIFY(child<QCheckBox>(screen, "checkBox_4")->isChecked());
    QCOMPARE(caption(screen), signalAndNoiseCaption());
}

void TestImageScreen::cleanInputView_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("beam") << 1;
    QTest::newRow("picture") << 2;
}

void TestImageScreen::cleanInputView()
{
    QFETCH(int, mode);
    foto2dim *screen = open(mode);
    auto *captionButton = child<QPushButton>(screen, "pushButton_10");

    // without noise the caption button does nothing
    QVector<qint64> keys = surfaceKeys(screen);
    userClick(captionButton);
    QCOMPARE(surfaceKeys(screen), keys);
    QCOMPARE(image::sharedState().inputView, -1);

    userClick(child<QCheckBox>(screen, "checkBox"));
    const QImage noisy = surfaceImage(screen, "label");
    keys = surfaceKeys(screen);
    userClick(captionButton);
    QCOMPARE(image::sharedState().inputView, 1);
    QCOMPARE(caption(screen), inputCaption());
    const QVector<qint64> clean = surfaceKeys(screen);
    QVERIFY(clean[0] != keys[0]);
    QCOMPARE(clean[1], keys[1]); // spectrum and output stay
    QCOMPARE(clean[2], keys[2]);
    // the clean source: grey levels as they are, without the stretch
    const QImage cleanPicture = image::cleanPicture(
        mode == 1 ? image::beamLevels() : image::greyLevels(image::loadPicture(image::defaultPicturePath())));
    const int side = child<QLabel>(screen, "label")->pixmap(Qt::ReturnByValue).width();
    const QImage expected = QPixmap::fromImage(cleanPicture)
                                .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .toImage();
    QVERIFY(meanDifference(surfaceImage(screen, "label"), expected) < 0.5);

    // and back to the combined input, same noise
    userClick(captionButton);
    QCOMPARE(image::sharedState().inputView, -1);
    QCOMPARE(caption(screen), signalAndNoiseCaption());
    QVERIFY(meanDifference(surfaceImage(screen, "label"), noisy) < 0.5);
}

void TestImageScreen::offSlidersDoNotRecompute_data()
{
    QTest::addColumn<QString>("slider");
    QTest::newRow("filter band, filter off") << "horizontalSlider_4";
    QTest::newRow("intensity, broadband off") << "horizontalSlider";
}

void TestImageScreen::offSlidersDoNotRecompute()
{
    QFETCH(QString, slider);
    foto2dim *screen = open(1);
    auto *s = child<QSlider>(screen, qPrintable(slider));
    QVERIFY(!pipelineRan([s] { s->setValue(s->value() + 3); }));
}

void TestImageScreen::filterAndCircle()
{
    foto2dim *screen = open(1);
    const QImage unfiltered = surfaceImage(screen, "label_3");
    userClick(child<QCheckBox>(screen, "checkBox_6"));
    QVERIFY(child<QSlider>(screen, "horizontalSlider_4")->isEnabled());
    QVERIFY(child<QLabel>(screen, "label_6")->isEnabled());
    const int circle = pixelsWhere(surfaceImage(screen, "label_2"), isRed);
    QVERIFY(circle > 100);

    // the narrowest filter keeps only the mean and the lowest frequencies:
    // the output blurs, the circle shrinks
    auto *band = child<QSlider>(screen, "horizontalSlider_4");
    const QVector<qint64> keys = surfaceKeys(screen);
    band->setValue(1);
    // the input is the same picture: it is not drawn again
    const QVector<qint64> after = surfaceKeys(screen);
    QVERIFY(after[0] == keys[0] && after[1] != keys[1] && after[2] != keys[2]);
    QVERIFY(pixelsWhere(surfaceImage(screen, "label_2"), isRed) < circle / 4);
    QVERIFY(meanDifference(unfiltered, surfaceImage(screen, "label_3")) > 10.0);

    // off again: no circle, the output is the input again
    userClick(child<QCheckBox>(screen, "checkBox_6"));
    QVERIFY(!band->isEnabled());
    QVERIFY(meanDifference(unfiltered, surfaceImage(screen, "label_3")) < 0.5);
}

// "x4" then "Color": the zoom stays and the other rule draws the spectrum.
// In the grey rule red is only the circle, which x4 draws four times larger.
void TestImageScreen::zoomThenColour()
{
    foto2dim *screen = open(1);
    auto *colourButton = child<QPushButton>(screen, "pushButton_7");
    const auto colouredPixels = [](const QImage &picture) {
        return pixelsWhere(picture, [](QColor c) {
            return !isRed(c) && (qAbs(c.red() - c.green()) > 24 || qAbs(c.green() - c.blue()) > 24);
        });
    };
    QVERIFY(colouredPixels(surfaceImage(screen, "label_2")) > 10000);

    userClick(child<QRadioButton>(screen, "radioButton_3"));
    QCOMPARE(image::sharedState().spectrumZoom, 4);
    const QImage colour = surfaceImage(screen, "label_2");
    userClick(colourButton);
    QVERIFY(!colourButton->isChecked());
    QCOMPARE(child<QStackedWidget>(screen, "stackedWidget_2")->currentIndex(), 0);
    QVERIFY(child<QRadioButton>(screen, "radioButton_3")->isChecked());
    QCOMPARE(image::sharedState().spectrumZoom, 4);
    const QImage grey = surfaceImage(screen, "label_2");
    QCOMPARE(colouredPixels(grey), 0);
    QVERIFY(meanDifference(colour, grey) > 10.0);

    // the filter circle of radius 30.8 fits the middle 64 × 64
    userClick(child<QCheckBox>(screen, "checkBox_6"));
    const int circleAtFour = pixelsWhere(surfaceImage(screen, "label_2"), isRed);
    userClick(child<QRadioButton>(screen, "radioButton"));
    const int circleAtOne = pixelsWhere(surfaceImage(screen, "label_2"), isRed);
    QVERIFY(circleAtOne > 100);
    QVERIFY(circleAtFour > 3 * circleAtOne);
}

void TestImageScreen::resizeFitsWithoutRecomputing()
{
    foto2dim *screen = open(1);
    const image::ImageState &state = image::sharedState();
    const long double before = state.workingGrid.at(3, 5).re;
    screen->resize(1280, 800);
    QCoreApplication::processEvents();
    auto *surface = child<QLabel>(screen, "label_2");
    const int side = qMin(surface->width(), surface->height());
    QCOMPARE(surface->pixmap(Qt::ReturnByValue).size(), QSize(side, side));
    QVERIFY(side < 600);
    QCOMPARE(state.workingGrid.at(3, 5).re, before);
}

// What the window shows of each surface, after a resize that moves the
// pictures and after a step that changes two of them, is what a plain label
// with the same style sheet, alignment and picture paints: the background
// all round the picture and nothing left over from before.
void TestImageScreen::surfacesPaintLikePlainLabels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800 x 600") << QSize(800, 600);
    QTest::newRow("1111 x 777") << QSize(1111, 777);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void TestImageScreen::surfacesPaintLikePlainLabels()
{
    QFETCH(QSize, size);
    foto2dim *screen = open(1);
    screen->resize(size);
    QTest::qWait(50);
    userClick(child<QPushButton>(screen, "pushButton_7"));
    QTest::qWait(50);
    QPaintDevice *device = screen->backingStore()->paintDevice();
    QCOMPARE(device->devType(), int(QInternal::Image));
    const QImage shown = static_cast<QImage *>(device)->convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    for (const char *name : { "label", "label_2", "label_3" }) {
        QLabel *surface = child<QLabel>(screen, name);
        QLabel plain;
        plain.setStyleSheet(surface->styleSheet());
        plain.setAlignment(surface->alignment());
        plain.setPixmap(surface->pixmap(Qt::ReturnByValue));
        plain.resize(surface->size());
        const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect at(surface->mapTo(screen, QPoint(0, 0)) * ratio, surface->size() * ratio);
        QCOMPARE(shown.copy(at).size(), expected.size());
        if (shown.copy(at) != expected)
            QFAIL(qPrintable(QStringLiteral("%1 is not painted as a plain label").arg(QLatin1String(name))));
    }
}

void TestImageScreen::openFileThenLoadDefaults()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("halves.png");
    QVERIFY(halves().save(path));

    foto2dim *screen = open(2);
    nextAnswer = path;
    userClick(child<QPushButton>(screen, "pushButton_5"));
    QCOMPARE(askedFolder, QStringLiteral("./images/"));
    // the four kinds first, as they always were, then every kind the
    // decoder reads, phone photos and lab cameras' TIFF among them
    const QStringList filters = askedFilter.split(QStringLiteral(";;"));
    QCOMPARE(filters.size(), 2);
    QCOMPARE(filters[0], QStringLiteral("IMAGES (*.jpg *.jpeg *.png *.gif *.bmp)"));
    for (const char *kind :
        { "*.jpg ", "*.heic ", "*.heif ", "*.avif ", "*.webp ", "*.tif ", "*.tiff ", "*.jxl ", "*.dng " })
        QVERIFY2(filters[1].contains(QLatin1String(kind)), kind);
    QVERIFY(filters[1].startsWith(
        isRussianEdition ? QStringLiteral("Все рисунки (") : QStringLiteral("All pictures (")));
    QCOMPARE(askedCaption, QStringLiteral("Open File"));
    QCOMPARE(errorBoxes, 0);
    QCOMPARE(image::sharedState().imagePath, path);

    // a new screen in the same mode shows the opened picture
    foto2dim *next = window.newest();
    QVERIFY(next != screen);
    QVERIFY(next->isVisible());
    QVERIFY(!screen->isVisible());
    QCOMPARE(next->screenMode(), 2);
    QVERIFY(QTest::qWaitForWindowExposed(next, patienceMs));
    QCOMPARE(double(image::sharedState().sourceGrid.at(10, 100).re), 255.0);
    QCOMPARE(double(image::sharedState().sourceGrid.at(250, 100).re), 0.0);

    // "Load defaults" keeps the opened picture
    userClick(child<QPushButton>(next, "pushButton_9"));
    foto2dim *again = window.newest();
    QVERIFY(again != next);
    QCOMPARE(double(image::sharedState().sourceGrid.at(10, 100).re), 255.0);
    QCOMPARE(errorBoxes, 0);
}

void TestImageScreen::openFileRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray png = encoded(halves(), "PNG");
    const QByteArray jpeg = encoded(halves(), "JPEG");
    const QByteArray bmp = encoded(halves(), "BMP");
    // a PNG whose header claims 60000 × 60000 pixels
    QByteArray huge = encoded(QImage(1, 1, QImage::Format_RGB32), "PNG");
    const QByteArray side = QByteArray::fromHex("0000ea60");
    huge.replace(16, 4, side);
    huge.replace(20, 4, side);

    QTest::newRow("cancelled dialog") << "" << QByteArray();
    QTest::newRow("missing file") << "missing.png" << QByteArray();
    QTest::newRow("folder") << "folder.png" << QByteArray();
    QTest::newRow("empty file") << "empty.png" << QByteArray("");
    QTest::newRow("text named png") << "text.png" << QByteArray("no picture in here\n");
    QTest::newRow("truncated png") << "cut.png" << png.left(png.size() / 3);
    QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(200);
    QTest::newRow("60000 x 60000 header") << "huge.png" << huge;
}

void TestImageScreen::openFileRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    QTemporaryDir folder;
    QString path;
    if (name == "folder.png") {
        path = folder.filePath(name);
        QVERIFY(QDir().mkdir(path));
    } else if (!name.isEmpty()) {
        path = folder.filePath(name);
        if (name != "missing.png")
            QVERIFY(writeFile(path, bytes));
    }

    foto2dim *screen = open(2);
    const QVector<qint64> keys = surfaceKeys(screen);
    const std::vector<int> shipped = image::greyLevels(image::loadPicture(image::defaultPicturePath()));
    nextAnswer = path;
    userClick(child<QPushButton>(screen, "pushButton_5"));

    // whether the dialog or the picture refuses it: one error box; path,
    // grids and pictures as they were
    QCOMPARE(errorBoxes, 1);
    QCOMPARE(image::sharedState().imagePath, image::defaultPicturePath());
    QVERIFY(sourceHolds(shipped));
    QCOMPARE(surfaceKeys(screen), keys);
    QCOMPARE(window.newest(), screen);

    // the screen still works: opening the default picture again
    errorBoxes = 0;
    nextAnswer = QDir::current().absoluteFilePath(image::defaultPicturePath());
    userClick(child<QPushButton>(screen, "pushButton_5"));
    QCOMPARE(errorBoxes, 0);
    QVERIFY(window.newest() != screen);
    QVERIFY(sourceHolds(shipped));
}

void TestImageScreen::refusedChoiceKeepsPicture_data()
{
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("default picture") << false;
    QTest::newRow("picture opened before") << true;
}

// After a refused choice the screen goes on with the picture it had: a new
// generation, "Back" and "Image filtering" again show it, without a box.
void TestImageScreen::refusedChoiceKeepsPicture()
{
    QFETCH(bool, openedBefore);
    QTemporaryDir folder;
    const QString text = folder.filePath("text.png");
    QVERIFY(writeFile(text, "no picture in here\n"));

    foto2dim *screen = open(2);
    if (openedBefore) {
        nextAnswer = folder.filePath("halves.png");
        QVERIFY(halves().save(nextAnswer));
        userClick(child<QPushButton>(screen, "pushButton_5"));
        screen = window.newest();
        QVERIFY(QTest::qWaitForWindowExposed(screen, patienceMs));
    }
    QCOMPARE(errorBoxes, 0);
    const QString before = image::sharedState().imagePath;
    const std::vector<int> levels = image::greyLevels(image::loadPicture(before));
    QVERIFY(sourceHolds(levels));

    nextAnswer = text;
    userClick(child<QPushButton>(screen, "pushButton_5"));
    QCOMPARE(errorBoxes, 1);
    QCOMPARE(window.newest(), screen);

    // a noise slider step generates from the same picture
    userClick(child<QCheckBox>(screen, "checkBox"));
    const QVector<qint64> keys = surfaceKeys(screen);
    child<QSlider>(screen, "horizontalSlider")->setValue(25);
    QVERIFY(surfaceKeys(screen)[0] != keys[0]);
    QCOMPARE(errorBoxes, 1);
    QCOMPARE(image::sharedState().imagePath, before);
    QVERIFY(sourceHolds(levels));

    userClick(child<QPushButton>(screen, "pushButton_3"));
    QMainWindow *start = window.newest<QMainWindow>();
    QVERIFY(start != screen && !qobject_cast<foto2dim *>(start));
    userClick(child<QPushButton>(start, "pushButton_3"));
    auto *again = qobject_cast<foto2dim *>(window.newest<QMainWindow>());
    QVERIFY(again && again->screenMode() == 2);
    QVERIFY(QTest::qWaitForWindowExposed(again, patienceMs));
    QCOMPARE(errorBoxes, 1);
    QCOMPARE(image::sharedState().imagePath, before);
    QVERIFY(sourceHolds(levels));
}

// Without the default picture the screen opens with the error box twice and
// three black pictures from the zero-filled grids.
void TestImageScreen::missingDefaultPicture()
{
    QTemporaryDir empty;
    QVERIFY(QDir::setCurrent(empty.path()));
    foto2dim *screen = open(2);
    QCOMPARE(errorBoxes, 2);
    for (const char *name : { "label", "label_2", "label_3" }) {
        const QImage picture = surfaceImage(screen, name);
        QVERIFY2(!picture.isNull(), name);
        QCOMPARE(pixelsWhere(picture, isBlack), picture.width() * picture.height());
    }
}

// A BMP cut short still decodes; the rows it lacks come out black, never as
// whatever memory the decoder was given.
void TestImageScreen::truncatedBmpShowsWhatItHas()
{
    QTemporaryDir folder;
    QImage white(256, 256, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QByteArray bmp = encoded(white, "BMP");
    const QString path = folder.filePath("cut.bmp");
    // BMP rows run bottom to top: keep the lower 100 rows
    QVERIFY(writeFile(path, bmp.left(54 + 100 * 256 * 3)));

    image::sharedState().imagePath = path;
    open(2);
    QCOMPARE(errorBoxes, 0);
    const image::OwnedGrid &source = image::sharedState().sourceGrid;
    for (int x = 0; x < 256; x += 15) {
        QCOMPARE(double(source.at(x, 250).re), 255.0);
        QCOMPARE(double(source.at(x, 10).re), 0.0);
    }
}

QTEST_MAIN(TestImageScreen)
#include "tst_imagescreen.moc"
