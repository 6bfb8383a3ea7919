#pragma once

#include "transform/fft2d.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <vector>

// The widget-free model of the image screen: the process-wide grids, the two
// sources (the synthesised beam and a picture reduced to grey levels), the
// two kinds of additive noise, and the pipeline that turns the working grid
// into the spectrum and output pictures. The screen copies its controls into
// NoiseParams and PipelineParams and puts the pictures that come back on its
// labels; the tests and benchmarks call the same functions without a window.
//
// Throughout, element (x, y) of a grid is element y of row x, with x the
// horizontal picture coordinate (left to right) and y the vertical one (top
// to bottom). Grey levels are returned as flat vectors indexed x·256 + y.
namespace image {

/// Side of every grid and of the full-size pictures, and its base-2 logarithm.
constexpr int gridSide = 256;
constexpr int gridLog2 = 8;
/// Elements of one grid, also the length of a grey-level vector.
constexpr int gridSize = gridSide * gridSide;

/// Picture files larger than this on a side, or with more pixels than
/// maxPicturePixels, are refused before they are decoded.
constexpr int maxPictureSide = 16384;
constexpr qint64 maxPicturePixels = qint64(1) << 28;
/// Files larger than this are refused unread: 400 MiB holds a 100-megapixel
/// photo even as an uncompressed 32-bit BMP (a JPEG of it takes a few tens
/// of MB), and a larger file is a decoder kept busy for nothing (a header
/// followed by gigabytes of nothing).
constexpr qint64 maxPictureFileBytes = qint64(400) << 20;
/// The most memory a picture may need on its way to the grid, as
/// pictureBytes counts it, checked before decoding: 800 MiB, so that a
/// 100-megapixel photo decoded to 32 bits still loads when its EXIF
/// orientation turns it (two copies of 381 MiB), and no picture takes the
/// program past 1 GiB.
constexpr qint64 maxPictureBytes = qint64(800) << 20;
/// A JPEG with more scans than this is refused before decoding. Every scan
/// of a progressive JPEG is one more pass over the whole picture; encoders
/// write about ten, and a file repeating a scan thousands of times keeps
/// the decoder busy for minutes.
constexpr int maxJpegScans = 100;
/// A JPEG whose scans times pixels exceed this (1.6 · 10^9) is refused too:
/// a pass takes up to about 0.7 ns a pixel here, so the passes of an
/// allowed picture take about a second at most. A 100-megapixel progressive
/// photo of ten scans needs two thirds of it.
constexpr qint64 maxJpegScanPixels = qint64(3) << 29;
/// A picture whose scaled copy would hold more pixels than this (one more
/// than 256 times longer than wide, or wider than long) gives no grey levels.
constexpr qint64 maxScaledPixels = qint64(1) << 24;

/// One 256 × 256 ComplexGrid that it owns: 256 row pointers, each row
/// allocated on its own and zero-filled. No grid exists until the first
/// replace(). Not copyable.
class OwnedGrid
{
public:
    OwnedGrid() = default;
    ~OwnedGrid();
    OwnedGrid(const OwnedGrid &) = delete;
    OwnedGrid &operator=(const OwnedGrid &) = delete;

    /// Releases the old grid, if any (every row, then the pointer array),
    /// and allocates a new one with every element 0.
    void replace();
    bool exists() const { return grid != nullptr; }
    /// The grid for fft2d and the functions below; null before replace().
    ComplexGrid rows() const { return grid; }
    ComplexExt &at(int x, int y) { return grid[x][y]; }
    const ComplexExt &at(int x, int y) const { return grid[x][y]; }

private:
    void release();

