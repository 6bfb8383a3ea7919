/*
 * Checks the pulse model by itself, without a window: units, time grids, envelopes, noise, filter
 * gains, and the whole computation from parameters to curves. The noise tests seed the random
 * generator, let generateNoise fill a cache of 4096 values through noiseFor, and hand that cache
 * to computePulse with the parameters. Samples come in two orders, transform order starting at
 * time 0 and display order starting at −20 s; the noise cache uses the first, inputY and outputY
 * the second. Results that have been through the transforms get a tolerance that grows with the
 * signal. The random generator is shared state, so noiseFor seeds it again on every call.
 */
#include "pulse/pulse_model.h"

#include "platform/random.h"
#include "transform/fft2d_detail.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using pulse::Envelope;
using pulse::FilterShape;
using pulse::NoiseKind;
using pulse::PulseParams;

// QTest::addColumn and QFETCH carry values in QVariants, which needs a metatype for each enum used
// as a column. FilterShape is never a column and so has none. The macro has to stand at global
// scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(Envelope)
Q_DECLARE_METATYPE(NoiseKind)

class TestPulseModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of declaration. A slot ending in _data is not a test
    // of its own: it fills the table for the test of the same name, which then runs once per row.
    void defaults();
    void parameterUnits();
    void timeGrids();
    void bareEnvelope_data();
    void bareEnvelope();
    void carrierFactor_data();
    void carrierFactor();
    void broadbandQuotient_data();
    void broadbandQuotient();
    void randomDrawsOnlyForBroadband_data();
    void randomDrawsOnlyForBroadband();
    void seedFixesBroadbandPattern_data();
    void seedFixesBroadbandPattern();
    void rectangularBroadbandStaysInsidePulse();
    void colouredNoiseAtTimeZero_data();
    void colouredNoiseAtTimeZero();
    void whiteNoiseSpike_data();
    void whiteNoiseSpike();
    void windowFilterBins_data();
    void windowFilterBins();
    void superGaussianGain_data();
    void superGaussianGain();
    void partnerBinsGetOneGain();
    void outputEqualsInputAtDefaults();
    void outputComposition_data();
    void outputComposition();
    void filteringKeepsSpectrumPeak();
    void resultsDoNotDependOnThreads();
};

