// Draws the program's icon for the desktop menus: on a dark tile, a light
// pulse (a carrier under a bell-shaped envelope) and, below it, its spectrum,
// the two side bands of the carrier, with a filter window laid over one of
// them. Drawn with QPainter from fixed numbers on a 256-unit grid, so every
// run writes the same files; at the small sizes the strokes grow and the pulse
// has fewer periods, so that the picture still reads at 16 pixels.
//
// Usage: vellora_icongen <output folder> <size>...
//        (writes <folder>/hicolor/<N>x<N>/apps/vellora.png for every size N)

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double grid = 256.0;

// The pulse: cos(2 pi (x - mid) / period) under exp(-((x - mid) / width)^2),
// from `left` to `right` on the grid.
QPainterPath pulsePath(double left, double right, double base, double amp, double period, double width)
{
    const double mid = (left + right) / 2.0;
    const auto at = [=](double x) {
        const double u = (x - mid) / width;
        return QPointF(x, base - amp * std::exp(-u * u) * std::cos(2.0 * pi * (x - mid) / period));
    };
    QPainterPath path(at(left));
    for (double x = left + 0.5; x <= right + 0.25; x += 0.5)
        path.lineTo(at(x));
    return path;
}

// A bell-shaped band of height `height` over the axis at `axis`, closed along
// the axis.
QPainterPath peakPath(double centre, double width, double axis, double height, double halfSpan)
{
    QPainterPath path;
    path.moveTo(centre - halfSpan, axis);
    for (double x = centre - halfSpan; x <= centre + halfSpan + 0.25; x += 0.5) {
        const double u = (x - centre) / width;
        path.lineTo(x, axis - height * std::exp(-u * u));
    }
    path.lineTo(centre + halfSpan, axis);
    path.closeSubpath();
    return path;
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / grid, size / grid);
    // stroke widths on the grid, never thinner than `minPixels` on the image
    const auto stroke
        = [size](double onGrid, double minPixels) { return std::max(onGrid, minPixels * grid / size); };

    // the tile
    QLinearGradient tile(0.0, 8.0, 0.0, 248.0);
    tile.setColorAt(0.0, QColor(30, 58, 110));
    tile.setColorAt(1.0, QColor(14, 28, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8.0, 8.0, 240.0, 240.0), 44.0, 44.0);

    // the pulse, upper half; fewer periods where the pixels cannot show them
    const double period = size <= 24 ? 56.0 : size <= 32 ? 38.0 : 26.0;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 220, 255), stroke(9.0, 1.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pulsePath(30.0, 226.0, 80.0, 46.0, period, 42.0));

    // the spectrum's axis, lower half
    const double axis = 214.0;
    p.setPen(QPen(QColor(190, 204, 228), stroke(5.0, 1.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30.0, axis), QPointF(226.0, axis));

    // the two side bands, symmetric about the middle
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 176, 58));
    p.drawPath(peakPath(78.0, 13.0, axis, 66.0, 34.0));
    p.drawPath(peakPath(178.0, 13.0, axis, 66.0, 34.0));

    // the filter window over the right band: a rounded frame, lightly filled
    const QRectF window(146.0, 132.0, 64.0, 82.0);
    p.setBrush(QColor(255, 255, 255, 48));
    p.setPen(QPen(Qt::white, stroke(6.0, 1.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(window, 10.0, 10.0);

    p.end();
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        QTextStream(stderr) << "usage: vellora_icongen <output folder> <size>...\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 16 || size > 1024) {
            QTextStream(stderr) << "vellora_icongen: not a size from 16 to 1024: " << argv[i] << '\n';
            return 2;
        }
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        const QString file = root.filePath(folder + QStringLiteral("/vellora.png"));
        if (!root.mkpath(folder) || !drawIcon(size).save(file, "PNG")) {
            QTextStream(stderr) << "vellora_icongen: cannot write " << file << '\n';
            return 1;
        }
    }
    return 0;
}
