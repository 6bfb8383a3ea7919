// Writes the seed pictures of fuzz_picture into a folder:
//   make_picture_seeds tests/fuzz/corpus/picture
// Tiny pictures in every format Qt reads here, in several pixel formats, the
// same cut short or with bytes flipped, and headers that claim sizes at and
// beyond the limits of image::loadPicture. Everything is made here, by Qt's
// writers or byte by byte; the output is the same on every run.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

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

QByteArray encode(const QImage &picture, const char *format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "cannot encode %s: %s\n", format, qPrintable(writer.errorString()));
        std::exit(1);
    }
    return bytes;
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

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray pngChunk(const char *type, const QByteArray &payload)
{
    const QByteArray body = QByteArray(type) + payload;
    return be32(quint32(payload.size())) + body + be32(crc32(body));
}

QByteArray pngHeader(quint32 width, quint32 height, int bitDepth, int colourType, int interlace)
{
    QByteArray ihdr = be32(width) + be32(height);
    ihdr.append(char(bitDepth)).append(char(colourType)).append('\0').append('\0').append(char(interlace));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// zlib stream of raw scan lines (qCompress puts a 4-byte length in front)
QByteArray zlib(const QByteArray &raw)
{
    return qCompress(raw).mid(4);
}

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
    return pngHeader(quint32(width), quint32(height), 8, 0, 1) + pngChunk("IDAT", zlib(raw))
        + pngChunk("IEND", {});
}

// a header that claims width × height, with a few bytes of image data
QByteArray claimingPng(quint32 width, quint32 height)
{
    return pngHeader(width, height, 8, 0, 0) + pngChunk("IDAT", zlib(QByteArray(64, '\0')))
        + pngChunk("IEND", {});
}

// --- GIF byte by byte ------------------------------------------------------

// LZW data of 2-bit indices that never grows its table: a clear code before
// every pixel keeps the codes 3 bits wide
QByteArray gifPixels(const QByteArray &indices)
{
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            packed.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    for (char i : indices) {
        put(4);
        put(i & 3);
    }
    put(5);
    if (count > 0)
        packed.append(char(bits & 0xff));
    QByteArray blocks(1, '\x02'); // minimum code size
    for (int at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks.append(char(block.size())).append(block);
    }
    return blocks.append('\0');
}

QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xff)).append(char((v >> 8) & 0xff));
}

QByteArray gifFrame(int left, int top, int width, int height, int seed)
{
    QByteArray indices;
    for (int i = 0; i < width * height; ++i)
        indices.append(char((i + seed) % 4));
    return QByteArray(1, ',') + le16(left) + le16(top) + le16(width) + le16(height) + QByteArray(1, '\0')
        + gifPixels(indices);
}

