#include "image/image_model.h"

#include "image/rowblocks.h"
#include "platform/random.h"

#include <QImageReader>

#include <cmath>

namespace image {

namespace {
// the double nearest to −50/99, the exponent scale of beam and envelope
constexpr double gaussScale = -0.5050505050505051;
} // namespace

double beamValue(int x, int y)
{
    const double dx = x - 128.96;
    const double dy = y - 128.96;
    return std::trunc(255.0 * std::exp(gaussScale * (dx * dx / 400.0 + dy * dy / 400.0)));
}

std::vector<int> beamLevels()
{
    std::vector<int> levels(gridSize);
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y)
            levels[x * gridSide + y] = static_cast<int>(beamValue(x, y));
    }
    return levels;
}

void fillBeam(OwnedGrid &source, OwnedGrid &working)
{
    // the beam never changes: its 65536 values are worked out once
    static const std::vector<int> beam = beamLevels();
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            const long double v = beam[x * gridSide + y];
            source.at(x, y) = { v, 0.0L };
            working.at(x, y) = { v, 0.0L };
        }
    }
}

int greyLevel(int r, int g, int b)
{
    // both products and their sum are exact in double; the sum is then
    // rounded once to float, which is what darkens some of the pure greys
    const float s = float(double(0.299f) * r + double(0.587f) * g);
    return static_cast<int>(std::trunc(double(s) + double(0.114f) * b));
}

namespace {

bool tooLarge(const QSize &size)
{
    return size.width() > maxPictureSide || size.height() > maxPictureSide
        || qint64(size.width()) * size.height() > maxPicturePixels;
}

// The size a decoder will make from the file's header. A BMP stored top
// down gives its height as a negative number; a GIF is decoded at the size
// of its logical screen (bytes 6 … 9), which the reader does not report and
// which may be far larger than its first frame.
QSize decodedSize(QImageReader &reader)
{
    const QSize claimed = reader.size();
    QSize size(qAbs(claimed.width()), qAbs(claimed.height()));
    if (reader.format() == "gif" && reader.device()) {
        const QByteArray head = reader.device()->peek(10);
        if (head.size() == 10) {
            const auto word = [&head](int at) { return quint8(head[at]) | quint8(head[at + 1]) << 8; };
            size = size.expandedTo(QSize(word(6), word(8)));
        }
    }
    return size;
}

} // namespace

QImage loadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // a few bytes of header can claim gigabytes; ask before decoding
    const QSize claimed = decodedSize(reader);
    if (tooLarge(claimed))
        return QImage();
    // Some decoders (BMP among them) fill a picture they are handed when its
    // size and format fit, and leave the rows a truncated file lacks as they
    // find them: hand them a black one, never uninitialised memory.
    // A header cut short can leave the reader's answer about the format
    // undefined (a JPEG of 200 bytes gave 1449276704): take only a real one.
    QImage picture;
    const int format = reader.imageFormat();
    if (!claimed.isEmpty() && format > QImage::Format_Invalid && format < QImage::NImageFormats) {
        picture = QImage(claimed, QImage::Format(format));
        picture.fill(0);
    }
    if (!reader.read(&picture) || tooLarge(picture.size()))
        return QImage();
    return picture;
}

std::vector<int> greyLevels(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // the size QImage::scaled will make; a long thin strip would need
    // gigabytes (1 × 16384 pixels grow to 256 × 4194304)
    const QSize whole = picture.size().scaled(gridSide, gridSide, Qt::KeepAspectRatioByExpanding);
    if (qint64(whole.width()) * whole.height() > maxScaledPixels)
        return {};
    // smooth scaling leaves premultiplied colours; undo that so a
    // translucent pixel keeps its own colour
    const QImage scaled
        = picture.scaled(gridSide, gridSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
              .copy(0, 0, gridSide, gridSide)
              .convertToFormat(QImage::Format_ARGB32);
    if (scaled.size() != QSize(gridSide, gridSide))
        return {};

    std::vector<int> levels(gridSize);
    for (int y = 0; y < gridSide; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        for (int x = 0; x < gridSide; ++x)
            levels[x * gridSide + y] = greyLevel(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
    }
    return levels;
}

void fillPicture(const std::vector<int> &levels, OwnedGrid &source, OwnedGrid &working)
{
    if (levels.size() != std::size_t(gridSize))
        return;
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            const long double g = levels[x * gridSide + y];
            source.at(x, y) = { g, 0.0L };
            working.at(x, y) = { g, 0.0L };
        }
    }
}

void generateNoise(OwnedGrid &noise, const NoiseParams &params)
{
    noise.replace();

    if (params.broadband) {
        const double a = params.intensity;
        for (int x = 0; x < gridSide; ++x) {
            for (int y = 0; y < gridSide; ++y) {
                const int r = platform::randomNext();
                const double u = (r / double(platform::randomMax) - 0.5) * 2.0 * a * 5.0;
                noise.at(x, y) = { std::trunc(u), 0.0L };
            }
        }
    }

    if (params.gaussian) {
        const double t = (params.frequencyMax + 6 - params.frequency) / 20.0;
        const double w = params.bandMax - params.band + 4;
        const double w2 = w * w;
        forRowBlocks(gridSide, [&](int begin, int end) {
            for (int x = begin; x < end; ++x) {
                const double dx = x - 127.5;
                const double sx = std::sin(x / t);
                for (int y = 0; y < gridSide; ++y) {
                    const double dy = y - 127.5;
                    const double e = std::trunc(255.0 * std::exp(gaussScale * (dx * dx / w2 + dy * dy / w2)));
                    // without broadband noise the fresh grid is still all 0
                    noise.at(x, y).re += sx * std::sin(y / t) * e;
                }
            }
        });
    }
}

bool generate(ImageState &state, int mode, const NoiseParams &params)
{
    state.sourceGrid.replace();
    state.workingGrid.replace();

    if (mode == 1) {
        fillBeam(state.sourceGrid, state.workingGrid);
    } else {
        const std::vector<int> levels = greyLevels(loadPicture(state.imagePath));
        if (levels.empty())
            return false;
        fillPicture(levels, state.sourceGrid, state.workingGrid);
    }

    if (params.any())
        generateNoise(state.noiseGrid, params);
    return true;
}

} // namespace image
