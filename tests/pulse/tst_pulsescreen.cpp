/*
 * Drives the pulse window through its controls and reads the results back from the three Qwt
 * plots: Plot_1 holds the input, Plot_2 the spectrum and Plot_3 the output. Each test changes
 * controls found by object name, then picks curves out of a plot by colour and number of samples
 * and compares them with values worked out from the control positions. The random draws of
 * broadband noise are recovered from the input curve, which lets tests tell an old pattern from a
 * new one. Recomputes are counted as clicks of pushButton. Every test row gets its own window from
 * init(), so no row sees another's settings.
 */
#include "common/edition.h"
#include "platform/tickcount.h"
#include "pulse/mainwindow.h"
#include "pulse/pulse_model.h"
#include "tests/support/patience.h"
#include "tests/support/pulsedefaults.h"
#include "tests/support/screens.h"
#include "tests/support/screentools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <algorithm>
#include <cmath>
#include <memory>

// The pulse screen at work: what the plots show after each kind of control
// change, how the controls enable one another, and how typed numbers reach
// the sliders. The pure model has its own test; here everything goes through
// the window, the way a user drives it.
class TestPulseScreen : public QObject
{
    Q_OBJECT

private slots:
    // init() and cleanup() run around every row of a data-driven test, not just once per function.
    void init();
    void cleanup();
    void defaultState();
    void components_data();
    void components();
    void filterKeepsSpectrumRange();
    void noisePattern_data();
    void noisePattern();
    void lineEntry_data();
    void lineEntry();
    void typingWithoutReturnChangesNothing();
    void noiseGroupRule();
    void noiseKindRule_data();
    void noiseKindRule();
    void redraws_data();
    void redraws();
    void amplitudeRange_data();
    void amplitudeRange();
    void rectangularPulseHasQuietTails();
    void loadDefaults();
    void curvesAreVisible_data();
    void curvesAreVisible();

private:
    // Built in init() and reset in cleanup(); the tests borrow pointers into it and must not keep
    // them past the row.
    GuardedScreen<MainWindow> window;
};