namespace {
// Follows the model's own count, but several tests below index bins and samples directly (160 for
// 4 Hz, 2048 for t = 0), so they hold only for 4096 samples over 40 s.
constexpr int n = pulse::sampleCount;
constexpr unsigned seed = 20240917u;

// Seeding here, right before the draws, makes the cache a function of the parameters alone: two
// calls with equal parameters must return equal caches. It also leaves the generator just behind
// the last draw, which randomDrawsOnlyForBroadband relies on.
std::vector<double> noiseFor(const PulseParams &params)
{
    std::vector<double> cache(n);
    platform::randomSeed(seed);
    pulse::generateNoise(cache.data(), params);
    return cache;
}

double largestMagnitude(const std::vector<double> &v)
{
    double m = 0.0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// The loop runs over the length of a, so b must be at least as long.
double maxDifference(const std::vector<double> &a, const std::vector<double> &b)
{
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// round trips through 4096-point transforms lose a few ulps per pass
double transformTolerance(const std::vector<double> &reference)
{
    // The floor of 1.0 keeps the tolerance usable for small or all-zero signals. A reference peak
    // of 30 gives 3e-11, a peak of 0.2 still gives 1e-12.
    return 1e-12 * std::max(1.0, largestMagnitude(reference));
}

QString describe(double value)
{
    // 17 significant digits identify a double uniquely, so a failure message shows even a last-bit
    // difference.
    return QString::number(value, 'g', 17);
}
} // namespace

// The form's controls at start, as the model holds them; the screen tests
// compare the form with these (tests/support/pulsedefaults.h).
void TestPulseModel::defaults()
{
    const PulseParams p;
    QCOMPARE(int(p.envelope), int(Envelope::Gaussian));
    QCOMPARE(p.carrierRaw, 40);
    QCOMPARE(p.scale, 2);
    QVERIFY(!p.noiseOn);
    QCOMPARE(int(p.noiseKind), int(NoiseKind::Coloured));
    QCOMPARE(p.colouredBand, 5);
    QCOMPARE(p.colouredCentreRaw, 60);
    QCOMPARE(p.whiteLevel, 53);
    QCOMPARE(p.broadbandLevel, 8);
    QVERIFY(p.showRegular && !p.showNoise && !p.showTotal);
    QVERIFY(!p.filterOn);
    QCOMPARE(int(p.filterShape), int(FilterShape::Window));
    QCOMPARE(p.bandRaw, 100);
    QCOMPARE(p.centreRaw, 400);
    QCOMPARE(p.order, 1);
}

// The raw fields are whole slider steps. Carrier and coloured centre count tenths of a hertz (40
// is 4.0 Hz), band width and centre count hundredths (400 is 4.0 Hz). The amplitude range fits 12
// / scale: 6.0 at scale 2 and 0.6 at scale 20.
void TestPulseModel::parameterUnits()
{
    PulseParams p;
    QCOMPARE(p.carrier(), 4.0);
    QCOMPARE(p.bandWidth(), 1.0);
    QCOMPARE(p.centre(), 4.0);
    QCOMPARE(p.colouredCentre(), 6.0);
    QCOMPARE(p.amplitudeRange(), 6.0);
    p.scale = 20;
    p.carrierRaw = 23;
    QCOMPARE(p.amplitudeRange(), 0.6);
    QCOMPARE(p.carrier(), 2.3);
}

void TestPulseModel::timeGrids()
{
    // the times in transform order as a running sum, the way the screen
    // always made them: from 0, plus Δt a sample, from −20.0 at sample 2048
    std::vector<double> accumulated(n);
    double t = 0.0;
    for (int i = 0; i < n; ++i) {
        // The second half of transform order holds the negative times, so the sum jumps from just
        // under +20 s to −20 s here. Without the jump, sample 2048 would read +20.0.
        if (i == pulse::halfCount)
            t = -20.0;
        accumulated[i] = t;
        t += pulse::timeStep;
    }
    const std::vector<double> display = pulse::displayTimes();

    // every time is exact, so the closed forms match the running sum bit for bit
    for (int i = 0; i < n; ++i) {
        QVERIFY2(pulse::transformTime(i) == accumulated[i], qPrintable(QString::number(i)));
        // transformIndex turns a display position into a transform position. Display sample 0 is
        // −20 s and so must map to transform sample 2048.
        QVERIFY2(display[i] == accumulated[pulse::transformIndex(i)], qPrintable(QString::number(i)));
    }
    QCOMPARE(accumulated[0], 0.0);
    QCOMPARE(accumulated[2047], 2047.0 * 5 / 512);
    QCOMPARE(accumulated[2048], -20.0);
    QCOMPARE(accumulated[4095], -5.0 / 512);
    QCOMPARE(display[0], -20.0);
    QCOMPARE(display[4095], 20.0 - 5.0 / 512);

    const std::vector<double> f = pulse::spectrumFrequencies();
    QCOMPARE(int(f.size()), n);
    QCOMPARE(f[0], 0.0);
    // Bins lie 1/40 Hz apart because the grid spans 40 s. Unlike the time step 5/512, 1/40 has no
    // exact binary form, hence a tolerance here instead of equality.
    for (int k = 0; k < n; ++k)
        QVERIFY2(std::fabs(f[k] - k / 40.0) < 1e-10, qPrintable(QString::number(k)));
}

void TestPulseModel::bareEnvelope_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("expected");

    QTest::newRow("gaussian at 0") << Envelope::Gaussian << 0.0 << 1.0;
    QTest::newRow("gaussian at 1.5") << Envelope::Gaussian << 1.5 << std::exp(-2.25);
    QTest::newRow("gaussian at -0.75") << Envelope::Gaussian << -0.75 << std::exp(-0.5625);
    QTest::newRow("rectangular at 0") << Envelope::Rectangular << 0.0 << 1.0;
    QTest::newRow("rectangular just inside") << Envelope::Rectangular << 2.0 - 5.0 / 512 << 1.0;
    // The rectangle is open at both ends: exactly ±2 s already gives 0, and the last sample inside
    // is one step of 5/512 s earlier.
    QTest::newRow("rectangular at +2") << Envelope::Rectangular << 2.0 << 0.0;
    QTest::newRow("rectangular at -2") << Envelope::Rectangular << -2.0 << 0.0;
    QTest::newRow("rectangular at -3") << Envelope::Rectangular << -3.0 << 0.0;
}

void TestPulseModel::bareEnvelope()
{
    QFETCH(Envelope, envelope);
    QFETCH(double, t);
    QFETCH(double, expected);
    // carrier at 0 Hz multiplies by exactly 1
    QCOMPARE(pulse::pulseShape(t, envelope, 0.0), expected);
}

void TestPulseModel::carrierFactor_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<int>("carrierRaw");
    QTest::addColumn<double>("expected");

