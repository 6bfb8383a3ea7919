#include "pulse/pulse_model.h"

#include "platform/random.h"
#include "transform/fft2d.h"

#include <algorithm>
#include <cmath>

namespace pulse {

namespace {
constexpr double pi = 3.14159265358979323846;
} // namespace

double transformTime(int i)
{
    // multiples of 5/512 below 40 in magnitude: exact, like the running sum
    return i < halfCount ? i * timeStep : -20.0 + (i - halfCount) * timeStep;
}

double displayTime(int i)
{
    return -20.0 + i * timeStep;
}

std::vector<double> displayTimes()
{
    std::vector<double> x(sampleCount);
    for (int i = 0; i < sampleCount; ++i)
        x[i] = displayTime(i);
    return x;
}

std::vector<double> spectrumFrequencies()
{
    std::vector<double> x(sampleCount);
    double f = 0.0;
    for (int k = 0; k < sampleCount; ++k) {
        x[k] = f;
        f += frequencyStep;
    }
    return x;
}

double pulseShape(double t, Envelope envelope, double f0)
{
    if (envelope == Envelope::Gaussian)
        return std::exp(-t * t) * std::cos(2.0 * pi * f0 * t);
    return (t > -pulseHalfWidth && t < pulseHalfWidth) ? std::cos(2.0 * pi * f0 * t) : 0.0;
}

double carrierFactor(Envelope envelope, int carrierRaw)
{
    static const double gaussian[] = { 2.0, 1.8, 1.35, 1.03 };
    static const double rectangular[] = { 2.1, 1.6, 0.8, 1.07 };
    if (carrierRaw < 0 || carrierRaw > 3)
        return 1.0;
    return envelope == Envelope::Gaussian ? gaussian[carrierRaw] : rectangular[carrierRaw];
}

double colourScale(Envelope envelope, int colouredBand)
{
    return (colouredBand + 1) * (envelope == Envelope::Gaussian ? 1.18 : 2.7);
}

int broadbandQuotient(Envelope envelope, int level)
{
    return (15 * level) / (envelope == Envelope::Gaussian ? 100 : 70);
}

void generateNoise(double *cache, const PulseParams &params)
{
    const Envelope envelope = params.envelope;
    const double f0 = params.carrier();
    const double k = carrierFactor(envelope, params.carrierRaw);

    switch (params.noiseKind) {
    case NoiseKind::Broadband: {
        const double q = broadbandQuotient(envelope, params.broadbandLevel);
        for (int i = 0; i < sampleCount; ++i) {
            // one draw per sample even where the pulse is zero, so the
            // pattern stays aligned with the seed whatever the envelope
            const int r = platform::randomNext();
            const double u = 2.0 * (r / double(platform::randomMax) - 0.5);
            cache[i] = q * u * std::sqrt(std::fabs(pulseShape(transformTime(i), envelope, f0)));
        }
        break;
    }
    case NoiseKind::Coloured: {
        const double a = colourScale(envelope, params.colouredBand);
        const double fc = params.colouredCentre();
        const double width = params.colouredBand + 1;
        for (int i = 0; i < sampleCount; ++i) {
            const double t = transformTime(i);
            cache[i]
                = std::exp(-(width * width) * (t * t)) * a * k * 0.55 * 1.4 * std::cos(2.0 * pi * fc * t);
        }
        break;
    }
    case NoiseKind::White:
        std::fill(cache, cache + sampleCount, 0.0);
        // transformTime(0) is the only time that is exactly 0
        cache[0] = params.whiteLevel * k * (envelope == Envelope::Rectangular ? 2.0 : 1.0);
        break;
    }
}

namespace {
// The filter with its frequency-independent parts worked out once, so a
// sweep over many frequencies pays one pow per point instead of two.
struct Filter
{
    Filter(FilterShape shape, double centre, double bandWidth, int order)
        : shape(shape)
        , centre(centre)
        , halfWidth(bandWidth / 2.0)
        , power(2.0 * order)
        , denominator(2.0 * std::pow(halfWidth, power))
    {
    }

    double gain(double f) const
    {
        if (shape == FilterShape::Window)
            return (centre - halfWidth <= f && f <= centre + halfWidth) ? 1.0 : 0.0;
        return std::exp(-std::pow(std::fabs(f - centre), power) / denominator);
    }