namespace {

// An absolute bound for curves with values of a few units, which may have passed through the
// transforms.
constexpr double roundingTolerance = 1e-9;

QwtPlot *plot(QObject *screen, const char *name)
{
    return child<QwtPlot>(screen, name);
}

// The data tables store this as int and the tests cast it back, so the enum needs no metatype.
enum Filter { NoFilter, WindowFilter, SuperGaussianFilter };

void switchFilterOn(QObject *screen, Filter filter)
{
    if (filter == NoFilter)
        return;
    // A click toggles the group, so this helper expects the filter to be off when called. The
    // group goes first because the controls inside an unchecked group box are disabled. The window
    // shape is already selected by default and needs no second click.
    userClick(child<QGroupBox>(screen, "groupBox_3"));
    if (filter == SuperGaussianFilter)
        userClick(child<QRadioButton>(screen, "radioButton_2"));
}

// Returns once the millisecond count has moved on.
void nextMillisecond()
{
    const std::uint32_t now = platform::tickCount();
    // On a timeout the macro records the failure and returns from this helper only; the calling
    // test carries on.
    QTRY_VERIFY_WITH_TIMEOUT(platform::tickCount() != now, patienceMs);
}

void switchNoiseOn(QObject *screen)
{
    // Toggles as well, so it must be called with noise off. The form starts with coloured noise
    // selected, and switching the group on also ticks "Total" (checkBox_5), which the tests have
    // to allow for.
    userClick(child<QGroupBox>(screen, "groupBox_2"));
}

// --- what the plots hold ---------------------------------------------------

QVector<QwtPlotCurve *> curves(const QwtPlot *plot)
{
    QVector<QwtPlotCurve *> list;
    // Asking for curve items only is what makes the static_cast valid; grids and other plot items
    // never reach it.
    for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
        list << static_cast<QwtPlotCurve *>(item);
    return list;
}

// Counts the points of one curve; the model's constant of the same name is always written
// pulse::sampleCount here.
int sampleCount(const QwtPlotCurve *curve)
{
    return int(curve->data()->size());
}

// The curve of this colour and size on the plot, or nullptr.
QwtPlotCurve *findCurve(const QwtPlot *plot, Qt::GlobalColor colour, int samples)
{
    // The number of samples is needed beside the colour: the zero line and the filter shape are
    // both black, but the first has 2 points and the second pulse::filterCurvePoints.
    for (QwtPlotCurve *c : curves(plot))
        if (c->pen().color() == QColor(colour) && sampleCount(c) == samples)
            return c;
    return nullptr;
}

// The curves of a plot as "colour width samples", sorted.
QStringList describeCurves(const QwtPlot *plot)
{
    QStringList list;
    for (const QwtPlotCurve *c : curves(plot))
        list << QStringLiteral("%1 %2 %3")
                    .arg(c->pen().color().name())
                    .arg(c->pen().widthF())
                    .arg(sampleCount(c));
    // Sorting makes the result independent of the order in which the curves sit on the plot.
    // "#000000 …" comes before "#ff0000 …", and expected lists must be written in that order.
    list.sort();
    return list;
}

QVector<double> xs(const QwtPlotCurve *curve)
{
    QVector<double> v;
    for (int i = 0; i < sampleCount(curve); ++i)
        v << curve->data()->sample(i).x();
    return v;
}

// Copies the values out, so a list taken before a change stays valid after the curve gets new
// data.
QVector<double> ys(const QwtPlotCurve *curve)
{
    QVector<double> v;
    for (int i = 0; i < sampleCount(curve); ++i)
        v << curve->data()->sample(i).y();
    return v;
}

QVector<double> inputY(QObject *screen)
{
    const QwtPlotCurve *c = findCurve(plot(screen, "Plot_1"), Qt::red, pulse::sampleCount);
    // A missing curve gives an empty list, which maxDifference turns into INFINITY against a full
    // one, so a closeness check fails instead of crashing.
    return c ? ys(c) : QVector<double>();
}

QVector<double> outputY(QObject *screen)
{
    const QwtPlotCurve *c = findCurve(plot(screen, "Plot_3"), Qt::red, pulse::sampleCount);
    return c ? ys(c) : QVector<double>();
}

double largest(const QVector<double> &v)
{
    // The list must not be empty, because the end iterator would be dereferenced.
    return *std::max_element(v.begin(), v.end());
}

// The largest value of a spectrum curve within the plot's 0 … 9 Hz.
double visiblePeak(const QwtPlotCurve *curve)
{
    // Stops at the first frequency above 9 Hz, which relies on samples in rising order. With bins
    // 1/40 Hz apart that covers bins 0 to 360; whatever lies beyond the visible axis is left out.
    // A curve without samples gives −INFINITY.
    double peak = -INFINITY;
    for (int k = 0; k < sampleCount(curve) && curve->data()->sample(k).x() <= 9.0; ++k)
        peak = std::max(peak, curve->data()->sample(k).y());
    return peak;
}

double maxDifference(const QVector<double> &a, const QVector<double> &b)
{
    // Lists of different length count as infinitely far apart, so no tolerance can accept them.
    if (a.size() != b.size())
        return INFINITY;
    double d = 0.0;
    for (int i = 0; i < a.size(); ++i)
        d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// The regular component the screen's controls describe, in display order.
QVector<double> pulseOf(QObject *screen)
{
    // Built from the controls and the model's formula, not from a plot, so it can serve as the
    // expected curve. Index 1 is the rectangle and any other index counts as Gaussian. The slider
    // counts tenths of a hertz: 40 is 4.0 Hz.
    const auto envelope = child<QComboBox>(screen, "comboBox_2")->currentIndex() == 1
        ? pulse::Envelope::Rectangular
        : pulse::Envelope::Gaussian;
    const double f0 = child<QSlider>(screen, "horizontalSlider_3")->value() / 10.0;
    QVector<double> s;
    for (int i = 0; i < pulse::sampleCount; ++i)
        s << pulse::pulseShape(pulse::displayTime(i), envelope, f0);
    return s;
}

// The random draws u of broadband noise at level q = 1, read off the input
// plot: input = s + u·sqrt|s|. NaN where the pulse is too small to tell.
QVector<double> broadbandDraws(QObject *screen)
{
    // Solves input = s + u·sqrt|s| for u: with s = 0.25 and input 0.5, u is 0.25 / 0.5 = 0.5. It
    // holds only while the level gives q = 1, as the default 8 does for both envelopes. Since the
    // pulse is divided out, draws stay comparable across different carriers and envelopes.
    const QVector<double> in = inputY(screen), s = pulseOf(screen);
    QVector<double> u(pulse::sampleCount, NAN);
    for (int i = 0; i < in.size(); ++i)
        if (std::fabs(s[i]) > 1e-3)
            u[i] = (in[i] - s[i]) / std::sqrt(std::fabs(s[i]));
    return u;
}

// Largest difference over the samples known in both, and how many there were.
double drawDifference(const QVector<double> &a, const QVector<double> &b, int *compared)
{
    // Returns 0.0 when the two lists share no known sample, which looks like a perfect match.
    // Callers therefore have to check the count in compared as well.
    double d = 0.0;
    *compared = 0;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!std::isnan(a[i]) && !std::isnan(b[i])) {
            d = std::max(d, std::fabs(a[i] - b[i]));
            ++*compared;
        }
    return d;
}

QPair<double, double> range(const QwtPlot *plot, QwtPlot::Axis axis)
{
    const QwtScaleDiv &div = plot->axisScaleDiv(axis);
    return { div.lowerBound(), div.upperBound() };
}

// Counts pixels whose red, green and blue differences add up to less than 40, so slightly blended
// edge pixels still count: (255, 20, 15) is 35 away from pure red. Red and dark green are 383
// apart and cannot be confused.
int pixelsNear(const QImage &image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green())
                    + std::abs(p.blue() - colour.blue())
                < 40)
                ++n;
        }
    return n;
}