    // Indexed by the raw carrier 0 to 4, that is 0.0 to 0.4 Hz. The factor is 1.0 at raw value 4
    // in both tables, and the two rows after the loop check that it is still 1.0 at 4 Hz and 8 Hz.
    const double gaussian[] = { 2.0, 1.8, 1.35, 1.03, 1.0 };
    const double rectangular[] = { 2.1, 1.6, 0.8, 1.07, 1.0 };
    for (int v = 0; v <= 4; ++v) {
        QTest::addRow("gaussian %d", v) << Envelope::Gaussian << v << gaussian[v];
        QTest::addRow("rectangular %d", v) << Envelope::Rectangular << v << rectangular[v];
    }
    QTest::newRow("gaussian 40") << Envelope::Gaussian << 40 << 1.0;
    QTest::newRow("rectangular 80") << Envelope::Rectangular << 80 << 1.0;
}

void TestPulseModel::carrierFactor()
{
    QFETCH(Envelope, envelope);
    QFETCH(int, carrierRaw);
    QFETCH(double, expected);
    QCOMPARE(pulse::carrierFactor(envelope, carrierRaw), expected);
}

void TestPulseModel::broadbandQuotient_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("expected");

    // the steps of the level slider as the lecture notes list them
    for (int v = 1; v <= 20; ++v) {
        // The steps are uneven, so plain division does not reproduce them: the Gaussian steps
        // begin at 7, 14 and 20, whereas 20 / 7 is only 2 in integers. The rectangular steps begin
        // at 5, 10, 14 and 19.
        const int gaussian = v <= 6 ? 0 : v <= 13 ? 1 : v <= 19 ? 2 : 3;
        const int rectangular = v <= 4 ? 0 : v <= 9 ? 1 : v <= 13 ? 2 : v <= 18 ? 3 : 4;
        QTest::addRow("gaussian %d", v) << Envelope::Gaussian << v << gaussian;
        QTest::addRow("rectangular %d", v) << Envelope::Rectangular << v << rectangular;
    }
}

void TestPulseModel::broadbandQuotient()
{
    QFETCH(Envelope, envelope);
    QFETCH(int, level);
    QFETCH(int, expected);
    QCOMPARE(pulse::broadbandQuotient(envelope, level), expected);
}

void TestPulseModel::randomDrawsOnlyForBroadband_data()
{
    QTest::addColumn<NoiseKind>("kind");
    QTest::addColumn<int>("draws");

    QTest::newRow("broadband") << NoiseKind::Broadband << n;
    QTest::newRow("coloured") << NoiseKind::Coloured << 0;
    QTest::newRow("white") << NoiseKind::White << 0;
}

