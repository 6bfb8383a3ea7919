// Writes the corpus of awkward picture files that image_badpictures feeds to
// the image screen: empty and text files, files cut short at several
// lengths, headers that claim enormous sizes, strips too long to scale,
// the less common layouts (16 bits, palettes, grey with alpha, CMYK,
// animation, run-length coding), a path with spaces and Cyrillic letters,
// and what lecturers bring: phone photos in every EXIF orientation, a JPEG
// that repeats a scan thousands of times, GIF frames larger than their
// screen, formats the dialog does not offer and a translucent dot.
//
// Wherever a file holds a whole picture it is the same 64 × 64 one: the left
// half white, the right half black, so the test can tell at two points of
// the grid whether the picture arrived. PNG, GIF, CMYK JPEG and run-length
// BMP are put together byte by byte here and in tests/support/pictureforge,
// as Qt cannot write those; plain JPEG and BMP come from Qt's own writers,
// and so do the kinds the decoder reads besides the four (WebP, HEIC, AVIF,
// JPEG XL, TIFF), through the plugins of qt5-image-formats-plugins and
// kimageformat-plugins.
// The corpus is committed; run this by hand only to change it (see
// tests/data/README.md).
//
// Usage: vellora_badpictures <folder>   (the folder is created if missing)

#include "tests/support/pictureforge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int side = 64;
constexpr int half = side / 2;

// Qt writes JPEG and BMP at this quality here (the BMP writer ignores it)
constexpr int quality = 90;

// --- PNG -------------------------------------------------------------------

// A PNG of one IDAT chunk at the strongest compression; `rows` holds the raw
// scanlines without their filter bytes, which are all 0 (no filter).
QByteArray png(int width, int height, int depth, int colourType, const QByteArray &rows,
    const QByteArray &palette = QByteArray())
{
    return forge::png(quint32(width), quint32(height), depth, colourType,
        forge::unfilteredScanlines(rows, height), 9, 0, palette);
}

// The halves picture in PNG: each pixel's bytes from `white` or `black`.
QByteArray halvesRows(const QByteArray &white, const QByteArray &black)
{
    QByteArray rows;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            rows.append(x < half ? white : black);
    return rows;
}

// A grey picture as an 8-bit RGB PNG.
QByteArray rgbPng(const QImage &picture)
{
    QByteArray rows;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            rows.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
        }
    return png(picture.width(), picture.height(), 8, 2, rows);
}

// A grey strip one pixel wide.
QByteArray stripPng(int height)
{
    return png(1, height, 8, 0, QByteArray(height, char(200)));
}

// --- GIF -------------------------------------------------------------------

// A frame of 64 × 64 8-bit indices, a clear code every 128 of them.
QByteArray gifFrame(const QByteArray &indices, int left, int top, int delay)
{
    return forge::gifFrame(left, top, side, side, forge::gifImageData(indices, 8, 128), delay);
}

// Header, logical screen and a 256-step grey colour table.
QByteArray gifHeader(int width, int height)
{
    QByteArray greys;
    for (int i = 0; i < 256; ++i)
        greys.append(char(i)).append(char(i)).append(char(i));
    return forge::gifHeader(width, height, greys, 8);
}

QByteArray halvesIndices(bool inverted)
{
    QByteArray indices;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            indices.append(char((x < half) != inverted ? 255 : 0));
    return indices;
}

// The grey levels of a picture as indices into the grey colour table.
QByteArray greyIndices(const QImage &picture)
{
    QByteArray indices;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            indices.append(char(qRed(picture.pixel(x, y))));
    return indices;
}

QByteArray animatedGif()
{
    QByteArray out = gifHeader(side, side);
    out.append(forge::gifLoopForever());
    out.append(gifFrame(halvesIndices(false), 0, 0, 50));
    out.append(gifFrame(halvesIndices(true), 0, 0, 50));
    return out + ';';
}