// Every control at the form's default, the plots as the first recompute
// leaves them: the Gaussian 4 Hz pulse, unfiltered, output equal to input.
void verifyDefaultScreen(MainWindow *screen)
{
    // The check macros return from this helper alone when they fail. A test with more steps after
    // it must ask QTest::currentTestFailed() itself.
    for (const PulseControlDefault &c : pulseControlDefaults())
        QVERIFY2(pulseControlValue(child<QWidget>(screen, c.name)) == c.value, c.name);
    // The noise and total components cannot be chosen while the noise group is off.
    for (const char *off : { "checkBox_3", "checkBox_5" })
        QVERIFY2(!child<QCheckBox>(screen, off)->isEnabled(), off);
    const pulse::PulseParams defaults;
    // The fields show physical units, not slider steps, so the expected texts come from the
    // model's converted values: a raw carrier of 40 reads "4".
    QCOMPARE(child<QLineEdit>(screen, "lineEdit")->text(), QString::number(defaults.carrier()));
    QCOMPARE(child<QLineEdit>(screen, "lineEdit_2")->text(), QString::number(defaults.bandWidth()));
    QCOMPARE(child<QLineEdit>(screen, "lineEdit_3")->text(), QString::number(defaults.centre()));
    QCOMPARE(child<QLineEdit>(screen, "lineEdit_4")->text(), QString::number(defaults.order));

    // curves: the signal in red over a black zero line; no filter shape
    const QString zeroLine = QStringLiteral("#000000 1 2");
    const QString data = QStringLiteral("#ff0000 2 4096");
    for (const char *name : { "Plot_1", "Plot_2", "Plot_3" })
        QVERIFY2(describeCurves(plot(screen, name)) == QStringList({ zeroLine, data }), name);
    const QVector<double> in = inputY(screen);
    QVERIFY(maxDifference(in, pulseOf(screen)) < roundingTolerance);
    QVERIFY(maxDifference(outputY(screen), in) < roundingTolerance);

    // ranges, axes and grids
    for (const char *name : { "Plot_1", "Plot_3" }) {
        QVERIFY2(range(plot(screen, name), QwtPlot::xBottom) == qMakePair(-3.0, 3.0), name);
        QVERIFY2(range(plot(screen, name), QwtPlot::yLeft) == qMakePair(-6.0, 6.0), name);
    }
    const QwtPlot *spectrum = plot(screen, "Plot_2");
    const double peak = largest(ys(findCurve(spectrum, Qt::red, pulse::sampleCount)));
    QVERIFY(peak > 0);
    QCOMPARE(range(spectrum, QwtPlot::xBottom), qMakePair(0.0, 9.0));
    // The two ends are compared one by one as doubles, which allows for rounding in the products
    // with the peak; comparing the pair would demand exact equality. The range leaves 0.3 peaks of
    // room below zero and 0.9 above the curve.
    QCOMPARE(range(spectrum, QwtPlot::yLeft).first, -0.3 * peak);
    QCOMPARE(range(spectrum, QwtPlot::yLeft).second, 1.9 * peak);
    for (const char *name : { "Plot_1", "Plot_2", "Plot_3" }) {
        const QwtPlot *p = plot(screen, name);
        // The left axis is hidden but still carries the range, which is why range() can be checked
        // on it.
        QVERIFY2(!p->axisEnabled(QwtPlot::yLeft) && p->axisEnabled(QwtPlot::xBottom), name);
        QVERIFY2(p->itemList(QwtPlotItem::Rtti_PlotGrid).size() == 1, name);
    }
}

} // namespace

void TestPulseScreen::init()
{
    window.build(nullptr);
    // If this fails in init(), Qt Test skips the test function, so no test works on a window that
    // never appeared. The large fixed size gives the canvases the room that the pixel checks need.
    QVERIFY(window.showExposed(QSize(1920, 1080)));
}

void TestPulseScreen::cleanup()
{
    // Also runs after a failed row, so the next one starts clean.
    window.reset();
}

void TestPulseScreen::defaultState()
{
    verifyDefaultScreen(window.get());
}

void TestPulseScreen::components_data()
{
    QTest::addColumn<bool>("regular");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<bool>("total");
    QTest::addColumn<int>("regularPart"); // how often each component is in the output
    QTest::addColumn<int>("noisePart");

    QTest::newRow("regular") << true << false << false << 1 << 0;
    QTest::newRow("noise") << false << true << false << 0 << 1;
    QTest::newRow("regular and noise") << true << true << false << 1 << 1;
    QTest::newRow("total") << false << false << true << 1 << 1;
    // "Total" already contains the regular component; ticking both adds a curve to the spectrum
    // but leaves each component in the output once.
    QTest::newRow("total with regular") << true << false << true << 1 << 1;
    QTest::newRow("all three") << true << true << true << 1 << 1;
    QTest::newRow("none") << false << false << false << 0 << 0;
}