// Counts draws without a counter. The test seeds, throws away the expected number of draws and
// notes the next value; generateNoise, run from the same seed, must then leave the generator at
// that same value. One draw too many or too few would shift the sequence.
void TestPulseModel::randomDrawsOnlyForBroadband()
{
    QFETCH(NoiseKind, kind);
    QFETCH(int, draws);

    platform::randomSeed(seed);
    for (int i = 0; i < draws; ++i)
        platform::randomNext();
    const int expectedNext = platform::randomNext();

    PulseParams p;
    p.noiseKind = kind; // the cache is made whether or not noise is on
    noiseFor(p);
    QCOMPARE(platform::randomNext(), expectedNext);
}

void TestPulseModel::seedFixesBroadbandPattern_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<int>("carrierRaw");
    QTest::addColumn<int>("level");

    // The levels of these rows give the quotients 1, 3 and 3, so the scaling by q is tested as
    // well as the pattern.
    QTest::newRow("gaussian 4 Hz") << Envelope::Gaussian << 40 << 8;
    QTest::newRow("gaussian 2.5 Hz") << Envelope::Gaussian << 25 << 20;
    QTest::newRow("rectangular 0 Hz") << Envelope::Rectangular << 0 << 15;
}

void TestPulseModel::seedFixesBroadbandPattern()
{
    QFETCH(Envelope, envelope);
    QFETCH(int, carrierRaw);
    QFETCH(int, level);

    PulseParams p;
    p.noiseKind = NoiseKind::Broadband;
    p.envelope = envelope;
    p.carrierRaw = carrierRaw;
    p.broadbandLevel = level;
    const std::vector<double> cache = noiseFor(p);
    QVERIFY(cache == noiseFor(p));

    // the same draws, in sample order, reshaped by this row's pulse: a
    // carrier or envelope change keeps the random pattern
    platform::randomSeed(seed);
    // Rebuilds every sample as q·u·sqrt|s|. The absolute value is needed because the carrier makes
    // s negative for part of each period.
    const double q = pulse::broadbandQuotient(envelope, level);
    for (int i = 0; i < n; ++i) {
        // Maps a draw of 0 to −1 and 32767 to +1. The draw is taken for every sample, also where
        // the rectangle is zero; skipping those would shift all later samples to other draws.
        const double u = 2.0 * (platform::randomNext() / 32767.0 - 0.5);
        const double s = pulse::pulseShape(pulse::transformTime(i), envelope, p.carrier());
        QVERIFY2(std::fabs(cache[i] - q * u * std::sqrt(std::fabs(s))) <= 1e-15 * q,
            qPrintable(QString::number(i)));
    }
}

void TestPulseModel::rectangularBroadbandStaysInsidePulse()
{
    PulseParams p;
    p.envelope = Envelope::Rectangular;
    p.noiseOn = true;
    p.noiseKind = NoiseKind::Broadband;
    // Level 20 with the rectangular envelope gives q = 4, which leaves ample room for the check
    // that the noise inside exceeds 1.0.
    p.broadbandLevel = 20;
    p.showTotal = true;
    const std::vector<double> cache = noiseFor(p);

    double inside = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = pulse::transformTime(i);
        if (std::fabs(t) >= pulse::pulseHalfWidth)
            QVERIFY2(cache[i] == 0.0, qPrintable(describe(t)));
        else
            inside = std::max(inside, std::fabs(cache[i]));
    }
    // Guards against a cache of nothing but zeros, which would pass the checks outside the pulse.
    QVERIFY(inside > 1.0);

    const pulse::PulseResult r = pulse::computePulse(p, cache.data(), false);
    // The cache is exactly 0 outside the pulse, but the output has been through a forward and a
    // backward transform, so only smallness can be asked of it.
    const double tolerance = transformTolerance(r.outputY);
    for (int i = 0; i < n; ++i) {
        const double t = pulse::displayTime(i);
        if (std::fabs(t) >= pulse::pulseHalfWidth)
            QVERIFY2(std::fabs(r.outputY[i]) <= tolerance, qPrintable(describe(t)));
    }
}