// --- JPEG ------------------------------------------------------------------

// The halves picture, flat or textured. The textured one varies each
// pixel by up to 63 grey levels (lighter on the white half, darker on the
// black one) so that it does not compress to almost nothing and a file cut
// at a third is cut inside its picture data; its halves average about 223
// and 32.
QImage halvesImage(bool textured)
{
    QImage picture(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            state = state * 1103515245u + 12345u;
            const int wobble = textured ? int((state >> 16) & 63) : 0;
            const int g = x < half ? 255 - wobble : wobble;
            picture.setPixel(x, y, qRgb(g, g, g));
        }
    return picture;
}

// Huffman-coded bits, MSB first, with the 0xFF stuffing of the scan.
class ScanBits
{
public:
    void put(quint32 code, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            current = quint8(current << 1 | ((code >> i) & 1));
            if (++filled == 8)
                flush();
        }
    }
    QByteArray finish()
    {
        while (filled != 0)
            put(1, 1);
        return bytes;
    }

private:
    void flush()
    {
        bytes.append(char(current));
        if (current == 0xFF)
            bytes.append('\0');
        current = 0;
        filled = 0;
    }
    QByteArray bytes;
    quint8 current = 0;
    int filled = 0;
};

// One DC difference with the standard luminance DC table.
void putDc(ScanBits &bits, int diff)
{
    static const quint32 codes[] = { 0x0, 0x2, 0x3, 0x4, 0x5, 0x6, 0xE, 0x1E, 0x3E, 0x7E, 0xFE, 0x1FE };
    static const int lengths[] = { 2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9 };
    int magnitude = diff < 0 ? -diff : diff;
    int category = 0;
    while (magnitude) {
        ++category;
        magnitude >>= 1;
    }
    bits.put(codes[category], lengths[category]);
    if (category)
        bits.put(quint32(diff < 0 ? diff + (1 << category) - 1 : diff), category);
}

// A 16 × 16 baseline JPEG with four components and Adobe's marker saying
// they are CMYK, stored inverted as Adobe writes it: the left half white,
// the right half black. Every 8 × 8 block is flat, so each holds a DC
// coefficient and the end-of-block code only.
QByteArray cmykJpeg()
{
    QByteArray out("\xff\xd8", 2);
    out.append("\xff\xee\x00\x0e"
               "Adobe\x00\x64\x00\x00\x00\x00\x00",
        16); // transform 0: none
    out.append("\xff\xdb\x00\x43\x00", 5).append(QByteArray(64, char(8))); // every step 8
    out.append("\xff\xc0\x00\x14\x08", 5);
    forge::appendBig16(out, 16);
    forge::appendBig16(out, 16);
    out.append('\x04');
    for (int c = 1; c <= 4; ++c)
        out.append(char(c)).append('\x11').append('\0');
    // the standard luminance DC table; an AC table of one code, end of block
    out.append("\xff\xc4\x00\x1f\x00", 5);
    out.append("\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00", 16);
    for (int v = 0; v < 12; ++v)
        out.append(char(v));
    out.append("\xff\xc4\x00\x14\x10\x01", 6).append(QByteArray(15, '\0')).append('\0');
    out.append("\xff\xda\x00\x0e\x04", 5);
    for (int c = 1; c <= 4; ++c)
        out.append(char(c)).append('\0');
    out.append("\x00\x3f\x00", 3);

    // stored value v = 128 + quantised DC; white is 255 in all four, black
    // has K = 0
    ScanBits bits;
    int previous[4] = { 0, 0, 0, 0 };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            for (int c = 0; c < 4; ++c) {
                const int dc = (c == 3 && column == 1) ? -128 : 127;
                putDc(bits, dc - previous[c]);
                previous[c] = dc;
                bits.put(0, 1); // end of block
            }
        }
    }
    out.append(bits.finish());
    out.append("\xff\xd9", 2);
    return out;
}