// Coloured noise on, no filter: the output is built from the checked
// components, and the spectrum plot shows one curve per checked box.
void TestPulseScreen::components()
{
    QFETCH(bool, regular);
    QFETCH(bool, noise);
    QFETCH(bool, total);
    QFETCH(int, regularPart);
    QFETCH(int, noisePart);

    switchNoiseOn(window.get());
    const struct
    {
        const char *name;
        bool wanted;
        Qt::GlobalColor colour;
    } boxes[] = { { "checkBox_4", regular, Qt::red }, { "checkBox_3", noise, Qt::blue },
        { "checkBox_5", total, Qt::darkGreen } };
    // Clicks only the boxes that differ from the wanted state, because switching noise on has
    // already ticked "Total". In the row "regular", for instance, that box has to be clicked off
    // again.
    for (const auto &b : boxes) {
        auto *box = child<QCheckBox>(window.get(), b.name);
        if (box->isChecked() != b.wanted)
            userClick(box);
        QVERIFY2(box->isChecked() == b.wanted, b.name);
    }

    const QVector<double> s = pulseOf(window.get()), in = inputY(window.get());
    QVector<double> expected(s.size());
    // The noise is taken as input minus pulse, so the expected output needs no knowledge of how
    // the noise was made.
    for (int i = 0; i < s.size(); ++i)
        expected[i] = regularPart * s[i] + noisePart * (in[i] - s[i]);
    QVERIFY(maxDifference(in, s) > 1.0); // the noise is really there
    QVERIFY(maxDifference(outputY(window.get()), expected) < roundingTolerance);

    const QwtPlot *spectrum = plot(window.get(), "Plot_2");
    int shown = 0;
    for (const auto &b : boxes) {
        const bool present = findCurve(spectrum, b.colour, pulse::sampleCount) != nullptr;
        QVERIFY2(present == b.wanted, b.name);
        shown += present;
    }
    // Catches surplus curves that the search by colour would miss. In the row "none" just the zero
    // line remains.
    QCOMPARE(curves(spectrum).size(), shown + 1); // and the zero line
}

// The filter is drawn as tall as the plot and changes the spectra, but not
// the plot's range, which follows the unfiltered peak.
void TestPulseScreen::filterKeepsSpectrumRange()
{
    const QwtPlot *spectrum = plot(window.get(), "Plot_2");
    const auto unfiltered = range(spectrum, QwtPlot::yLeft);
    // The upper end of the range stands at 1.9 times the unfiltered peak, so the peak can be read
    // back from the axis.
    const double peak = unfiltered.second / 1.9;

    switchFilterOn(window.get(), WindowFilter);
    // pass band 0.5 … 1.5 Hz, far below the 4 Hz peak
    child<QSlider>(window.get(), "horizontalSlider_5")->setValue(100);
    QCOMPARE(range(spectrum, QwtPlot::yLeft), unfiltered);
    // The spectrum of exp(−t²) falls off as exp(−π²·d²) at d Hz from the carrier. Even the upper
    // band edge, 1.5 Hz, is 2.5 Hz away, where this is about 1e-27 of the peak, so 1e-6 leaves
    // ample room for rounding.
    QVERIFY(visiblePeak(findCurve(spectrum, Qt::red, pulse::sampleCount)) < 1e-6 * peak);

    const QwtPlotCurve *shape = findCurve(spectrum, Qt::black, pulse::filterCurvePoints);
    QVERIFY(shape);
    QCOMPARE(shape->pen().widthF(), 2.0);
    const QVector<double> fx = xs(shape), fy = ys(shape);
    QCOMPARE(largest(fy), 1.9 * peak);
    for (int m = 0; m < fx.size(); ++m) {
        // The curve steps at 0.5 and 1.5 Hz, and points within 0.01 Hz of a step are not checked,
        // since rounding decides on which side they fall. With points 0.006 Hz apart, point 250
        // lies right on 1.5 Hz.
        if (std::fabs(fx[m] - 1.0) < 0.49)
            QCOMPARE(fy[m], 1.9 * peak);
        else if (std::fabs(fx[m] - 1.0) > 0.51)
            QCOMPARE(fy[m], 0.0);
    }

    // The second click switches the filter off again: its curve must go and the range must still
    // be the same.
    userClick(child<QGroupBox>(window.get(), "groupBox_3"));
    QVERIFY(!findCurve(spectrum, Qt::black, pulse::filterCurvePoints));
    QCOMPARE(range(spectrum, QwtPlot::yLeft), unfiltered);
}

void TestPulseScreen::noisePattern_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("samePattern");

    // levels 8 and 9 both give q = 1, so only the draws can differ
    QTest::newRow("carrier") << "horizontalSlider_3" << 35 << true;
    // The rectangle also has q = 1 at level 8, so broadbandDraws stays valid after this change.
    QTest::newRow("envelope") << "comboBox_2" << 1 << true;
    QTest::newRow("scale") << "spinBox" << 3 << true;
    QTest::newRow("broadband level") << "horizontalSlider" << 9 << false;
}

// Broadband noise keeps its random pattern through every change except one
// of its own level, which draws a new seed.
void TestPulseScreen::noisePattern()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(bool, samePattern);

    switchNoiseOn(window.get());
    userClick(child<QRadioButton>(window.get(), "radioButton_22"));
    // Taken at the default carrier, envelope and level. The later draws are compared with these
    // sample by sample.
    const QVector<double> before = broadbandDraws(window.get());

    nextMillisecond(); // the seed is a millisecond count: make the next one differ
    QWidget *w = child<QWidget>(window.get(), qPrintable(control));
    // The setters signal only a real change, so each value in the table has to differ from the
    // form's default: 35 from 40, 1 from 0, 3 from 2 and 9 from 8.
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(value);
    else if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(value);
    else
        qobject_cast<QSlider *>(w)->setValue(value);

    int compared = 0;
    const double difference = drawDifference(before, broadbandDraws(window.get()), &compared);
    // Makes sure the comparison had something to compare. The rectangle covers at most 409
    // samples, fewer where the carrier passes through zero, so 200 is within reach for every row.
    QVERIFY(compared > 200);
    if (samePattern)
        QVERIFY2(difference < 1e-9, qPrintable(QString::number(difference)));
    else
        QVERIFY2(difference > 0.1, qPrintable(QString::number(difference)));
}