void TestPulseModel::colouredNoiseAtTimeZero_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("expected");

    // A·k·0.55·1.4 with k = 1 at the default carrier
    QTest::newRow("gaussian band 5") << Envelope::Gaussian << 5 << 6 * 1.18 * 0.77;
    // The leading factor is the band setting plus one: 1 for band 0, 6 for band 5, 16 for band 15.
    // The amplitude A is 1.18 for the Gaussian and 2.7 for the rectangle, so this row expects 2.7
    // · 0.77 = 2.079.
    QTest::newRow("rectangular band 0") << Envelope::Rectangular << 0 << 2.7 * 0.77;
    QTest::newRow("rectangular band 15") << Envelope::Rectangular << 15 << 16 * 2.7 * 0.77;
}

// Sample 0 is t = 0 in transform order, and sample n − i lies at minus the time of sample i.
// Samples 0 and 2048 have no partner, so the mirror loop runs from 1 to 2047. The noise kind is
// not set because Coloured is the default.
void TestPulseModel::colouredNoiseAtTimeZero()
{
    QFETCH(Envelope, envelope);
    QFETCH(int, band);
    QFETCH(double, expected);

    PulseParams p;
    p.envelope = envelope;
    p.colouredBand = band;
    const std::vector<double> cache = noiseFor(p);
    QVERIFY(std::fabs(cache[0] - expected) <= 1e-12 * expected);
    // a deterministic band: even in time, so both halves mirror
    for (int i = 1; i < pulse::halfCount; ++i)
        QVERIFY2(std::fabs(cache[i] - cache[n - i]) <= 1e-12 * expected, qPrintable(QString::number(i)));
}

void TestPulseModel::whiteNoiseSpike_data()
{
    QTest::addColumn<Envelope>("envelope");
    QTest::addColumn<int>("carrierRaw");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("height");

    // The heights are level × carrier factor, doubled for the rectangle. At carrier 0 the
    // rectangle gives 10 · 2.1 · 2 = 42; the Gaussian at raw carrier 2 gives 1 · 1.35.
    QTest::newRow("gaussian defaults") << Envelope::Gaussian << 40 << 53 << 53.0;
    QTest::newRow("rectangular doubles") << Envelope::Rectangular << 40 << 53 << 106.0;
    QTest::newRow("gaussian carrier 0") << Envelope::Gaussian << 0 << 10 << 20.0;
    QTest::newRow("rectangular carrier 0") << Envelope::Rectangular << 0 << 10 << 42.0;
    QTest::newRow("gaussian lowest level") << Envelope::Gaussian << 2 << 1 << 1.35;
}

// White noise is a single spike at t = 0 with exact zeros elsewhere. The unscaled transform of one
// spike of height h has magnitude h in every bin, so the flat spectrum also checks that no scaling
// by n creeps in. The spectrum is filled although showNoise is off.
void TestPulseModel::whiteNoiseSpike()
{
    QFETCH(Envelope, envelope);
    QFETCH(int, carrierRaw);
    QFETCH(int, level);
    QFETCH(double, height);

    PulseParams p;
    p.envelope = envelope;
    p.carrierRaw = carrierRaw;
    p.noiseOn = true;
    p.noiseKind = NoiseKind::White;
    p.whiteLevel = level;
    const std::vector<double> cache = noiseFor(p);

    QVERIFY(std::fabs(cache[0] - height) <= 1e-12 * height);
    QCOMPARE(int(std::count(cache.begin(), cache.end(), 0.0)), n - 1);

    const pulse::PulseResult r = pulse::computePulse(p, cache.data(), false);
    QCOMPARE(int(r.noiseSpectrum.size()), n);
    for (int k = 0; k < n; ++k)
        QVERIFY2(std::fabs(r.noiseSpectrum[k] - height) <= 1e-12 * height, qPrintable(QString::number(k)));
}