    ComplexGrid grid = nullptr;
};

/// The state every image screen shares and takes over from the one before:
/// the three grids, the picture path (the default until a file is opened),
/// the spectrum zoom (1, 2 or 4) and the input view (−1 combined input,
/// 1 clean source).
struct ImageState
{
    OwnedGrid sourceGrid;
    OwnedGrid workingGrid;
    OwnedGrid noiseGrid;
    QString imagePath = QStringLiteral("./images/tarn_blur.bmp");
    int spectrumZoom = 1;
    int inputView = -1;
};

/// The one ImageState of the process, created on first use and kept until
/// the program ends.
ImageState &sharedState();

// sources

/// The Gaussian beam at sample (x, y): trunc(255·exp(−0.5050505050505051·
/// ((x − 128.96)²/400 + (y − 128.96)²/400))), an integer 0 … 254. Its centre
/// lies between samples, so the nine samples 128 … 130 share the peak 254;
/// it is non-zero up to about 66 samples from the centre.
double beamValue(int x, int y);

/// The 65536 beam values as grey levels, indexed x·256 + y.
std::vector<int> beamLevels();

/// Writes the beam into both grids, which must exist: re = beamValue, im = 0.
void fillBeam(OwnedGrid &source, OwnedGrid &working);

/// Grey level 0 … 255 of a colour with parts 0 … 255: trunc(s + 0.114·b)
/// with s = 0.299·r + 0.587·g rounded once to single precision, every
/// coefficient the float nearest its decimal, the last sum in double. White
/// gives 255, but 99 of the 256 pure greys come out one level darker.
int greyLevel(int r, int g, int b);

/// The bytes a picture of this size needs at the worst moment of loading
/// and scaling, in the pixel format the decoder makes (Format_Invalid counts
/// as 32 bits): the decoded picture plus the larger of the decoder's own
/// buffers (decoderBytes), the copy an EXIF turn by 90° makes (turned) and
/// the 32-bit or 64-bit copy that smooth scaling makes of a format it cannot
/// scale directly.
qint64 pictureBytes(const QSize &size, int format, qint64 decoderBytes, bool turned);

/// Reads a picture file, the decoder chosen from its contents whatever its
/// name says, and turns it upright by its EXIF orientation. A null image,
/// at once, when the path is not a regular file (a folder, a named pipe, a
/// device; links are followed), is larger than maxPictureFileBytes, or is
/// missing or unreadable; when its contents are not JPEG, PNG, GIF or BMP,
/// whatever other decoders are installed; when its header claims more than
/// maxPictureSide on a side, more than maxPicturePixels in all or more than
/// maxPictureBytes (checked before decoding), or when a JPEG has more than
/// maxJpegScans scans or more than maxJpegScanPixels scans times pixels; or
/// when decoding fails. The first frame of a GIF that is larger than the
/// GIF's logical screen is shown whole.
QImage loadPicture(const QString &path);

/// The grey levels of a picture as the screen uses it: scaled, aspect ratio
/// kept, until its shorter side is 256 (smooth filtering), and its top-left
/// 256 × 256 reduced by greyLevel from each pixel's red, green and blue as
/// drawn over black (premultiplied by its alpha). Indexed x·256 + y. Empty for a
/// null picture, and for one whose scaled copy would exceed maxScaledPixels;
/// the screen treats both like a file it cannot open.
std::vector<int> greyLevels(const QImage &picture);

/// Writes 65536 grey levels into both grids, which must exist: re = level,
/// im = 0. Does nothing unless levels holds exactly 65536 values.
void fillPicture(const std::vector<int> &levels, OwnedGrid &source, OwnedGrid &working);

/// The noise controls: raw slider values and check states, the form's
/// defaults.
struct NoiseParams
{
    bool broadband = false;
    int intensity = 10; // A
    bool gaussian = false;
    int frequency = 175; // f
    int frequencyMax = 200; // fmax, the slider's maximum
    int band = 39; // w
    int bandMax = 50; // wmax, the slider's maximum

    /// Whether a generation makes noise at all.
    bool any() const { return broadband || gaussian; }
};

/// Replaces the noise grid and fills it; im stays 0.
/// - broadband: for x = 0 … 255 (outer), y = 0 … 255 (inner), one draw r of
///   platform::randomNext() each, 65536 in element order:
///   re = trunc((r/32767 − 0.5)·2·A·5), an integer in [−5A, 5A];
/// - Gaussian grating, added on top: sin(x/T)·sin(y/T)·e with
///   T = (fmax + 6 − f)/20 samples per radian, W = wmax − w + 4 and the
///   envelope e = trunc(255·exp(−0.5050505050505051·((x − 127.5)² +
///   (y − 127.5)²)/W²)), truncated before it multiplies, so the grating is
///   exactly 0 where the envelope falls below 1.
/// The screen calls it only when params.any(); otherwise the old noise grid
/// stays as it is.
void generateNoise(OwnedGrid &noise, const NoiseParams &params);

/// The generation step on the shared grids: replaces the source and working
/// grids, fills both with the beam (mode 1) or with the grey levels of the
/// picture at state.imagePath (any other mode), then, when params.any(),
/// replaces and fills the noise grid. Returns false when the picture cannot
/// be loaded: the two new grids then stay all 0, and the noise grid and the
/// random sequence are untouched.
bool generate(ImageState &state, int mode, const NoiseParams &params);

// combination and pipeline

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