// --- BMP -------------------------------------------------------------------

// An 8-bit run-length BMP whose rows code only their left, white half and
// then end: the right halves are never written by the file.
QByteArray rle8SkipsBmp()
{
    QByteArray data;
    for (int y = 0; y < side; ++y) {
        data.append(char(half)).append(char(255)); // a run of white
        data.append("\x00\x00", 2); // end of line
    }
    data.append("\x00\x01", 2); // end of bitmap

    const int paletteSize = 256 * 4;
    const int offset = 14 + 40 + paletteSize;
    QByteArray out("BM");
    forge::appendLittle32(out, quint32(offset + data.size()));
    forge::appendLittle32(out, 0);
    forge::appendLittle32(out, quint32(offset));
    forge::appendLittle32(out, 40);
    forge::appendLittle32(out, side);
    forge::appendLittle32(out, side);
    forge::appendLittle16(out, 1);
    forge::appendLittle16(out, 8);
    forge::appendLittle32(out, 1); // BI_RLE8
    forge::appendLittle32(out, quint32(data.size()));
    forge::appendLittle32(out, 2835);
    forge::appendLittle32(out, 2835);
    forge::appendLittle32(out, 256);
    forge::appendLittle32(out, 0);
    for (int i = 0; i < 256; ++i)
        out.append(char(i)).append(char(i)).append(char(i)).append('\0');
    return out + data;
}

// The halves in 16-bit RGB.
QByteArray sixteenBitHalves()
{
    QByteArray rows;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            rows.append(x < half ? QByteArray(6, '\xff') : QByteArray(6, '\0'));
    return rows;
}

// --- the other kinds ------------------------------------------------------

// Where the picture data of an ISO base media file (HEIF, AVIF) begins: the
// top-level 'mdat' box, after the boxes that describe the picture.
int mediaDataBox(const QByteArray &file)
{
    int at = 0;
    while (at + 8 <= file.size()) {
        const quint32 size = quint32(quint8(file[at])) << 24 | quint8(file[at + 1]) << 16
            | quint8(file[at + 2]) << 8 | quint8(file[at + 3]);
        if (file.mid(at + 4, 4) == "mdat")
            return at;
        if (size < 8)
            break;
        at += int(size);
    }
    qFatal("no mdat box");
}

// How much of a WebP its headers take: the RIFF header, then the first
// chunk's header and the part of it that gives the size (the frame header
// of lossy VP8, the signature and size of lossless VP8L, all of VP8X).
int webpHeader(const QByteArray &webp)
{
    const QByteArray chunk = webp.mid(12, 4);
    if (chunk == "VP8 ")
        return 12 + 8 + 10;
    if (chunk == "VP8L")
        return 12 + 8 + 5;
    if (chunk == "VP8X")
        return 12 + 8 + 10;
    qFatal("no WebP chunk");
}

// --- what lecturers bring ------------------------------------------------