void TestPulseModel::windowFilterBins_data()
{
    QTest::addColumn<int>("bin");
    QTest::addColumn<double>("gain");

    // c = 4 Hz, b = 1 Hz: the band is 3.5 ... 4.5 Hz with both edges kept
    QTest::newRow("139 below the band") << 139 << 0.0;
    // With bins 0.025 Hz apart, bin 140 is 3.5 Hz and bin 180 is 4.5 Hz. Their neighbours at 3.475
    // and 4.525 Hz must already be cut.
    QTest::newRow("140 lower edge 3.5 Hz") << 140 << 1.0;
    QTest::newRow("160 centre") << 160 << 1.0;
    QTest::newRow("180 upper edge 4.5 Hz") << 180 << 1.0;
    QTest::newRow("181 above the band") << 181 << 0.0;
    QTest::newRow("0 direct current") << 0 << 0.0;
}

void TestPulseModel::windowFilterBins()
{
    QFETCH(int, bin);
    QFETCH(double, gain);

    PulseParams p;
    p.filterShape = FilterShape::Window;
    p.centreRaw = 400;
    p.bandRaw = 100;
    double gains[pulse::halfCount];
    pulse::filterGains(gains, p);
    // QCOMPARE on doubles allows a relative error, but against 0.0 that leaves no room, so blocked
    // bins must be exactly zero.
    QCOMPARE(gains[bin], gain);
}

void TestPulseModel::superGaussianGain_data()
{
    QTest::addColumn<double>("offset"); // f − c in units of w
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    // With x the offset in units of w, the rows fit exp(−0.5 · x^(2n)). At x = 1 the order drops
    // out, so both orders give exp(−0.5), about 0.607.
    const double edge = std::exp(-0.5);
    QTest::newRow("n=8 centre") << 0.0 << 8 << 1.0 << 1.0;
    // A high order keeps the top flat: 0.69^16 is about 0.0026, which gives a gain near 0.9987. At
    // 1.5 the power is about 657 and the gain vanishes. The rows below the centre check that a
    // negative offset gives the same gain.
    QTest::newRow("n=8 0.69w above") << 0.69 << 8 << 0.99 << 1.0;
    QTest::newRow("n=8 0.69w below") << -0.69 << 8 << 0.99 << 1.0;
    QTest::newRow("n=8 at +w") << 1.0 << 8 << edge - 1e-12 << edge + 1e-12;
    QTest::newRow("n=8 at -w") << -1.0 << 8 << edge - 1e-12 << edge + 1e-12;
    QTest::newRow("n=8 at 1.5w") << 1.5 << 8 << 0.0 << 1e-40;
    QTest::newRow("n=1 at w") << 1.0 << 1 << edge - 1e-12 << edge + 1e-12;
    // n = 1 is a Gaussian with standard deviation w
    QTest::newRow("n=1 at 2w") << 2.0 << 1 << std::exp(-2.0) - 1e-12 << std::exp(-2.0) + 1e-12;
}

void TestPulseModel::superGaussianGain()
{
    QFETCH(double, offset);
    QFETCH(int, order);
    QFETCH(double, low);
    QFETCH(double, high);

    // Here w is half the band width, 0.5 Hz, so an offset of 0.69 tests 4.345 Hz.
    const double centre = 4.0, bandWidth = 1.0;
    const double g = pulse::filterGain(
        FilterShape::SuperGaussian, centre + offset * bandWidth / 2, centre, bandWidth, order);
    QVERIFY2(g >= low && g <= high, qPrintable(describe(g)));
}

