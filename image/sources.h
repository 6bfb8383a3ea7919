#pragma once

#include "image/grid.h"

#include <QByteArrayList>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <vector>

// The two sources of the image screen, the synthesised beam and a picture
// reduced to grey levels, and the two kinds of additive noise. The screen
// copies its noise controls into NoiseParams; the tests and benchmarks call
// the same functions without a window.
namespace image {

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
/// A JPEG whose scans times pixels exceed this (1.6 · 10^9) is refused too,
/// so that the passes of an allowed picture stay of the order of a second.
/// A 100-megapixel progressive photo of ten scans needs two thirds of it.
constexpr qint64 maxJpegScanPixels = qint64(3) << 29;
/// A picture whose scaled copy would hold more pixels than this (one more
/// than 256 times longer than wide, or wider than long) gives no grey levels.
constexpr qint64 maxScaledPixels = qint64(1) << 24;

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
/// missing or unreadable; when its contents are of no kind that
/// readableEndings names, whatever other decoders are installed; when its header claims more than
/// maxPictureSide on a side, more than maxPicturePixels in all or more than
/// maxPictureBytes (checked before decoding), or when a JPEG has more than
/// maxJpegScans scans or more than maxJpegScanPixels scans times pixels; or
/// when decoding fails. The first frame of a GIF that is larger than the
/// GIF's logical screen is shown whole.
QImage loadPicture(const QString &path);

/// The endings of the picture files that loadPicture reads (by their
/// contents), for the file dialog.
QByteArrayList readableEndings();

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

} // namespace image