    FilterShape shape;
    double centre;
    double halfWidth;
    double power;
    double denominator;
};

Filter formFilter(const PulseParams &params)
{
    return Filter(params.filterShape, params.centre(), params.bandWidth(), params.order);
}
} // namespace

double filterGain(FilterShape shape, double f, double centre, double bandWidth, int order)
{
    return Filter(shape, centre, bandWidth, order).gain(f);
}

void filterGains(double *gains, const PulseParams &params)
{
    const Filter filter = formFilter(params);
    for (int k = 0; k < halfCount; ++k)
        gains[k] = filter.gain(k / 40.0);
}

void applyFilter(Complex *buffer, const double *gains)
{
    // bin k pairs with 4095 − k rather than its mirror 4096 − k: the two
    // halves then cover every bin exactly once, and the negative
    // frequencies are filtered one bin off, which the real part hides
    for (int k = 0; k < halfCount; ++k) {
        const double g = gains[k];
        Complex &low = buffer[k];
        Complex &high = buffer[sampleCount - 1 - k];
        low.re *= g;
        low.im *= g;
        high.re *= g;
        high.im *= g;
    }
}

void scaleSpectrum(double *spectrum, const double *gains)
{
    for (int k = 0; k < halfCount; ++k)
        spectrum[k] *= gains[k];
}

double outputSample(double regular, double noise, const PulseParams &params)
{
    if (params.showTotal)
        return regular + noise;
    return (params.showRegular ? regular : 0.0) + (params.showNoise ? noise : 0.0);
}

namespace {
std::vector<double> realParts(const std::vector<Complex> &buffer)
{
    std::vector<double> re(buffer.size());
    for (std::size_t k = 0; k < buffer.size(); ++k)
        re[k] = buffer[k].re;
    return re;
}
} // namespace

PulseResult computePulse(const PulseParams &params, const double *noiseCache, bool buildInput)
{
    const bool withNoise = params.noiseOn;
    const double f0 = params.carrier();
    PulseResult result;

    // synthesis in transform order
    std::vector<Complex> signal(sampleCount);
    std::vector<Complex> noise(withNoise ? sampleCount : 0);
    std::vector<Complex> total(withNoise ? sampleCount : 0);
    // each sample on its own, in blocks over the cores
    constexpr int block = 512;
    static_assert(sampleCount % block == 0, "whole blocks");
    shareOut(sampleCount / block, [&](int unit) {
        for (int i = unit * block; i < (unit + 1) * block; ++i) {
            const double s = pulseShape(transformTime(i), params.envelope, f0);
            signal[i] = { s, 0.0 };
            if (withNoise) {
                noise[i] = { noiseCache[i], 0.0 };
                total[i] = { s + noiseCache[i], 0.0 };
            }
        }
    });

    // the input curve reuses the samples: display time i is transform time j
    if (buildInput) {
        result.inputY.resize(sampleCount);
        for (int i = 0; i < sampleCount; ++i) {
            const int j = transformIndex(i);
            result.inputY[i] = withNoise ? signal[j].re + noiseCache[j] : signal[j].re;
        }
    }

    // spectra, the three transforms side by side
    std::vector<Complex> *const spectra[] = { &signal, &noise, &total };
    shareOut(withNoise ? 3 : 1, [&](int k) { fft1d(spectra[k]->data(), sampleCount, false); });
    result.signalSpectrum = realParts(signal);
    if (withNoise) {
        result.noiseSpectrum = realParts(noise);
        result.totalSpectrum = realParts(total);
    }
    result.spectrumPeak = *std::max_element(result.signalSpectrum.begin(), result.signalSpectrum.end());

    // filter, after M so that M keeps the unfiltered height
    if (params.filterOn) {
        double gains[halfCount];
        filterGains(gains, params);
        applyFilter(signal.data(), gains);
        scaleSpectrum(result.signalSpectrum.data(), gains);
        if (withNoise) {
            // the total never goes back to time, so only its spectrum needs the gain
            applyFilter(noise.data(), gains);
            scaleSpectrum(result.noiseSpectrum.data(), gains);
            scaleSpectrum(result.totalSpectrum.data(), gains);
        }
        result.filterShape = filterCurve(params, result.spectrumPeak);
    }

    // back to time; the total is the sum of the two and needs no transform
    shareOut(withNoise ? 2 : 1, [&](int k) { fft1d(spectra[k]->data(), sampleCount, true); });

    result.outputY.resize(sampleCount);
    for (int i = 0; i < sampleCount; ++i) {
        const int j = transformIndex(i);
        result.outputY[i] = outputSample(signal[j].re, withNoise ? noise[j].re : 0.0, params);
    }
    return result;
}

Curve filterCurve(const PulseParams &params, double spectrumPeak)
{
    const Filter filter = formFilter(params);
    Curve curve;
    curve.x.resize(filterCurvePoints);
    curve.y.resize(filterCurvePoints);
    double f = 0.0;
    for (int m = 0; m < filterCurvePoints; ++m) {
        curve.x[m] = f;
        curve.y[m] = filter.gain(f) * filterCurveHeight * spectrumPeak;
        f += filterCurveStep;
    }
    return curve;
}

} // namespace pulse
