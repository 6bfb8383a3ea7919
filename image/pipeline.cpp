#include "image/pipeline.h"

#include "image/threads.h"

#include <QColor>

#include <cmath>
#include <vector>

namespace image {

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr int hueTop = 340;
constexpr quint16 red16 = 0xf800;

// The 5-6-5 reduction that QImage::setPixel applies to Format_RGB16: the
// top bits of each part, truncated.
quint16 toRgb16(QRgb c)
{
    return quint16(((c >> 8) & 0xf800) | ((c >> 5) & 0x07e0) | ((c >> 3) & 0x001f));
}

// m = trunc(((v − lo)·scale)/(hi − lo)), the product rounded to double
// before the division. Converting NaN or a value beyond int is undefined,
// so a quotient that is not a number or lies at or below −1 gives −1, and
// one beyond top gives top + 1, before any conversion.
int ruleLevel(double v, double lo, double hi, double scale, int top)
{
    const double product = (v - lo) * scale;
    const double q = product / (hi - lo);
    if (!(q > -1.0))
        return -1;
    if (q >= top + 1.0)
        return top + 1;
    return static_cast<int>(q);
}

QRgb greyColour(int m)
{
    if (m < 0)
        return qRgb(0, 0, 0);
    if (m > 255)
        return qRgb(255, 255, 255);
    return qRgb(m, m, m);
}

struct GreyTable
{
    GreyTable()
    {
        for (int m = 0; m < 256; ++m)
            pixel[m] = toRgb16(greyColour(m));
    }
    quint16 at(int m) const { return m < 0 ? pixel[0] : m > 255 ? pixel[255] : pixel[m]; }
    quint16 pixel[256];
};

// The 341 colours of the hue rule, m = 0 … 340, made by QColor itself so
// they match its HSV conversion; m < 0 shares hue 340 with m = 0, and
// m > 340 (out of reach for values inside their range) is drawn as red.
struct HueTable
{
    HueTable()
    {
        for (int m = 0; m <= hueTop; ++m) {
            const bool soft = m >= 141 && m <= 229;
            colour[m] = soft ? QColor::fromHsv(320 - m, 200, 200, 255).rgb()
                             : QColor::fromHsv(hueTop - m, 255, 255, 255).rgb();
            pixel[m] = toRgb16(colour[m]);
        }
    }
    static int index(int m) { return m < 0 ? 0 : m > hueTop ? hueTop : m; }
    QRgb colour[hueTop + 1];
    quint16 pixel[hueTop + 1];
};

const GreyTable &greyTable()
{
    static const GreyTable table;
    return table;
}

const HueTable &hueTable()
{
    static const HueTable table;
    return table;
}

quint16 *pixelLine(QImage &picture, int y)
{
    return reinterpret_cast<quint16 *>(picture.scanLine(y));
}

} // namespace

void combine(
    ComplexGrid working, ComplexGrid source, ComplexGrid noise, bool includeSource, bool includeNoise)
{
    const bool withNoise = includeNoise && noise;
    forRowBlocks(gridSide, [&](int begin, int end) {
        for (int x = begin; x < end; ++x) {
            for (int y = 0; y < gridSide; ++y)
                working[x][y] = includeSource ? source[x][y] : ComplexExt { 0.0L, 0.0L };
            if (withNoise) {
                for (int y = 0; y < gridSide; ++y)
                    working[x][y].re += noise[x][y].re;
            }
        }
    });
}

// Each block of rows takes the range of its own elements, starting from
// element (0, 0) as the whole does, and the blocks' ranges are then taken in
// row order by the same comparisons: the result is the value the loop over
// all elements in order finds, even for NaN and for the first of 0 and −0.
Range realRange(ComplexGrid grid)
{
    const double first = double(grid[0][0].re);
    const auto widen = [](Range &range, double lo, double hi) {
        if (lo < range.lo)
            range.lo = lo;
        if (hi > range.hi)
            range.hi = hi;
    };
    std::vector<Range> blocks(std::size_t(gridSide), Range { first, first });
    forRowBlocks(gridSide, [&](int begin, int end) {
        Range &range = blocks[std::size_t(begin)];
        for (int x = begin; x < end; ++x) {
            for (int y = 0; y < gridSide; ++y) {
                const double v = double(grid[x][y].re);
                widen(range, v, v);
            }
        }
    });
    Range range { first, first };
    for (const Range &block : blocks)
        widen(range, block.lo, block.hi);
    return range;
}

QRgb greyRule(double v, double lo, double hi)
{
    return greyColour(ruleLevel(v, lo, hi, 255.0, 255));
}

QRgb hueRule(double v, double lo, double hi)
{
    return hueTable().colour[HueTable::index(ruleLevel(v, lo, hi, 340.0, hueTop))];
}