void TestPulseScreen::lineEntry_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("preset"); // slider value before typing, -1 to leave it
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("recomputes");

    const QString carrier = "horizontalSlider_3", band = "horizontalSlider_4", centre = "horizontalSlider_5",
                  order = "horizontalSlider_2";
    // clang-format off
    QTest::newRow("carrier truncated") << int(NoFilter) << "lineEdit" << carrier << -1 << "2.37" << 23 << "2.3" << 1;
    // 100 Hz would be slider value 1000; the slider holds it at its maximum of 80, and the field
    // then shows 8.
    QTest::newRow("carrier above range") << int(NoFilter) << "lineEdit" << carrier << -1 << "100" << 80 << "8" << 1;
    QTest::newRow("carrier with blanks and exponent") << int(NoFilter) << "lineEdit" << carrier << -1 << " 5e-1 " << 5 << "0.5" << 1;
    // 4.05 Hz is truncated to 40, where the slider already stands. Nothing changes, so there is no
    // recompute and the typed text is not rewritten.
    QTest::newRow("same carrier value") << int(NoFilter) << "lineEdit" << carrier << -1 << "4.05" << 40 << "4.05" << 0;
    // Text that is no number counts as 0, which the band slider lifts to its minimum of 5, shown
    // as 0.05.
    QTest::newRow("band not a number") << int(WindowFilter) << "lineEdit_2" << band << -1 << "abc" << 5 << "0.05" << 1;
    QTest::newRow("band below range") << int(WindowFilter) << "lineEdit_2" << band << -1 << "0.01" << 5 << "0.05" << 1;
    // The same text with the slider already at 5 moves nothing, so "abc" stays in the field.
    QTest::newRow("band already at minimum") << int(WindowFilter) << "lineEdit_2" << band << 5 << "abc" << 5 << "abc" << 0;
    QTest::newRow("centre") << int(WindowFilter) << "lineEdit_3" << centre << -1 << "2.5" << 250 << "2.5" << 1;
    QTest::newRow("order") << int(SuperGaussianFilter) << "lineEdit_4" << order << -1 << "3" << 3 << "3" << 1;
    // a decimal comma reads as the point; text with a point reads as before
    QTest::newRow("carrier with a decimal comma") << int(NoFilter) << "lineEdit" << carrier << -1 << "3,5" << 35 << "3.5" << 1;
    QTest::newRow("centre with comma and exponent") << int(WindowFilter) << "lineEdit_3" << centre << -1 << " 1,5e0 " << 150 << "1.5" << 1;
    // The exponent applies after the comma is read: 15 Hz, held at the maximum of 80.
    QTest::newRow("carrier comma and exponent") << int(NoFilter) << "lineEdit" << carrier << -1 << "1,5e1" << 80 << "8" << 1;
    QTest::newRow("comma then exponent tens") << int(SuperGaussianFilter) << "lineEdit_4" << order << -1 << "0,5e1" << 5 << "5" << 1;
    QTest::newRow("two commas are no number") << int(WindowFilter) << "lineEdit_3" << centre << -1 << "1,2,5" << 0 << "0" << 1;
    QTest::newRow("point and comma are no number") << int(WindowFilter) << "lineEdit_3" << centre << -1 << "1.000,5" << 0 << "0" << 1;
    QTest::newRow("order truncated") << int(SuperGaussianFilter) << "lineEdit_4" << order << -1 << "2.9" << 2 << "2" << 1;
    // numbers without an int value count as the most negative int: the
    // slider's minimum
    QTest::newRow("infinity") << int(NoFilter) << "lineEdit" << carrier << -1 << "inf" << 0 << "0" << 1;
    // Unlike "100", which ends at the top of the range, a value too large for an int ends at the
    // bottom.
    QTest::newRow("huge") << int(NoFilter) << "lineEdit" << carrier << -1 << "1e300" << 0 << "0" << 1;
    QTest::newRow("huge negative") << int(NoFilter) << "lineEdit" << carrier << -1 << "-1e300" << 0 << "0" << 1;
    QTest::newRow("not a number") << int(NoFilter) << "lineEdit" << carrier << -1 << "nan" << 0 << "0" << 1;
    QTest::newRow("huge band") << int(WindowFilter) << "lineEdit_2" << band << -1 << "1e300" << 5 << "0.05" << 1;
    QTest::newRow("empty") << int(NoFilter) << "lineEdit" << carrier << -1 << "" << 0 << "0" << 1;
    QTest::newRow("empty at minimum") << int(NoFilter) << "lineEdit" << carrier << 0 << "" << 0 << "" << 0;
    // clang-format on
}

