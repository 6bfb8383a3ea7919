#pragma once

#include "transform/fft1d.h"

#include <vector>

// The widget-free model of the pulse filtering screen: the time and frequency
// grids, the pulse, the three kinds of noise, the band filters and the
// pipeline that turns one set of control values into the curves the plots
// show. The screen copies its controls into PulseParams and draws what comes
// back; the tests and benchmarks call the same functions without a window.
namespace pulse {

/// Samples of every signal; a power of two, so the transform is radix 2.
constexpr int sampleCount = 4096;
/// Sample 2048 is where the negative times start in transform order.
constexpr int halfCount = sampleCount / 2;
/// Sampling step in seconds, exactly 5/512 s; 4096 steps cover 40 s.
constexpr double timeStep = 0.009765625;
/// Frequency step of the spectrum in Hz, 1 / (4096 · timeStep) = 1/40 Hz.
constexpr double frequencyStep = 0.025;
/// The rectangular envelope is 1 for −2 s < t < 2 s (both strict), else 0.
constexpr double pulseHalfWidth = 2.0;
/// The filter curve: 2000 points, 0.006 Hz apart, drawn 1.9 times the
/// unfiltered spectrum peak high.
constexpr int filterCurvePoints = 2000;
constexpr double filterCurveStep = 0.006;
constexpr double filterCurveHeight = 1.9;

/// What the plots show: both time plots span ±3 s, the spectrum plot
/// 0 … 9 Hz from 0.3 M below zero up to the filter curve's height 1.9 M.
/// The zero lines run past the visible spans (±20 s, ±10 Hz).
constexpr double displayTimeSpan = 3.0;
constexpr double displayFrequencyMax = 9.0;
constexpr double spectrumFloor = -0.3;
constexpr double timeZeroLineSpan = 20.0;
constexpr double frequencyZeroLineSpan = 10.0;

/// Index order of the envelope combo box.
enum class Envelope { Gaussian = 0, Rectangular = 1 };
enum class NoiseKind { Coloured, White, Broadband };
enum class FilterShape { Window, SuperGaussian };

/// The controls of the screen as the form holds them: raw slider values,
/// check states and the chosen radio buttons. The defaults are the form's.
struct PulseParams
{
    Envelope envelope = Envelope::Gaussian;
    int carrierRaw = 40; // carrier frequency in 0.1 Hz

    bool noiseOn = false;
    NoiseKind noiseKind = NoiseKind::Coloured;
    int broadbandLevel = 8;
    int colouredBand = 5;
    int colouredCentreRaw = 60; // coloured-noise centre frequency in 0.1 Hz
    int whiteLevel = 53;

    bool filterOn = false;
    FilterShape filterShape = FilterShape::Window;
    int bandRaw = 100; // band width in 0.01 Hz
    int centreRaw = 400; // centre frequency in 0.01 Hz
    int order = 1; // super-Gaussian order n

    bool showRegular = true;
    bool showNoise = false;
    bool showTotal = false;
    int scale = 2;