QImage greyPicture(ComplexGrid grid)
{
    const Range range = realRange(grid);
    const GreyTable &table = greyTable();
    QImage picture(gridSide, gridSide, QImage::Format_RGB16);
    forRowBlocks(gridSide, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            quint16 *line = pixelLine(picture, y);
            for (int x = 0; x < gridSide; ++x)
                line[x] = table.at(ruleLevel(double(grid[x][y].re), range.lo, range.hi, 255.0, 255));
        }
    });
    return picture;
}

QImage cleanPicture(const std::vector<int> &levels)
{
    if (levels.size() != std::size_t(gridSize))
        return QImage();
    const GreyTable &table = greyTable();
    QImage picture(gridSide, gridSide, QImage::Format_RGB16);
    for (int y = 0; y < gridSide; ++y) {
        quint16 *line = pixelLine(picture, y);
        for (int x = 0; x < gridSide; ++x)
            line[x] = table.at(levels[x * gridSide + y]);
    }
    return picture;
}

std::uint64_t filterRadiusSquared(int band)
{
    if (band <= 0)
        return 0;
    if (band <= 49)
        return std::uint64_t(band);
    const std::uint64_t d = std::uint64_t(band - 50);
    return d * d + 50;
}

void takeLogSpectrum(ComplexGrid transformed, ComplexGrid spectrum)
{
    constexpr int half = gridSide / 2;
    forRowBlocks(gridSide, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const int e = (i + half) % gridSide;
            for (int j = 0; j < gridSide; ++j) {
                const int f = (j + half) % gridSide;
                const ComplexExt &c = transformed[i][j];
                const double a = std::sqrt(double(c.re * c.re + c.im * c.im));
                spectrum[e][f] = { a != 0.0 ? std::log(a) : 0.0, 0.0L };
            }
        }
    });
}

void applyFilter(ComplexGrid transformed, std::uint64_t radiusSquared)
{
    constexpr int half = gridSide / 2;
    const double r2 = double(radiusSquared);
    forRowBlocks(gridSide, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const double de = (i + half) % gridSide - 127.5;
            for (int j = 0; j < gridSide; ++j) {
                const double df = (j + half) % gridSide - 127.5;
                if (de * de + df * df > r2)
                    transformed[i][j] = { 0.0L, 0.0L };
            }
        }
    });
}

void markCircle(ComplexGrid spectrum, std::uint64_t radiusSquared)
{
    const double r = std::sqrt(double(radiusSquared));
    for (int k = 1; k < 720; ++k) {
        const double theta = 2.0 * pi * k / 720.0;
        // truncated toward zero, and tested as doubles: a huge radius must
        // not reach the conversion to int
        const double x = std::trunc(128.5 + r * std::cos(theta));
        const double y = std::trunc(128.5 + r * std::sin(theta));
        if (x >= 0.0 && x <= gridSide - 1 && y >= 0.0 && y <= gridSide - 1)
            spectrum[static_cast<int>(x)][static_cast<int>(y)].im = -1.0L;
    }
}

QImage spectrumPicture(ComplexGrid spectrum, Range range, int zoom, int colourMode)
{
    const int n = (zoom == 2 || zoom == 4) ? gridSide / zoom : gridSide;
    const int o = gridSide / 2 - n / 2;
    const bool hue = colourMode == 1;
    const GreyTable &greys = greyTable();
    const HueTable &hues = hueTable();
    QImage picture(n, n, QImage::Format_RGB16);
    forRowBlocks(n, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            quint16 *line = pixelLine(picture, y);
            for (int x = 0; x < n; ++x) {
                const ComplexExt &s = spectrum[x + o][y + o];
                const double v = double(s.re);
                if (s.im == -1.0L)
                    line[x] = red16;
                else if (hue)
                    line[x] = hues.pixel[HueTable::index(ruleLevel(v, range.lo, range.hi, 340.0, hueTop))];
                else
                    line[x] = greys.at(ruleLevel(v, range.lo, range.hi, 255.0, 255));
            }
        }
    });
    return picture;
}

PipelineResult runPipeline(ComplexGrid working, const PipelineParams &params)
{
    // every element is rewritten in each run, so one buffer serves them all
    static OwnedGrid logSpectrum;
    if (!logSpectrum.exists())
        logSpectrum.replace();
    ComplexGrid spectrum = logSpectrum.rows();

    fft2d(working, gridSide, gridSide, 1, gridLog2);
    const std::uint64_t radiusSquared = filterRadiusSquared(params.band);
    takeLogSpectrum(working, spectrum);
    if (params.filterOn)
        applyFilter(working, radiusSquared);
    const Range range = realRange(spectrum);
    if (params.filterOn)
        markCircle(spectrum, radiusSquared);

    PipelineResult result;
    result.spectrum = spectrumPicture(spectrum, range, params.zoom, params.colourMode);
    fft2d(working, gridSide, gridSide, -1, gridLog2);
    result.output = greyPicture(working);
    return result;
}

} // namespace image
