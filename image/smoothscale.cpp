#include "image/smoothscale.h"

#include "image/threads.h"

#include <cstdint>
#include <vector>

namespace image {

namespace {

// Where one output sample of an enlargement from `from` to `to` samples
// takes its value: between source samples `at` and at + 1, the second with
// weight/256. Positions are 16.16 fixed point, sample centres aligned (the
// first output centre lies a quarter sample before source 0 when doubling);
// a position before the first or on or after the last source sample takes
// that sample alone.
struct Tap
{
    int at;
    unsigned weight;
};

std::vector<Tap> taps(int from, int to)
{
    std::vector<Tap> result(static_cast<std::size_t>(to));
    const std::int64_t step = (std::int64_t(from) << 16) / to;
    std::int64_t position = std::int64_t(0x8000) * from / to - 0x8000;
    for (Tap &tap : result) {
        const std::int64_t whole = position >> 16;
        tap.at = whole < 0 ? 0 : int(whole);
        tap.weight = (whole < 0 || whole >= from - 1) ? 0u : unsigned((position >> 8) & 0xff);
        position += step;
    }
    return result;
}

// a·(256 − w) + b·w per 8-bit channel, each channel truncated by 8 bits
inline quint32 mix(quint32 a, quint32 b, unsigned w)
{
    const unsigned v = 256 - w;
    const quint32 redBlue = ((((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu);
    const quint32 alphaGreen = ((((a >> 8) & 0xff00ffu) * v + ((b >> 8) & 0xff00ffu) * w) & 0xff00ff00u);
    return redBlue | alphaGreen;
}

inline const quint32 *sourceLine(const QImage &picture, int y)
{
    return reinterpret_cast<const quint32 *>(picture.constScanLine(y));
}

} // namespace

// Each output row mixes its two source rows first, then the columns of
// that mixed row, both truncated, as Qt's smooth enlargement does; every
// row on its own, so the pixels do not depend on which thread made them.
QImage smoothScaled(const QImage &picture, int side)
{
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const QSize size = source.size().scaled(side, side, Qt::KeepAspectRatio);
    if (source.isNull() || size.width() < source.width() || size.height() < source.height())
        return source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const int width = source.width();
    const std::vector<Tap> across = taps(width, size.width());
    const std::vector<Tap> down = taps(source.height(), size.height());
    QImage scaled(size, QImage::Format_RGB32);
    // the lines are taken before the threads start: scanLine() on the
    // threads would each count a detach on the shared picture
    uchar *const pixels = scaled.bits();
    const qsizetype stride = scaled.bytesPerLine();
    forRowBlocks(size.height(), [&](int begin, int end) {
        std::vector<quint32> mixed(std::size_t(width), 0);
        for (int y = begin; y < end; ++y) {
            const Tap row = down[std::size_t(y)];
            const quint32 *line = sourceLine(source, row.at);
            if (row.weight) {
                const quint32 *below = sourceLine(source, row.at + 1);
                for (int x = 0; x < width; ++x)
                    mixed[std::size_t(x)] = mix(line[x], below[x], row.weight);
                line = mixed.data();
            }
            quint32 *out = reinterpret_cast<quint32 *>(pixels + y * stride);
            for (const Tap &column : across)
                *out++ = column.weight ? mix(line[column.at], line[column.at + 1], column.weight)
                                       : line[column.at];
        }
    });
    return scaled;
}

} // namespace image