// Return in a line edit moves its slider (truncated, clamped); the slider's
// recompute then writes the value back in the field's unit.
void TestPulseScreen::lineEntry()
{
    QFETCH(int, filter);
    QFETCH(QString, edit);
    QFETCH(QString, slider);
    QFETCH(int, preset);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(int, recomputes);

    // The filter's fields can only be typed into while the filter is on, and the order needs the
    // super-Gaussian shape selected. The check of isEnabled() below makes a wrong row fail early.
    switchFilterOn(window.get(), Filter(filter));
    auto *s = child<QSlider>(window.get(), qPrintable(slider));
    auto *field = child<QLineEdit>(window.get(), qPrintable(edit));
    QVERIFY(field->isEnabled());
    if (preset >= 0)
        s->setValue(preset);
    // The spy is created after the preset, so the recompute caused by the preset is not counted.
    QSignalSpy recompute(child<QPushButton>(window.get(), "pushButton"), &QAbstractButton::clicked);

    // The last argument decides whether Return is pressed after the text.
    typeInto(field, text, true);
    QCOMPARE(s->value(), value);
    QCOMPARE(field->text(), shown);
    QCOMPARE(recompute.count(), recomputes);
}

void TestPulseScreen::typingWithoutReturnChangesNothing()
{
    auto *field = child<QLineEdit>(window.get(), "lineEdit");
    QSignalSpy recompute(child<QPushButton>(window.get(), "pushButton"), &QAbstractButton::clicked);
    typeInto(field, "7", false);
    QCOMPARE(field->text(), QStringLiteral("7"));
    QCOMPARE(child<QSlider>(window.get(), "horizontalSlider_3")->value(), 40);
    QCOMPARE(recompute.count(), 0);

    // Any recompute writes all fields anew from the sliders, so this unrelated change replaces the
    // unconfirmed "7" by the carrier's real value, 4.
    child<QSpinBox>(window.get(), "spinBox")->setValue(3);
    QCOMPARE(recompute.count(), 1);
    QCOMPARE(field->text(), QStringLiteral("4"));
}

void TestPulseScreen::noiseGroupRule()
{
    QObject *w = window.get();
    auto *group = child<QGroupBox>(w, "groupBox_2");
    auto *noise = child<QCheckBox>(w, "checkBox_3");
    auto *total = child<QCheckBox>(w, "checkBox_5");
    const char *kinds[] = { "radioButton_6", "radioButton_3", "radioButton_22" };
    const char *colouredControls[] = { "horizontalSlider_6", "horizontalSlider_7", "label_17", "label_20" };

    // Entering the group ticks "Total" by itself but leaves the noise component unticked. Coloured
    // is the kind selected at the start, so only its controls may be enabled.
    userClick(group);
    QVERIFY(group->isChecked());
    QVERIFY(total->isChecked() && total->isEnabled());
    QVERIFY(!noise->isChecked() && noise->isEnabled());
    for (const char *kind : kinds)
        QVERIFY2(child<QWidget>(w, kind)->isEnabled(), kind);
    for (const char *c : colouredControls)
        QVERIFY2(child<QWidget>(w, c)->isEnabled(), c);
    QVERIFY(!child<QSlider>(w, "horizontalSlider_8")->isEnabled());
    QVERIFY(!child<QSlider>(w, "horizontalSlider")->isEnabled());

    // switch to white and tick the noise component, then leave the group
    userClick(child<QRadioButton>(w, "radioButton_3"));
    userClick(noise);
    QVERIFY(noise->isChecked());
    // Leaving the group unticks and disables both components, even though the noise component was
    // ticked by hand just before. The chosen kind survives, as the second entry below shows.
    userClick(group);
    QVERIFY(!group->isChecked());
    QVERIFY(!total->isChecked() && !total->isEnabled());
    QVERIFY(!noise->isChecked() && !noise->isEnabled());
    for (const char *kind : kinds)
        QVERIFY2(!child<QWidget>(w, kind)->isEnabled(), kind);

    // back in: only the white slider comes back
    userClick(group);
    QVERIFY(child<QRadioButton>(w, "radioButton_3")->isChecked());
    QVERIFY(child<QSlider>(w, "horizontalSlider_8")->isEnabled());
    QVERIFY(!child<QSlider>(w, "horizontalSlider")->isEnabled());
    for (const char *c : colouredControls)
        QVERIFY2(!child<QWidget>(w, c)->isEnabled(), c);
}

void TestPulseScreen::noiseKindRule_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("coloured"); // sliders 6, 7 and their labels
    QTest::addColumn<bool>("white"); // slider 8
    QTest::addColumn<bool>("broadband"); // slider

    // clang-format off
    QTest::newRow("white") << "radioButton_6" << "radioButton_3" << false << true << false;
    QTest::newRow("broadband") << "radioButton_6" << "radioButton_22" << false << false << true;
    // Coloured is the kind selected at the start, so this row has to begin from white; clicking a
    // radio button that is already checked changes nothing.
    QTest::newRow("coloured") << "radioButton_3" << "radioButton_6" << true << false << false;
    // clang-format on
}