// screen width × height with a four-colour table, then the frames; frames
// after the first wait 10 ms and the file loops forever
QByteArray gif(int width, int height, const QList<QByteArray> &frames)
{
    QByteArray bytes = QByteArray("GIF89a") + le16(width) + le16(height) + QByteArray("\x81\x00\x00", 3);
    bytes.append(QByteArray("\x00\x00\x00\xff\x00\x00\x00\xff\x00\xff\xff\xff", 12));
    bytes.append(QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (const QByteArray &frame : frames)
        bytes.append(QByteArray("\x21\xf9\x04\x04\x01\x00\x00\x00", 8)).append(frame);
    return bytes.append(';');
}

// --- BMP and JPEG headers patched ------------------------------------------

QByteArray withBmpSize(QByteArray bmp, qint32 width, qint32 height)
{
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

QByteArray withJpegSize(QByteArray jpeg, quint16 width, quint16 height)
{
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        const quint8 marker = quint8(jpeg[i + 1]);
        if (quint8(jpeg[i]) == 0xff && (marker == 0xc0 || marker == 0xc2)) {
            qToBigEndian(height, jpeg.data() + i + 5);
            qToBigEndian(width, jpeg.data() + i + 7);
            return jpeg;
        }
    }
    std::fprintf(stderr, "no frame header in the JPEG\n");
    std::exit(1);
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
    saveFamily("rgb.png", encode(sample(9, 7, QImage::Format_RGB32), "png"));
    saveFamily("alpha.png", encode(sample(6, 5, QImage::Format_ARGB32), "png"));
    saveFamily("palette.png", encode(sample(5, 4, QImage::Format_Indexed8), "png"));
    saveFamily("grey16.png", encode(sample(4, 3, QImage::Format_Grayscale16), "png"));
    saveFamily("rgba64.png", encode(sample(3, 3, QImage::Format_RGBA64), "png"));
    saveFamily("mono.png", encode(sample(17, 2, QImage::Format_Mono), "png"));
    saveFamily("interlaced.png", interlacedGreyPng(11, 9));
    save("strip.png", encode(sample(300, 1, QImage::Format_RGB32), "png"));
    save("claims-16384x16384.png", claimingPng(16384, 16384));
    save("claims-16385x1.png", claimingPng(16385, 1));
    save("claims-1x16384.png", claimingPng(1, 16384));
    save("claims-64x16384.png", claimingPng(64, 16384));
    save("claims-zero.png", claimingPng(0, 7));

    // JPEG: baseline, progressive, grey, and claims
    const QByteArray jpeg = encode(sample(16, 12, QImage::Format_RGB32), "jpeg", 50);
    saveFamily("baseline.jpg", jpeg);
    saveFamily("progressive.jpg", encode(sample(16, 16, QImage::Format_RGB32), "jpeg", 30, true));
    saveFamily("grey.jpg", encode(sample(8, 8, QImage::Format_Grayscale8), "jpeg", 40));
    save("claims-16384x16384.jpg", withJpegSize(jpeg, 16384, 16384));
    save("claims-16385x8.jpg", withJpegSize(jpeg, 16385, 8));
    save("claims-8x65535.jpg", withJpegSize(jpeg, 8, 65535));

    // BMP: 32, 24, 8 and 1 bit, bottom-up as written, then top-down and claims
    const QByteArray bmp = encode(sample(5, 3, QImage::Format_RGB32), "bmp");
    saveFamily("rgb.bmp", bmp);
    saveFamily("palette.bmp", encode(sample(7, 3, QImage::Format_Indexed8), "bmp"));
    saveFamily("mono.bmp", encode(sample(9, 2, QImage::Format_Mono), "bmp"));
    save("topdown.bmp", withBmpSize(bmp, 5, -3));
    save("claims-16384x16384.bmp", withBmpSize(bmp, 16384, 16384));
    save("claims-16384x-16384.bmp", withBmpSize(bmp, 16384, -16384));
    save("claims-16385x1.bmp", withBmpSize(bmp, 16385, 1));
    save("claims-1x16384.bmp", withBmpSize(bmp, 1, 16384));
    save("claims-negative-width.bmp", withBmpSize(bmp, -5, 3));

    // GIF: one frame, an animation whose second frame is offset, a frame
    // larger than the screen, and claims
    saveFamily("still.gif", gif(4, 3, { gifFrame(0, 0, 4, 3, 0) }));
    saveFamily("animated.gif", gif(6, 5, { gifFrame(0, 0, 6, 5, 0), gifFrame(2, 1, 3, 3, 1) }));
    save("frame-beyond-screen.gif", gif(2, 2, { gifFrame(1, 1, 5, 4, 2) }));
    save("claims-16384x16384.gif", gif(16384, 16384, { gifFrame(0, 0, 2, 2, 0) }));
    save("claims-65535x1.gif", gif(65535, 1, { gifFrame(0, 0, 2, 1, 0) }));
    save("zero-screen.gif", gif(0, 0, { gifFrame(0, 0, 3, 2, 3) }));

    // the rest that Qt reads: ICO, the portable bitmaps, XBM, XPM, SVG
    saveFamily("icon.ico", encode(sample(16, 16, QImage::Format_ARGB32), "ico"));
    saveFamily("raw.ppm", encode(sample(4, 3, QImage::Format_RGB32), "ppm"));
    saveFamily("raw.pgm", encode(sample(4, 3, QImage::Format_Grayscale8), "pgm"));
    saveFamily("raw.pbm", encode(sample(10, 2, QImage::Format_Mono), "pbm"));
    save("ascii.ppm", "P3\n# comment\n2 2\n255\n255 0 0  0 255 0\n0 0 255  255 255 255\n");
    save("ascii-maxval.pgm", "P2\n3 1\n65535\n0 32768 65535\n");
    save("ascii.pbm", "P1\n4 2\n0 1 0 1\n1 0 1 0\n");
    save("claims-16384x16384.pgm", "P5\n16384 16384\n255\n\x01\x02\x03");
    saveFamily("mono.xbm", encode(sample(10, 3, QImage::Format_Mono), "xbm"));
    saveFamily("colours.xpm", encode(sample(5, 4, QImage::Format_Indexed8), "xpm"));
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
