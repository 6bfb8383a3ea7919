// Writes the seed pictures of fuzz_picture into a folder:
//   make_picture_seeds tests/fuzz/corpus/picture
// Tiny pictures in every format Qt reads here, in several pixel formats, the
// same cut short or with bytes flipped, and headers that claim sizes at and
// beyond the limits of image::loadPicture. Everything is made here, by Qt's
// writers or byte by byte (with tests/support/pictureforge); the output is
// the same on every run.

#include "tests/support/pictureforge.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

QDir out;

void save(const QString &name, const QByteArray &bytes)
{
    QFile file(out.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// a valid file, its first half, and a copy with a few bytes flipped past the
// first 16 (so the format is still recognised)
void saveFamily(const QString &name, const QByteArray &bytes)
{
    save(name, bytes);
    save(name + QStringLiteral(".half"), bytes.left(bytes.size() / 2));
    QByteArray flipped = bytes;
    for (int i = 16; i < flipped.size(); i += 13)
        flipped[i] = char(flipped[i] ^ 0x5a);
    save(name + QStringLiteral(".flipped"), flipped);
}

// a small picture with some structure: gradients, a disc, a translucent band
QImage sample(int width, int height, QImage::Format format)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                qRgba(x * 255 / qMax(1, width - 1), y * 255 / qMax(1, height - 1), (x * y) % 256,
                    (x + y) % 3 == 0 ? 128 : 255));
    QPainter painter(&picture);
    painter.setBrush(Qt::red);
    painter.drawEllipse(width / 4, height / 4, width / 2, height / 2);
    painter.end();
    return picture.convertToFormat(format);
}

// --- PNG byte by byte ------------------------------------------------------

// 8-bit grey, Adam7-interlaced: each pass's rows, each behind filter type 0
QByteArray interlacedGreyPng(int width, int height)
{
    static const int start[7][2] = { { 0, 0 }, { 4, 0 }, { 0, 4 }, { 2, 0 }, { 0, 2 }, { 1, 0 }, { 0, 1 } };
    static const int step[7][2] = { { 8, 8 }, { 8, 8 }, { 4, 8 }, { 4, 4 }, { 2, 4 }, { 2, 2 }, { 1, 2 } };
    QByteArray raw;
    for (int pass = 0; pass < 7; ++pass) {
        if (start[pass][0] >= width || start[pass][1] >= height)
            continue;
        for (int y = start[pass][1]; y < height; y += step[pass][1]) {
            raw.append('\0');
            for (int x = start[pass][0]; x < width; x += step[pass][0])
                raw.append(char((x * 37 + y * 11) & 0xff));
        }
    }
    return forge::png(quint32(width), quint32(height), 8, 0, raw, -1, 1);
}

// a header that claims width × height, with a few bytes of image data
QByteArray claimingPng(quint32 width, quint32 height)
{
    return forge::png(width, height, 8, 0, QByteArray(64, '\0'));
}

// --- GIF byte by byte ------------------------------------------------------

// a frame of 2-bit indices counting up from `seed`; a clear code before
// every pixel keeps the codes 3 bits wide
QByteArray gifFrame(int left, int top, int width, int height, int seed)
{
    QByteArray indices;
    for (int i = 0; i < width * height; ++i)
        indices.append(char((i + seed) % 4));
    return forge::gifFrame(left, top, width, height, forge::gifImageData(indices, 2, 1), 1);
}