    /// Carrier frequency f0 in Hz.
    double carrier() const { return carrierRaw / 10.0; }
    /// Filter band width b in Hz.
    double bandWidth() const { return bandRaw / 100.0; }
    /// Filter centre frequency c in Hz.
    double centre() const { return centreRaw / 100.0; }
    /// Centre frequency f_c of the coloured noise in Hz.
    double colouredCentre() const { return colouredCentreRaw / 10.0; }
    /// Half height of the time plots: 12 / scale.
    double amplitudeRange() const { return 12.0 / scale; }
};

/// Time in seconds of sample i in transform order: i·Δt for i < 2048, and
/// −20 + (i − 2048)·Δt above, so time 0 is sample 0. Every value is exact and
/// bit-equal to a running sum: start at 0, add Δt after each sample, and
/// restart from −20.0 at sample 2048.
double transformTime(int i);

/// Time in seconds of sample i in display order: −20 + i·Δt. Display sample i
/// is transform sample (i + 2048) mod 4096 and has the same time, bit for bit.
double displayTime(int i);

/// Transform sample that display sample i shows: (i + 2048) mod 4096.
inline int transformIndex(int i)
{
    return (i + halfCount) % sampleCount;
}

/// The 4096 display times −20 … 20 − Δt, the x values of both time plots.
std::vector<double> displayTimes();

/// The 4096 x values of the spectrum curves in Hz: 0, then 0.025 added per
/// point. Only bins 0 … 2047 are positive frequencies; the rest lie beyond
/// the visible range.
std::vector<double> spectrumFrequencies();

/// The pulse s(t) with peak 1: exp(−t²)·cos(2π·f0·t) for the Gaussian
/// envelope, cos(2π·f0·t) for −2 < t < 2 and 0 elsewhere for the rectangular
/// one. t in seconds, f0 in Hz; at f0 = 0 the carrier factor is exactly 1.
double pulseShape(double t, Envelope envelope, double f0);

/// Noise scale k for the raw carrier slider value: the four lowest carriers
/// have their own factor (2.0/2.1, 1.8/1.6, 1.35/0.8, 1.03/1.07 for Gaussian/
/// rectangular at 0 … 3), every other value 1.
double carrierFactor(Envelope envelope, int carrierRaw);

/// Coloured-noise scale A = (v_c + 1)·1.18 (Gaussian) or (v_c + 1)·2.7
/// (rectangular); it keeps the band's spectral height nearly independent of
/// its width.
double colourScale(Envelope envelope, int colouredBand);

/// Broadband level q: (15·v_b) div 100 for the Gaussian envelope, div 70 for
/// the rectangular one, in integers, so low levels give no noise at all.
int broadbandQuotient(Envelope envelope, int level);

/// Regenerates the noise cache: 4096 samples in transform order for the
/// chosen noise kind, whether or not noise is switched on.
/// - broadband: q·u·√|s(t)| with u = 2·(r/32767 − 0.5) and r one draw of
///   platform::randomNext() per sample, in sample order; zero where the
///   pulse is zero;
/// - coloured: exp(−(v_c + 1)²·t²)·A·k·0.55·1.4·cos(2π·f_c·t), no draws;
/// - white: v_w·k (doubled for the rectangular envelope) at t = 0 only,
///   no draws.
/// The caller seeds the generator first, so the same seed reproduces the
/// same random pattern whatever the other controls say.
void generateNoise(double *cache, const PulseParams &params);

/// Filter gain at frequency f (Hz) for centre c and band width b (Hz), with
/// w = b/2. Window: 1 for c − w ≤ f ≤ c + w (bounds included), else 0.
/// Super-Gaussian of order n: exp(−|f − c|^(2n) / (2·w^(2n))), 1 at c and
/// exp(−1/2) at c ± w for every n.
double filterGain(FilterShape shape, double f, double centre, double bandWidth, int order);

/// The gain of each positive-frequency bin, gains[k] = G(k/40) for
/// k = 0 … 2047, with the filter the form describes (whether on or not).
void filterGains(double *gains, const PulseParams &params);

/// Multiplies bin k and its partner 4095 − k (real and imaginary parts) of a
/// 4096-bin spectrum by gains[k], k = 0 … 2047. Bin 0 pairs with 4095 and
/// 2047 with 2048, so every bin gets exactly one gain.
void applyFilter(Complex *buffer, const double *gains);

/// Multiplies the displayed spectrum bins 0 … 2047 by gains[k], once each;
/// bins 2048 … 4095 are never shown and stay as they are.
void scaleSpectrum(double *spectrum, const double *gains);

/// One output sample from the regular and the noise component: the sum of
/// the components whose boxes are checked; "Total" gives regular + noise
/// whatever the other two boxes say. No box checked gives 0.
double outputSample(double regular, double noise, const PulseParams &params);

/// A curve as two arrays of the same length.
struct Curve
{
    std::vector<double> x;
    std::vector<double> y;
};

/// Everything one recompute hands to the plots.
struct PulseResult
{
    /// Input signal in display order, pulse plus noise when noise is on;
    /// empty unless asked for.
    std::vector<double> inputY;
    /// Real parts of the spectra, 4096 bins each, filtered when the filter is
    /// on (bins 0 … 2047). The noise and total spectra are empty with noise
    /// off: then only the regular component is transformed.
    std::vector<double> signalSpectrum;
    std::vector<double> noiseSpectrum;
    std::vector<double> totalSpectrum;
    /// Output signal in display order, composed by outputSample.
    std::vector<double> outputY;
    /// M: the largest signalSpectrum value over all 4096 bins, before any
    /// filtering; it fixes the spectrum plot's range and the filter height.
    double spectrumPeak = 0.0;
    /// The filter shape over the spectrum (filterCurve), empty with the
    /// filter off.
    Curve filterShape;
};

/// The computation of one recompute from the noise cache (4096 samples in
/// transform order) to the output: synthesis in transform order, forward
/// transforms (noise and total only with noise on), real parts as spectra,
/// M, the filter when on, inverse transforms of the regular and (with noise
/// on) the noise component, and the output in display order. The input
/// display curve is built only when buildInput is set.
PulseResult computePulse(const PulseParams &params, const double *noiseCache, bool buildInput);

/// The filter shape over the spectrum: 2000 points f_m, from 0 with 0.006 Hz
/// added per point, y = G(f_m)·1.9·M for the spectrum peak M.
Curve filterCurve(const PulseParams &params, double spectrumPeak);

} // namespace pulse