// Picking a kind runs the rule of the kind left, then that of the kind
// picked: two recomputes, and the picked kind's sliders stay enabled.
void TestPulseScreen::noiseKindRule()
{
    QFETCH(QString, from);
    QFETCH(QString, kind);
    QFETCH(bool, coloured);
    QFETCH(bool, white);
    QFETCH(bool, broadband);

    QObject *w = window.get();
    switchNoiseOn(w);
    auto *start = child<QRadioButton>(w, qPrintable(from));
    if (!start->isChecked())
        userClick(start);
    QVERIFY(start->isChecked());

    // Created after the starting kind is set, so that only the recomputes of the click under test
    // are counted.
    QSignalSpy recompute(child<QPushButton>(w, "pushButton"), &QAbstractButton::clicked);
    userClick(child<QRadioButton>(w, qPrintable(kind)));
    QCOMPARE(recompute.count(), 2);
    for (const char *k : { "radioButton_6", "radioButton_3", "radioButton_22" })
        QVERIFY2(child<QRadioButton>(w, k)->isChecked() == (kind == QLatin1String(k)), k);
    for (const char *c : { "horizontalSlider_6", "horizontalSlider_7", "label_17", "label_20" })
        QVERIFY2(child<QWidget>(w, c)->isEnabled() == coloured, c);
    QCOMPARE(child<QSlider>(w, "horizontalSlider_8")->isEnabled(), white);
    QCOMPARE(child<QSlider>(w, "horizontalSlider")->isEnabled(), broadband);
}

void TestPulseScreen::redraws_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("inputRedrawn");

    QTest::newRow("band width") << int(WindowFilter) << false << "horizontalSlider_4" << false;
    QTest::newRow("centre") << int(WindowFilter) << false << "horizontalSlider_5" << false;
    QTest::newRow("order") << int(SuperGaussianFilter) << false << "horizontalSlider_2" << false;
    QTest::newRow("filter kind") << int(WindowFilter) << false << "radioButton_2" << false;
    QTest::newRow("filter on") << int(NoFilter) << false << "groupBox_3" << false;
    QTest::newRow("filter off") << int(WindowFilter) << false << "groupBox_3" << false;
    QTest::newRow("regular component") << int(NoFilter) << false << "checkBox_4" << false;
    // This box is enabled only with noise on, hence the noise flag in this row.
    QTest::newRow("noise component") << int(WindowFilter) << true << "checkBox_3" << false;
    QTest::newRow("total") << int(NoFilter) << true << "checkBox_5" << false;
    QTest::newRow("carrier") << int(WindowFilter) << false << "horizontalSlider_3" << true;
    // The scale leaves the samples as they are but changes the vertical range of the input plot,
    // so that plot has to be redrawn too.
    QTest::newRow("scale") << int(NoFilter) << false << "spinBox" << true;
    QTest::newRow("envelope") << int(NoFilter) << false << "comboBox_2" << true;
    QTest::newRow("coloured band") << int(NoFilter) << true << "horizontalSlider_7" << true;
}

// Only a change of the input redraws the input plot; the spectrum and the
// output are redrawn on every change.
void TestPulseScreen::redraws()
{
    QFETCH(int, filter);
    QFETCH(bool, noise);
    QFETCH(QString, control);
    QFETCH(bool, inputRedrawn);

    QObject *w = window.get();
    if (noise)
        switchNoiseOn(w);
    switchFilterOn(w, Filter(filter));
    // Lets the paints caused by the setup happen before the counters exist; otherwise they would
    // count as redraws of the change under test.
    deliverPaints();

    PaintCounter input(plot(w, "Plot_1")->canvas());
    PaintCounter spectrum(plot(w, "Plot_2")->canvas());
    PaintCounter output(plot(w, "Plot_3")->canvas());
    const QwtPlotCurve *inputCurve = findCurve(plot(w, "Plot_1"), Qt::red, pulse::sampleCount);
    QVERIFY(inputCurve);
    // Kept only as an address to compare. Qwt deletes a curve's old data when new data is set, so
    // this pointer must not be dereferenced after the change.
    const QwtSeriesData<QPointF> *inputData = inputCurve->data();

    auto *c = child<QWidget>(w, qPrintable(control));
    QVERIFY(c->isEnabled());
    userChange(c);
    deliverPaints();

    QCOMPARE(input.count > 0, inputRedrawn);
    // Paint events alone could come from elsewhere, so the data object is checked too. The curve
    // itself is expected to stay on the plot and merely receive new data.
    QCOMPARE(inputCurve->data() != inputData, inputRedrawn);
    QVERIFY(spectrum.count > 0);
    QVERIFY(output.count > 0);
}

void TestPulseScreen::amplitudeRange_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("amplitude");

    // The range is 12 / scale, so the ends of the spin box give 12.0 and 0.6. The time axis must
    // not follow the scale.
    QTest::newRow("smallest scale") << 1 << 12.0;
    QTest::newRow("largest scale") << 20 << 0.6;
}

void TestPulseScreen::amplitudeRange()
{
    QFETCH(int, scale);
    QFETCH(double, amplitude);

    child<QSpinBox>(window.get(), "spinBox")->setValue(scale);
    for (const char *name : { "Plot_1", "Plot_3" }) {
        QVERIFY2(range(plot(window.get(), name), QwtPlot::yLeft) == qMakePair(-amplitude, amplitude), name);
        QVERIFY2(range(plot(window.get(), name), QwtPlot::xBottom) == qMakePair(-3.0, 3.0), name);
    }
}

