#pragma once

#include "image/grid.h"

#include <QImage>
#include <QtGlobal>

#include <cstdint>
#include <vector>

// The combination of source and noise into the working grid, and the
// pipeline that turns the working grid into the spectrum and output
// pictures. The screen copies its controls into PipelineParams and puts the
// pictures that come back on its labels; the tests and benchmarks call the
// same functions without a window.
namespace image {

/// Builds the working grid: a copy of the source (both parts) or all 0, then
/// plus the real parts of the noise. A null noise grid adds nothing.
void combine(
    ComplexGrid working, ComplexGrid source, ComplexGrid noise, bool includeSource, bool includeNoise);

/// Smallest and largest value of a set.
struct Range
{
    double lo;
    double hi;
};

/// Range of the real parts of a grid, as doubles, starting from element
/// (0, 0).
Range realRange(ComplexGrid grid);

/// Grey rule: m = trunc((v − lo)·255/(hi − lo)), black for m < 0, white for
/// m > 255, else the grey (m, m, m); opaque. A quotient that is not a number
/// (hi = lo) counts as m < 0.
QRgb greyRule(double v, double lo, double hi);

/// Hue rule: m = trunc((v − lo)·340/(hi − lo)) and the colour
/// QColor::fromHsv(340 − m, 255, 255) for m in 0 … 140 and 230 … 340, the
/// softer fromHsv(320 − m, 200, 200) for m in 141 … 229, and hue 340 for
/// m < 0 or a quotient that is not a number (hi = lo); opaque. So the lowest
/// value has hue 340 and the highest is red. m > 340 cannot arise for
/// lo ≤ v ≤ hi and is drawn as red.
QRgb hueRule(double v, double lo, double hi);

/// 256 × 256 Format_RGB16 picture of a grid's real parts by the grey rule
/// with the grid's own range, pixel (x, y) from element (x, y).
QImage greyPicture(ComplexGrid grid);

/// 256 × 256 Format_RGB16 picture of grey levels drawn as they are,
/// level g as (g, g, g), without stretching. Null unless levels holds
/// exactly 65536 values.
QImage cleanPicture(const std::vector<int> &levels);

/// R², the squared filter radius in spectrum samples, for the band slider
/// value b: b for b ≤ 49, (b − 50)² + 50 for b ≥ 50 (continuous at 50;
/// 80 gives 950, 200 gives 22550); 0 for b ≤ 0.
std::uint64_t filterRadiusSquared(int band);

/// The centred log spectrum of a transformed grid: element (i, j) of the
/// transform goes to ((i + 128) mod 256, (j + 128) mod 256), so the zero
/// frequency lands on (128, 128). re = ln a of the magnitude
/// a = √(re² + im²), the sum of squares rounded to double first; re = 0
/// where a = 0. im = 0.
void takeLogSpectrum(ComplexGrid transformed, ComplexGrid spectrum);

/// The ideal circular low-pass: zeroes every coefficient (both parts) whose
/// centred position (e, f) has (e − 127.5)² + (f − 127.5)² > R², so the
/// circle is centred half a sample off the zero frequency, towards the
/// negative frequencies of both axes.
void applyFilter(ComplexGrid transformed, std::uint64_t radiusSquared);

/// Marks the filter circle in a centred spectrum: im = −1 at
/// (trunc(128.5 + r·cos θ), trunc(128.5 + r·sin θ)), r = √R²,
/// θ = 2πk/720 for k = 1 … 719, where that lies inside the grid. The drawn
/// circle is centred on the zero frequency rounded to the nearest sample.
void markCircle(ComplexGrid spectrum, std::uint64_t radiusSquared);

/// The n × n Format_RGB16 spectrum picture for zoom 1, 2 or 4
/// (n = 256/zoom; any other zoom draws the whole spectrum): pixel (x, y)
/// shows element (x + o, y + o), o = 128 − n/2, red where im = −1, otherwise
/// re by the hue rule (colourMode 1) or the grey rule (any other mode),
/// always with the range of the whole spectrum.
QImage spectrumPicture(ComplexGrid spectrum, Range range, int zoom, int colourMode);

/// The pipeline controls: "Add filter", the band slider, the zoom and the
/// colour mode (0 grey, 1 hue).
struct PipelineParams
{
    bool filterOn = false;
    int band = 80;
    int zoom = 1;
    int colourMode = 0;
};

/// The two pictures one pipeline run draws.
struct PipelineResult
{
    QImage spectrum;
    QImage output;
};

/// One pipeline run on the working grid in place: fft2d forward (divided by
/// 256 per pass, so element (0, 0) becomes the mean), the centred log
/// spectrum of the unfiltered transform, the filter and its circle when on,
/// the spectrum picture, fft2d inverse (unscaled), and the output picture by
/// the grey rule. The working grid then holds the filtered input. The log
/// spectrum lives in one buffer reused from run to run; one thread only.
PipelineResult runPipeline(ComplexGrid working, const PipelineParams &params);

} // namespace image