void TestPulseModel::partnerBinsGetOneGain()
{
    // Real and imaginary parts differ in sign so that a gain applied to one of them alone, or a
    // lost sign, shows up.
    std::vector<Complex> buffer(n, Complex { 1.0, -1.0 });
    std::vector<double> spectrum(n, 1.0);
    double gains[pulse::halfCount];
    for (int k = 0; k < pulse::halfCount; ++k)
        gains[k] = k + 2.0; // all different, none 1

    pulse::applyFilter(buffer.data(), gains);
    pulse::scaleSpectrum(spectrum.data(), gains);

    for (int j = 0; j < n; ++j) {
        // Bin j shares its gain with bin n − 1 − j: 0 goes with 4095 and 2047 with 2048. As the
        // gains all differ and none is 1, a bin left out or paired otherwise cannot pass.
        // Multiplying 1.0 by a gain is exact, so plain equality is right.
        const double g = j < pulse::halfCount ? gains[j] : gains[n - 1 - j];
        QVERIFY2(buffer[j].re == g && buffer[j].im == -g, qPrintable(QString::number(j)));
    }
    QCOMPARE(buffer[0].re, buffer[4095].re);
    QCOMPARE(buffer[2047].re, buffer[2048].re);
    for (int k = 0; k < pulse::halfCount; ++k)
        QVERIFY2(spectrum[k] == gains[k], qPrintable(QString::number(k)));
}

void TestPulseModel::outputEqualsInputAtDefaults()
{
    const PulseParams p;
    const std::vector<double> cache = noiseFor(p);
    // The last argument is true in the tests that read inputY, here and in the thread comparison;
    // the others pass false and leave inputY alone.
    const pulse::PulseResult r = pulse::computePulse(p, cache.data(), true);

    QCOMPARE(int(r.inputY.size()), n);
    QCOMPARE(int(r.outputY.size()), n);
    QVERIFY2(maxDifference(r.outputY, r.inputY) <= transformTolerance(r.inputY),
        qPrintable(describe(maxDifference(r.outputY, r.inputY))));
    // the input is the bare pulse, peak 1 at display sample 2048 (t = 0)
    QCOMPARE(r.inputY[2048], 1.0);
    // noise off: only the regular component goes through the transforms
    QVERIFY(r.noiseSpectrum.empty());
    QVERIFY(r.totalSpectrum.empty());
    QCOMPARE(r.spectrumPeak, *std::max_element(r.signalSpectrum.begin(), r.signalSpectrum.end()));
}

void TestPulseModel::outputComposition_data()
{
    QTest::addColumn<bool>("regular");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<bool>("total");
    QTest::addColumn<double>("regularWeight");
    QTest::addColumn<double>("noiseWeight");

    QTest::newRow("none") << false << false << false << 0.0 << 0.0;
    QTest::newRow("regular") << true << false << false << 1.0 << 0.0;
    QTest::newRow("noise") << false << true << false << 0.0 << 1.0;
    QTest::newRow("regular and noise") << true << true << false << 1.0 << 1.0;
    QTest::newRow("total") << false << false << true << 1.0 << 1.0;
    // The total already holds both components, so ticking a component beside it must not add that
    // component twice. The weights stay at 1.
    QTest::newRow("total and regular") << true << false << true << 1.0 << 1.0;
    QTest::newRow("all three") << true << true << true << 1.0 << 1.0;
}

void TestPulseModel::outputComposition()
{
    QFETCH(bool, regular);
    QFETCH(bool, noise);
    QFETCH(bool, total);
    QFETCH(double, regularWeight);
    QFETCH(double, noiseWeight);

    PulseParams p;
    p.noiseOn = true; // coloured noise at 6 Hz beside the 4 Hz pulse
    const std::vector<double> cache = noiseFor(p);
    // Works on a copy of the parameters and shares one cache, so the runs differ in nothing but
    // the three show flags.
    auto outputWith = [&](bool r, bool nz, bool t) {
        PulseParams q = p;
        q.showRegular = r;
        q.showNoise = nz;
        q.showTotal = t;
        return pulse::computePulse(q, cache.data(), false).outputY;
    };
    const std::vector<double> regularOnly = outputWith(true, false, false);
    const std::vector<double> noiseOnly = outputWith(false, true, false);
    const std::vector<double> output = outputWith(regular, noise, total);

    std::vector<double> expected(n);
    for (int i = 0; i < n; ++i)
        expected[i] = regularWeight * regularOnly[i] + noiseWeight * noiseOnly[i];
    QVERIFY2(maxDifference(output, expected) <= transformTolerance(noiseOnly),
        qPrintable(describe(maxDifference(output, expected))));
    // With nothing shown the output must be exactly zero, which is stricter than the tolerance
    // used above.
    if (!regular && !noise && !total)
        QCOMPARE(largestMagnitude(output), 0.0);
}