// screen width × height with a four-colour table, then the frames, each
// waiting 10 ms; the file loops forever
QByteArray gif(int width, int height, const QList<QByteArray> &frames)
{
    const QByteArray colours("\x00\x00\x00\xff\x00\x00\x00\xff\x00\xff\xff\xff", 12);
    QByteArray bytes = forge::gifHeader(width, height, colours, 1) + forge::gifLoopForever();
    for (const QByteArray &frame : frames)
        bytes.append(frame);
    return bytes.append(';');
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    out = QDir(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    // PNG in Qt's pixel formats, and the limits
    saveFamily("rgb.png", forge::encoded(sample(9, 7, QImage::Format_RGB32), "png"));
    saveFamily("alpha.png", forge::encoded(sample(6, 5, QImage::Format_ARGB32), "png"));
    saveFamily("palette.png", forge::encoded(sample(5, 4, QImage::Format_Indexed8), "png"));
    saveFamily("grey16.png", forge::encoded(sample(4, 3, QImage::Format_Grayscale16), "png"));
    saveFamily("rgba64.png", forge::encoded(sample(3, 3, QImage::Format_RGBA64), "png"));
    saveFamily("mono.png", forge::encoded(sample(17, 2, QImage::Format_Mono), "png"));
    saveFamily("interlaced.png", interlacedGreyPng(11, 9));
    save("strip.png", forge::encoded(sample(300, 1, QImage::Format_RGB32), "png"));
    save("claims-16384x16384.png", claimingPng(16384, 16384));
    save("claims-16385x1.png", claimingPng(16385, 1));
    save("claims-1x16384.png", claimingPng(1, 16384));
    save("claims-64x16384.png", claimingPng(64, 16384));
    save("claims-zero.png", claimingPng(0, 7));

    // JPEG: baseline, progressive, grey, and claims
    const QByteArray jpeg = forge::encoded(sample(16, 12, QImage::Format_RGB32), "jpeg", 50);
    saveFamily("baseline.jpg", jpeg);
    saveFamily("progressive.jpg", forge::encoded(sample(16, 16, QImage::Format_RGB32), "jpeg", 30, true));
    saveFamily("grey.jpg", forge::encoded(sample(8, 8, QImage::Format_Grayscale8), "jpeg", 40));
    save("claims-16384x16384.jpg", forge::withJpegSize(jpeg, 16384, 16384));
    save("claims-16385x8.jpg", forge::withJpegSize(jpeg, 16385, 8));
    save("claims-8x65535.jpg", forge::withJpegSize(jpeg, 8, 65535));

    // BMP: 32, 24, 8 and 1 bit, bottom-up as written, then top-down and claims
    const QByteArray bmp = forge::encoded(sample(5, 3, QImage::Format_RGB32), "bmp");
    saveFamily("rgb.bmp", bmp);
    saveFamily("palette.bmp", forge::encoded(sample(7, 3, QImage::Format_Indexed8), "bmp"));
    saveFamily("mono.bmp", forge::encoded(sample(9, 2, QImage::Format_Mono), "bmp"));
    save("topdown.bmp", forge::withBmpSize(bmp, 5, -3));
    save("claims-16384x16384.bmp", forge::withBmpSize(bmp, 16384, 16384));
    save("claims-16384x-16384.bmp", forge::withBmpSize(bmp, 16384, -16384));
    save("claims-16385x1.bmp", forge::withBmpSize(bmp, 16385, 1));
    save("claims-1x16384.bmp", forge::withBmpSize(bmp, 1, 16384));
    save("claims-negative-width.bmp", forge::withBmpSize(bmp, -5, 3));

    // GIF: one frame, an animation whose second frame is offset, a frame
    // larger than the screen, and claims
    saveFamily("still.gif", gif(4, 3, { gifFrame(0, 0, 4, 3, 0) }));
    saveFamily("animated.gif", gif(6, 5, { gifFrame(0, 0, 6, 5, 0), gifFrame(2, 1, 3, 3, 1) }));
    save("frame-beyond-screen.gif", gif(2, 2, { gifFrame(1, 1, 5, 4, 2) }));
    save("claims-16384x16384.gif", gif(16384, 16384, { gifFrame(0, 0, 2, 2, 0) }));
    save("claims-65535x1.gif", gif(65535, 1, { gifFrame(0, 0, 2, 1, 0) }));
    save("zero-screen.gif", gif(0, 0, { gifFrame(0, 0, 3, 2, 3) }));

    // the rest that Qt reads: ICO, the portable bitmaps, XBM, XPM, SVG
    saveFamily("icon.ico", forge::encoded(sample(16, 16, QImage::Format_ARGB32), "ico"));
    saveFamily("raw.ppm", forge::encoded(sample(4, 3, QImage::Format_RGB32), "ppm"));
    saveFamily("raw.pgm", forge::encoded(sample(4, 3, QImage::Format_Grayscale8), "pgm"));
    saveFamily("raw.pbm", forge::encoded(sample(10, 2, QImage::Format_Mono), "pbm"));
    save("ascii.ppm", "P3\n# comment\n2 2\n255\n255 0 0  0 255 0\n0 0 255  255 255 255\n");
    save("ascii-maxval.pgm", "P2\n3 1\n65535\n0 32768 65535\n");
    save("ascii.pbm", "P1\n4 2\n0 1 0 1\n1 0 1 0\n");
    save("claims-16384x16384.pgm", "P5\n16384 16384\n255\n\x01\x02\x03");
    saveFamily("mono.xbm", forge::encoded(sample(10, 3, QImage::Format_Mono), "xbm"));
    saveFamily("colours.xpm", forge::encoded(sample(5, 4, QImage::Format_Indexed8), "xpm"));
    saveFamily("shapes.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
        "<rect width=\"20\" height=\"10\" fill=\"#3366cc\"/>"
        "<circle cx=\"10\" cy=\"5\" r=\"4\" fill=\"yellow\" opacity=\"0.5\"/></svg>\n");
    save("claims-huge.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"3\" viewBox=\"0 0 1 1\">"
        "<rect width=\"1\" height=\"1\"/></svg>\n");
    save("thin.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"1\"><rect width=\"4000\" "
        "height=\"1\" fill=\"red\"/></svg>\n");

    // no picture at all
    save("empty", QByteArray());
    save("text.txt", "not a picture\n");
    return 0;
}