// Broadband noise follows the pulse: with the rectangular envelope both are
// zero outside −2 s … 2 s, and so is the unfiltered output.
void TestPulseScreen::rectangularPulseHasQuietTails()
{
    child<QComboBox>(window.get(), "comboBox_2")->setCurrentIndex(1);
    switchNoiseOn(window.get());
    userClick(child<QRadioButton>(window.get(), "radioButton_22"));

    const QVector<double> x = xs(findCurve(plot(window.get(), "Plot_3"), Qt::red, pulse::sampleCount));
    const QVector<double> in = inputY(window.get()), out = outputY(window.get()), s = pulseOf(window.get());
    double inside = 0.0, outside = 0.0;
    for (int i = 0; i < x.size(); ++i) {
        // The limits belong to the outside, since the rectangle is already 0 at exactly ±2 s. The
        // input must be exactly zero there; the output has been through the transforms and may
        // carry rounding errors.
        if (std::fabs(x[i]) >= 2.0) {
            QCOMPARE(in[i], 0.0);
            outside = std::max(outside, std::fabs(out[i]));
        } else {
            // Switching noise on ticked "Total", so output minus pulse is the noise alone.
            inside = std::max(inside, std::fabs(out[i] - s[i]));
        }
    }
    QVERIFY2(outside < roundingTolerance, qPrintable(QString::number(outside)));
    QVERIFY(inside > 0.1); // noise inside the pulse
}

// "Load defaults" opens a fresh screen over the old one, with a new seed.
void TestPulseScreen::loadDefaults()
{
    QObject *w = window.get();
    switchNoiseOn(w);
    userClick(child<QRadioButton>(w, "radioButton_22"));
    switchFilterOn(w, SuperGaussianFilter);
    // Moves the controls away from their defaults, so that a value carried over to the new screen
    // would show. The 7 is typed without Return to check that pending text is not carried over
    // either.
    child<QSlider>(w, "horizontalSlider_3")->setValue(20);
    child<QSlider>(w, "horizontalSlider_4")->setValue(300);
    child<QSlider>(w, "horizontalSlider_2")->setValue(4);
    child<QSpinBox>(w, "spinBox")->setValue(5);
    child<QComboBox>(w, "comboBox_2")->setCurrentIndex(1);
    typeInto(child<QLineEdit>(w, "lineEdit_3"), "7", false);
    // Read while the old screen still has its rectangular 2 Hz pulse. The level is untouched, so q
    // is 1 and the draws can be compared with those of the new Gaussian screen.
    const QVector<double> oldDraws = broadbandDraws(w);

    nextMillisecond(); // a new millisecond count for the new screen's seed
    userClick(child<QPushButton>(w, "pushButton_3"));
    // The new screen is a child of the old one, so the old window has to stay alive, though
    // hidden, as long as the new one is in use.
    auto *next = window->findChild<MainWindow *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(next);
    QVERIFY(next->isVisible());
    QVERIFY(!window->isVisible());
    QCOMPARE(next->windowTitle(), QStringLiteral("Vellora"));
    verifyDefaultScreen(next);
    // A failure inside verifyDefaultScreen does not end this test by itself, so it stops here.
    if (QTest::currentTestFailed())
        return;

    switchNoiseOn(next);
    userClick(child<QRadioButton>(next, "radioButton_22"));
    int compared = 0;
    QVERIFY(drawDifference(oldDraws, broadbandDraws(next), &compared) > 0.1);
    QVERIFY(compared > 200);
}

void TestPulseScreen::curvesAreVisible_data()
{
    QTest::addColumn<QString>("plotName");
    QTest::addColumn<bool>("onlyTotal"); // noise on, only "Total" checked
    QTest::addColumn<QColor>("present");
    QTest::addColumn<QColor>("absent");

    const QColor red(Qt::red), darkGreen(Qt::darkGreen);
    QTest::newRow("input") << "Plot_1" << false << red << darkGreen;
    QTest::newRow("spectrum") << "Plot_2" << false << red << darkGreen;
    QTest::newRow("output") << "Plot_3" << false << red << darkGreen;
    QTest::newRow("total spectrum") << "Plot_2" << true << darkGreen << red;
    // The output is one red curve whatever it is made of; only the spectrum uses a colour per
    // component.
    QTest::newRow("output of the total") << "Plot_3" << true << red << darkGreen;
}

// What a person sees: the curves' colours in each plot's part of the window.
void TestPulseScreen::curvesAreVisible()
{
    QFETCH(QString, plotName);
    QFETCH(bool, onlyTotal);
    QFETCH(QColor, present);
    QFETCH(QColor, absent);

    if (onlyTotal) {
        switchNoiseOn(window.get());
        // Regular is ticked at the start, so this click removes it and leaves the "Total" that
        // came with the noise.
        userClick(child<QCheckBox>(window.get(), "checkBox_4"));
        QVERIFY(child<QCheckBox>(window.get(), "checkBox_5")->isChecked());
    }
    deliverPaints();

    const QWidget *canvas = plot(window.get(), qPrintable(plotName))->canvas();
    const QImage shot = window->grab().toImage();
    // Cuts the canvas out of the picture of the whole window, so a curve hidden by another widget
    // would be missed here too.
    const QImage part = shot.copy(QRect(canvas->mapTo(window.get(), QPoint(0, 0)), canvas->size()));
    // A collapsed canvas would trivially lack the absent colour, so its size is checked first.
    QVERIFY(part.width() > 300 && part.height() > 100);
    QVERIFY2(pixelsNear(part, present) > 100, qPrintable(present.name()));
    QCOMPARE(pixelsNear(part, absent), 0);
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestPulseScreen)
#include "tst_pulsescreen.moc"
