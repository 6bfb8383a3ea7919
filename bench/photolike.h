#pragma once

// Photo-sized pictures with fine detail everywhere, for the benchmarks that
// read picture files: broad gradients and rings, thin lines and a grain of a
// few levels on every pixel, so that a compressed file holds as much as a
// sharp photo's does.

#include <QImage>
#include <QtGlobal>

#include <cstdint>

namespace photolike {

/// A w x h colour picture (32 bits, opaque).
inline QImage colourPicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    std::uint32_t seed = 12345u;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16;
            const int dx = x - w / 2, dy = y - h / 2;
            const int ring = ((dx * dx + dy * dy) >> 11) & 63;
            const int lines = (x % 7 == 0 || y % 11 == 0) ? 40 : 0;
            const int r = qBound(0, x * 200 / w + ring + grain + lines, 255);
            const int g = qBound(0, y * 200 / h + ring / 2 + grain + lines, 255);
            const int b = qBound(0, 128 + ((x ^ y) & 31) + grain - lines, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return picture;
}

/// The same kind of detail in 16-bit grey over the whole range of levels,
/// as a lab camera's or a microscope's TIFF holds it.
inline QImage grey16Picture(int w, int h)
{
    QImage picture(w, h, QImage::Format_Grayscale16);
    std::uint32_t seed = 54321u;
    const int scale = qMax(1, 24576 / (w + h));
    for (int y = 0; y < h; ++y) {
        quint16 *line = reinterpret_cast<quint16 *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 22) - 512;
            const int dx = x - w / 2, dy = y - h / 2;
            const int ring = int((qint64(dx) * dx + qint64(dy) * dy) >> 10) & 8191;
            const int lines = (x % 7 == 0 || y % 11 == 0) ? 6000 : 0;
            line[x] = quint16(qBound(0, (x + y) * scale + ring * 2 + grain + lines, 65535));
        }
    }
    return picture;
}

} // namespace photolike