void TestPulseModel::filteringKeepsSpectrumPeak()
{
    PulseParams p;
    p.noiseOn = true;
    const std::vector<double> cache = noiseFor(p);
    // The unfiltered run comes first to supply the reference peak. The filtered spectra shrink,
    // yet spectrumPeak has to stay, because the height of the filter curve is taken from it.
    const pulse::PulseResult unfiltered = pulse::computePulse(p, cache.data(), false);

    // a narrow window at 1 Hz removes the 4 Hz pulse and the 6 Hz noise
    p.filterOn = true;
    p.centreRaw = 100;
    p.bandRaw = 20;
    const pulse::PulseResult filtered = pulse::computePulse(p, cache.data(), false);

    const double peak = unfiltered.spectrumPeak;
    QVERIFY(peak > 50.0);
    QCOMPARE(filtered.spectrumPeak, peak);
    // Bins 160, 240 and 40 are 4, 6 and 1 Hz. The first two lie outside the window of 0.9 to 1.1
    // Hz; the last is inside and must pass unchanged.
    QCOMPARE(filtered.signalSpectrum[160], 0.0);
    QCOMPARE(filtered.totalSpectrum[240], 0.0);
    QCOMPARE(filtered.signalSpectrum[40], unfiltered.signalSpectrum[40]);
    QVERIFY(largestMagnitude(filtered.outputY) < 0.01 * largestMagnitude(unfiltered.outputY));

    // the filter curve stands 1.9·M high over its band, whatever it removed;
    // it comes with the result, and only with the filter on
    QVERIFY(unfiltered.filterShape.x.empty());
    const pulse::Curve &curve = filtered.filterShape;
    QVERIFY(curve.y == pulse::filterCurve(p, filtered.spectrumPeak).y);
    QCOMPARE(int(curve.x.size()), pulse::filterCurvePoints);
    QCOMPARE(curve.x[0], 0.0);
    QVERIFY(std::fabs(curve.x[1999] - 1999 * 0.006) < 1e-9);
    for (int m = 0; m < pulse::filterCurvePoints; ++m) {
        const double f = curve.x[m];
        if (f > 0.89 && f < 0.91)
            continue; // the band edges are 0.9 and 1.1 Hz, up to rounding
        if (f > 1.09 && f < 1.11)
            continue;
        QCOMPARE(curve.y[m], (f > 0.9 && f < 1.1) ? 1.9 * peak : 0.0);
    }
}

// The synthesis and the transforms are shared out over the cores; one
// thread must give the same bits.
void TestPulseModel::resultsDoNotDependOnThreads()
{
    // Broadband noise with the filter on fills all three spectra and both time curves, so every
    // array compared below has content. The vectors are compared with ==, since even a different
    // order of summation would change the last bits.
    PulseParams p;
    p.noiseOn = true;
    p.noiseKind = NoiseKind::Broadband;
    p.filterOn = true;
    const std::vector<double> cache = noiseFor(p);
    const auto run = [&](int threads) {
        setFft2dThreads(threads);
        return pulse::computePulse(p, cache.data(), true);
    };
    const pulse::PulseResult one = run(1);
    const pulse::PulseResult all = run(0);
    QVERIFY(!one.noiseSpectrum.empty());
    QVERIFY(one.inputY == all.inputY);
    QVERIFY(one.signalSpectrum == all.signalSpectrum);
    QVERIFY(one.noiseSpectrum == all.noiseSpectrum);
    QVERIFY(one.totalSpectrum == all.totalSpectrum);
    QVERIFY(one.outputY == all.outputY);
    QCOMPARE(one.spectrumPeak, all.spectrumPeak);
}

// Makes no application object; the model needs neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestPulseModel)
#include "tst_pulsemodel.moc"