// A photo as a phone stores it: the scene 64 × 48, left half white, right
// half black, a white square in the bottom right corner, written turned or
// mirrored so that the EXIF orientation `o` makes it upright again.
QImage storedForOrientation(int o)
{
    QImage scene(side, 48, QImage::Format_RGB32);
    for (int y = 0; y < scene.height(); ++y)
        for (int x = 0; x < side; ++x)
            scene.setPixel(x, y, x < half || (x >= 48 && y >= 32) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const bool transposed = o >= 5;
    QImage stored(transposed ? scene.height() : scene.width(), transposed ? scene.width() : scene.height(),
        QImage::Format_RGB32);
    // the display transform of each orientation, from stored (u, v) to the
    // scene: 2 mirrors, 3 turns by 180°, 4 flips, 5 transposes, 6 turns
    // clockwise, 7 transposes the other way, 8 turns anticlockwise
    const int w = stored.width() - 1, h = stored.height() - 1;
    for (int v = 0; v <= h; ++v)
        for (int u = 0; u <= w; ++u) {
            QPoint p;
            switch (o) {
            case 2:
                p = { w - u, v };
                break;
            case 3:
                p = { w - u, h - v };
                break;
            case 4:
                p = { u, h - v };
                break;
            case 5:
                p = { v, u };
                break;
            case 6:
                p = { h - v, u };
                break;
            case 7:
                p = { h - v, w - u };
                break;
            case 8:
                p = { v, w - u };
                break;
            default:
                p = { u, v };
                break;
            }
            stored.setPixel(u, v, scene.pixel(p));
        }
    return stored;
}

// The JPEG of a stored photo with an EXIF segment holding only its
// orientation, right after the start of the picture.
QByteArray orientedJpeg(int o)
{
    const QByteArray plain = forge::encoded(storedForOrientation(o), "JPEG", quality);
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14); // big-endian TIFF, first directory at 8
    exif.append("\0\x01", 2); // one entry
    exif.append("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, one value
    forge::appendBig16(exif, o);
    exif.append("\0\0\0\0\0\0", 6); // padding, no next directory
    QByteArray segment("\xff\xe1", 2);
    forge::appendBig16(segment, exif.size() + 2);
    return plain.left(2) + segment + exif + plain.mid(2);
}

// A progressive JPEG whose last scan is repeated `times` times more before
// its end: every repeat is another pass of the decoder over the picture.
QByteArray repeatedScans(const QByteArray &progressive, int times)
{
    int last = -1;
    for (int at = 0; at + 1 < progressive.size(); ++at)
        if (quint8(progressive[at]) == 0xFF && quint8(progressive[at + 1]) == 0xDA)
            last = at;
    if (last < 0)
        qFatal("no scan in the progressive JPEG");
    const QByteArray scan = progressive.mid(last, progressive.size() - 2 - last);
    QByteArray out = progressive.left(progressive.size() - 2);
    for (int i = 0; i < times; ++i)
        out.append(scan);
    return out.append("\xff\xd9", 2);
}

// A 64 × 64 frame, the halves, on a logical screen of `width` × `height`.
QByteArray gifOnScreen(int width, int height)
{
    return gifHeader(width, height) + gifFrame(halvesIndices(false), 0, 0, -1) + ';';
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the JPEG writer is a plugin
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    int written = 0;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        ++written;
    };

    // the files that get cut are textured, the rest flat
    const QImage textured = halvesImage(true);
    const QImage flat = halvesImage(false);
    const QByteArray wholePng = rgbPng(textured);
    const QByteArray wholeJpeg = forge::encoded(textured, "JPEG", quality);
    const QByteArray wholeBmp = forge::encoded(textured, "BMP", quality);
    const QByteArray wholeGif = gifHeader(side, side) + gifFrame(greyIndices(textured), 0, 0, -1) + ';';
    const QByteArray progressiveJpeg = forge::encoded(textured, "JPEG", quality, true);
    const QByteArray flatPng = rgbPng(flat);
    const QByteArray flatJpeg = forge::encoded(flat, "JPEG", quality);
    const QByteArray flatBmp = forge::encoded(flat, "BMP", quality);
    const QByteArray wholeWebp = forge::encoded(textured, "WEBP", quality);
    const QByteArray wholeHeic = forge::encoded(textured, "HEIC", quality);
    const QByteArray wholeAvif = forge::encoded(textured, "AVIF", quality);
    const QByteArray wholeJxl = forge::encoded(textured, "JXL", quality);
    const QByteArray wholeTiff = forge::encoded(textured, "TIFF");
    // the same greys in 16 bits, each level times 257
    const QByteArray grey16Tiff
        = forge::encoded(textured.convertToFormat(QImage::Format_Grayscale16), "TIFF");

    // whole pictures of every kind
    write("png_whole.png", wholePng);
    write("jpeg_whole.jpg", wholeJpeg);
    write("bmp_whole.bmp", wholeBmp);
    write("gif_whole.gif", wholeGif);
    // and of the kinds the decoder reads besides
    write("webp_whole.webp", wholeWebp);
    write("heic_whole.heic", wholeHeic);
    write("avif_whole.avif", wholeAvif);
    write("jxl_whole.jxl", wholeJxl);
    write("tiff_whole.tif", wholeTiff);
    write("tiff_grey16_whole.tif", grey16Tiff);

    // no picture at all, or one under another name
    write("empty.png", QByteArray());
    write("text.png", "This is not a picture, only a few words of text.\n");
    write("jpeg_named.png", flatJpeg);
    write("svg_named.png",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
        "<rect width=\"32\" height=\"64\" fill=\"white\"/>"
        "<rect x=\"32\" width=\"32\" height=\"64\" fill=\"black\"/></svg>\n");

    // cut short: only the header, a third, all but the last 10 bytes
    const int pngHeader = 8 + 25; // signature and IHDR
    const int jpegHeader = forge::jpegSegment(wholeJpeg, { 0xDA });
    const int bmpHeader = 54;
    const int gifHeaderSize = 6 + 7 + 768;
    const struct
    {
        const char *stem;
        const char *suffix;
        const QByteArray &bytes;
        int header;
    } cuttable[] = { { "png", "png", wholePng, pngHeader }, { "jpeg", "jpg", wholeJpeg, jpegHeader },
        { "bmp", "bmp", wholeBmp, bmpHeader }, { "gif", "gif", wholeGif, gifHeaderSize } };
    for (const auto &c : cuttable) {
        const QString stem = QString::fromLatin1(c.stem);
        const QString suffix = QString::fromLatin1(c.suffix);
        write(stem + "_cut_header." + suffix, c.bytes.left(c.header));
        write(stem + "_cut_third." + suffix, c.bytes.left(c.bytes.size() / 3));
        write(stem + "_cut_10." + suffix, c.bytes.left(c.bytes.size() - 10));
    }
    write("jpeg_progressive_cut_third.jpg", progressiveJpeg.left(progressiveJpeg.size() / 3));
    // the other kinds, only the header or a third: a JPEG XL codestream's
    // signature, size and metadata take its first 12 bytes here; libtiff
    // writes the directory after the pixels, so a TIFF's header is its first
    // 8 bytes, which point past the end
    const struct
    {
        const char *stem;
        const char *suffix;
        const QByteArray &bytes;
        int header;
    } otherCuttable[] = { { "webp", "webp", wholeWebp, webpHeader(wholeWebp) },
        { "heic", "heic", wholeHeic, mediaDataBox(wholeHeic) },
        { "avif", "avif", wholeAvif, mediaDataBox(wholeAvif) }, { "jxl", "jxl", wholeJxl, 12 },
        { "tiff", "tif", wholeTiff, 8 }, { "tiff_grey16", "tif", grey16Tiff, 8 } };
    for (const auto &c : otherCuttable) {
        const QString stem = QString::fromLatin1(c.stem);
        const QString suffix = QString::fromLatin1(c.suffix);
        write(stem + "_cut_header." + suffix, c.bytes.left(c.header));
        write(stem + "_cut_third." + suffix, c.bytes.left(c.bytes.size() / 3));
    }

    // damaged: the picture data's checksum is wrong
    QByteArray badCrc = wholePng;
    badCrc[badCrc.size() - 12 - 1] = char(badCrc[badCrc.size() - 12 - 1] ^ 0x5A); // IDAT's CRC
    write("png_bad_crc.png", badCrc);

    // headers that claim what no file of this size holds
    write("png_claims_60000x60000.png", forge::withPngSize(flatPng, 60000, 60000));
    write("png_claims_100000x1.png", forge::withPngSize(flatPng, 100000, 1));
    write("png_claims_0x64.png", forge::withPngSize(flatPng, 0, 64));
    write("bmp_claims_60000x60000.bmp", forge::withBmpSize(flatBmp, 60000, 60000));
    write("bmp_claims_100000x1.bmp", forge::withBmpSize(flatBmp, 100000, 1));
    write("jpeg_claims_60000x60000.jpg", forge::withJpegSize(flatJpeg, 60000, 60000));
    write("gif_claims_60000x60000.gif",
        gifHeader(60000, 60000) + gifFrame(halvesIndices(false), 0, 0, -1) + ';');
    write("tiff_claims_60000x60000.tif", forge::withTiffSize(forge::encoded(flat, "TIFF"), 60000, 60000));
    write("ppm_claims_60000x60000.ppm", QByteArray("P6\n60000 60000\n255\n") + QByteArray(300, '\x7f'));
    write("png_claims_16384x16384_16bit.png",
        forge::withPngSize(png(side, side, 16, 2, sixteenBitHalves()), 16384, 16384));
    write("png_claims_16384x16384.png", forge::withPngSize(flatPng, 16384, 16384));
    // a frame that lies wholly outside the logical screen
    write("gif_frame_outside.gif",
        gifHeader(side, side) + gifFrame(halvesIndices(false), 1000, 1000, -1) + ';');

    // sizes at and past the scaling limit: a strip 256 times longer than
    // wide scales to 2^24 pixels, one row more is too many
    write("png_1x1.png", png(1, 1, 8, 0, QByteArray(1, char(200))));
    write("png_1x256.png", stripPng(256));
    write("png_1x257.png", stripPng(257));
    write("png_1x10000.png", stripPng(10000));

    // layouts less often met
    write("png_16bit.png", png(side, side, 16, 2, sixteenBitHalves()));
    write("png_palette.png",
        png(side, side, 8, 3, halvesRows("\x01", QByteArray(1, '\0')), QByteArray("\0\0\0\xff\xff\xff", 6)));
    // grey with alpha: the white half half-transparent, the black half opaque
    write("png_grey_alpha.png", png(side, side, 8, 4, halvesRows("\xff\x80", QByteArray("\0\xff", 2))));
    write("gif_animated.gif", animatedGif());
    write("jpeg_cmyk.jpg", cmykJpeg());
    write("bmp_rle8_skips.bmp", rle8SkipsBmp());

    // phone photos in all eight EXIF orientations
    for (int o = 1; o <= 8; ++o)
        write(QStringLiteral("jpeg_orientation_%1.jpg").arg(o), orientedJpeg(o));
    // decoders kept busy: a scan repeated 3000 times
    write("jpeg_scans_3000.jpg", repeatedScans(forge::encoded(flat, "JPEG", quality, true), 3000));
    // a frame larger than its screen, in one direction and in both
    write("gif_screen_1x1.gif", gifOnScreen(1, 1));
    write("gif_screen_64x1.gif", gifOnScreen(side, 1));
    // formats that Qt reads but the dialog does not offer
    write("ppm_named.png", QByteArray("P5\n2 1\n255\n\xff\x00", 13));
    write("xpm_named.png",
        "/* XPM */\nstatic const char *p[] = {\"2 1 2 1\", \"a c #ffffff\", \"b c #000000\", \"ab\"};\n");
    // translucent: a white dot of 7 × 7 pixels on a transparent picture
    QByteArray dot;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            dot.append("\xff\xff\xff").append(char((x - 3) * (x - 3) + (y - 3) * (y - 3) <= 9 ? 255 : 0));
    write("png_translucent_dot.png", png(7, 7, 8, 6, dot));

    // a path with spaces and Cyrillic letters
    write(QStringLiteral("с пробелом/картинка.png"), flatPng);

    QTextStream(stdout) << "wrote " << written << " files into " << folder.absolutePath() << '\n';
    return 0;
}
