#include "image/sources.h"
#include "image/picturecache.h"

#include "image/threads.h"
#include "platform/random.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <cstring>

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
    fillPicture(beam, source, working);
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

quint16 littleWord(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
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
        if (head.size() == 10)
            size = size.expandedTo(QSize(littleWord(head, 6), littleWord(head, 8)));
    }
    return size;
}

// The kinds of picture a lecturer brings, by the names Qt's readers give
// them: photos from phones and cameras (JPEG, HEIF, camera RAW), pictures
// from the web (PNG, GIF, WebP, AVIF, JPEG XL), a lab camera's or a
// microscope's TIFF, and a few more of the packages' readers (BMP, PSD,
// OpenEXR, TGA). Whatever else is installed (SVG, icons, the portable
// bitmaps, XPM, PostScript through Ghostscript) never sees a file.
const QByteArrayList &rawEndings()
{
    static const QByteArrayList endings { "3fr", "arw", "cr2", "cr3", "crw", "dcr", "dng", "erf", "iiq",
        "kdc", "mef", "mos", "mrw", "nef", "nrw", "orf", "pef", "raf", "raw", "rw2", "rwl", "sr2", "srf",
        "srw", "x3f" };
    return endings;
}

bool offeredFormat(const QByteArray &format)
{
    static const QByteArrayList formats { "jpeg", "jpg", "png", "gif", "bmp", "tif", "tiff", "webp", "heif",
        "heic", "avif", "avifs", "jxl", "psd", "psb", "exr", "tga" };
    return formats.contains(format) || rawEndings().contains(format);
}

// What a JPEG's markers tell before it is decoded: the scans, whether the
// decoder keeps every coefficient of the picture until the last scan, and
// how many bytes those coefficients take.
struct JpegLayout
{
    qint64 scans = 0;
    bool buffered = false;
    qint64 coefficientBytes = 0;
};

// Walks a JPEG's markers to its end, reading it a block at a time; inside a
// scan's entropy-coded data a marker is 0xFF followed by anything but 0
// (a stuffed byte) or a restart marker; fill bytes 0xFF may come before any
// marker. Stops counting once the scans are
// past any limit, so a file of scans only costs its reading.
JpegLayout jpegLayout(const QString &path)
{
    JpegLayout layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return layout;
    QByteArray block;
    int at = 0;
    // one byte at a time, from blocks of 1 MiB
    const auto next = [&](int &byte) {
        if (at == block.size()) {
            block = file.read(1 << 20);
            at = 0;
            if (block.isEmpty())
                return false;
        }
        byte = quint8(block[at++]);
        return true;
    };
    const auto skip = [&](qint64 count) {
        const int inBlock = int(qMin<qint64>(count, block.size() - at));
        at += inBlock;
        if (count == inBlock)
            return true;
        block.clear();
        at = 0;
        return file.seek(file.pos() + count - inBlock);
    };

    // entropy-coded data, or whatever lies between segments, up to the next
    // 0xFF: a whole block at a time
    const auto toMarker = [&]() {
        while (true) {
            const void *found = std::memchr(block.constData() + at, 0xFF, std::size_t(block.size() - at));
            if (found) {
                at = int(static_cast<const char *>(found) - block.constData());
                return true;
            }
            block = file.read(1 << 20);
            at = 0;
            if (block.isEmpty())
                return false;
        }
    };

    int byte = 0;
    while (toMarker() && next(byte)) {
        int kind = 0;
        do {
            if (!next(kind))
                return layout;
        } while (kind == 0xFF);
        // a stuffed byte, a restart, the start of the picture, TEM
        if (kind == 0 || (kind >= 0xD0 && kind <= 0xD8) || kind == 0x01)
            continue;
        if (kind == 0xD9)
            break;
        int high = 0, low = 0;
        if (!next(high) || !next(low))
            break;
        const int length = high << 8 | low;
        if (length < 2)
            break;
        if (kind == 0xDA && ++layout.scans > maxJpegScans)
            return layout;
        const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (!frame) {
            // a scan's header; its entropy-coded data follows, walked
            // byte by byte
            if (!skip(length - 2))
                break;
            continue;
        }
        QByteArray header;
        for (int i = 0; i < length - 2; ++i) {
            int b = 0;
            if (!next(b))
                return layout;
            header.append(char(b));
        }
        if (header.size() < 6)
            continue;
        // progressive frames (C2, C6, CA, CE) keep every coefficient
        layout.buffered = layout.buffered || (kind & 3) == 2;
        const int height = quint8(header[1]) << 8 | quint8(header[2]);
        const int width = quint8(header[3]) << 8 | quint8(header[4]);
        const int components = qMin(int(quint8(header[5])), (header.size() - 6) / 3);
        int hMax = 1, vMax = 1;
        for (int c = 0; c < components; ++c) {
            hMax = qMax(hMax, quint8(header[7 + 3 * c]) >> 4);
            vMax = qMax(vMax, quint8(header[7 + 3 * c]) & 15);
        }
        // 64 coefficients of 2 bytes per 8 × 8 block of each component,
        // with a block more either way for the rounding up to whole MCUs
        layout.coefficientBytes = 0;
        for (int c = 0; c < components; ++c) {
            const int h = qMax(1, quint8(header[7 + 3 * c]) >> 4);
            const int v = qMax(1, quint8(header[7 + 3 * c]) & 15);
            const qint64 columns = (qint64(width) * h + 8 * hMax - 1) / (8 * hMax) + h;
            const qint64 rows = (qint64(height) * v + 8 * vMax - 1) / (8 * vMax) + v;
            layout.coefficientBytes += columns * rows * 128;
        }
    }
    // a baseline picture in several scans is buffered like a progressive one
    layout.buffered = layout.buffered || layout.scans > 1;
    return layout;
}

// The first frame of a GIF that is larger than its logical screen is shown
// whole, on a screen of its own size, as browsers do: the decoder would clip
// it to the screen (a 1 × 1 screen holding a 640 × 400 frame gives one
// pixel). The screen and the frame's place are rewritten in the bytes the
// decoder reads. Returns false when the file does not get that far.
bool growGifScreen(QByteArray &bytes)
{
    if (bytes.size() < 13)
        return false;
    int at = 13;
    const quint8 flags = quint8(bytes[10]);
    if (flags & 0x80)
        at += 3 << ((flags & 7) + 1);
    while (at < bytes.size()) {
        const quint8 kind = quint8(bytes[at]);
        if (kind == 0x21) { // extension: label, then blocks until an empty one
            at += 2;
            while (at < bytes.size() && bytes.at(at) != char(0))
                at += 1 + quint8(bytes[at]);
            ++at;
        } else if (kind == 0x2C) {
            if (at + 9 > bytes.size())
                return false;
            const quint16 width = littleWord(bytes, at + 5);
            const quint16 height = littleWord(bytes, at + 7);
            if (width > littleWord(bytes, 6) || height > littleWord(bytes, 8)) {
                for (int i = 0; i < 2; ++i) {
                    bytes[6 + i] = bytes[at + 5 + i];
                    bytes[8 + i] = bytes[at + 7 + i];
                    bytes[at + 1 + i] = 0; // left
                    bytes[at + 3 + i] = 0; // top
                }
            }
            return true;
        } else {
            return false;
        }
    }
    return false;
}

// Bytes per pixel of a picture format; the GIF decoder, which does not say,
// makes 32-bit pictures.
qint64 bytesPerPixel(int format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return 4;
    return (QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel() + 7) / 8;
}

// The copy greyLevels' smooth scaling makes first of a picture it cannot
// scale as it is, in bytes per pixel: 32-bit and 64-bit pictures with
// premultiplied or no alpha are scaled directly, 64-bit ones with plain
// alpha are premultiplied into 64 bits, all the others go to 32 bits.
qint64 scalingCopyPerPixel(int format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return 0;
    case QImage::Format_RGBA64:
        return 8;
    default:
        return 4;
    }
}

} // namespace

namespace {

// The kind of picture that the first bytes show, for the kinds whose
// marks say so unmistakably; empty for the rest, which Qt's readers are
// asked about one by one (which loads every image plugin). A
// TIFF is named only when its file name says TIFF too: camera RAW files are
// TIFF inside, and the RAW reader, not the TIFF one, must have them.
QByteArray sniffedFormat(QFile &file)
{
    const QByteArray head = file.peek(32);
    const auto at
        = [&head](int offset, const QByteArray &mark) { return head.mid(offset, mark.size()) == mark; };
    if (at(0, "\xFF\xD8\xFF"))
        return "jpeg";
    if (at(0, "\x89PNG\r\n\x1A\n"))
        return "png";
    if (at(0, "GIF87a") || at(0, "GIF89a"))
        return "gif";
    if (at(0, "BM"))
        return "bmp";
    // a TIFF that its name calls one is no camera's RAW file
    const QString ending = QFileInfo(file.fileName()).suffix().toLower();
    if ((at(0, QByteArray("II*\0", 4)) || at(0, QByteArray("MM\0*", 4)))
        && (ending == QLatin1String("tif") || ending == QLatin1String("tiff")))
        return "tiff";
    if (at(0, "RIFF") && at(8, "WEBP"))
        return "webp";
    if (at(0, "\xFF\x0A") || head.startsWith(QByteArray("\0\0\0\x0CJXL \r\n\x87\n", 12)))
        return "jxl";
    if (at(4, "ftyp")) {
        // the major brand; "mif1" and the like say only "some HEIF", so
        // those are asked about too
        const QByteArray brand = head.mid(8, 4);
        if (brand == "avif" || brand == "avis")
            return "avif";
        if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc"
            || brand == "hevx")
            return "heif";
    }
    return QByteArray();
}

} // namespace

QByteArrayList readableEndings()
{
    return QByteArrayList { "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp", "heic", "heif", "avif",
        "jxl", "psd", "exr", "tga" }
    + rawEndings();
}

qint64 pictureBytes(const QSize &size, int format, qint64 decoderBytes, bool turned)
{
    const qint64 pixels = qint64(qMax(0, size.width())) * qMax(0, size.height());
    const qint64 decoded = pixels * bytesPerPixel(format);
    // the phases follow each other: the decoder's own buffers are gone
    // before the picture is turned, the turned copy replaces the original
    // before it is scaled
    qint64 peak = decoded + decoderBytes;
    if (turned)
        peak = qMax(peak, 2 * decoded);
    return qMax(peak, decoded + pixels * scalingCopyPerPixel(format));
}

QImage loadPicture(const QString &path)
{
    // A named pipe, a device or a socket would block open() until someone
    // writes to it, or never end: only regular files are opened, whatever a
    // link in the path points to. A 100-megapixel photo fits the size bound
    // even uncompressed; a larger file is a decoder kept busy for nothing.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxPictureFileBytes)
        return QImage();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QByteArray format = sniffedFormat(file);
    if (format.isEmpty()) {
        QImageReader probe(&file);
        probe.setDecideFormatFromContent(true);
        format = probe.format();
    }
    if (!offeredFormat(format))
        return QImage();

    // the bytes the decoder reads: the file, or for a GIF a copy in memory
    // with its logical screen fitted to the first frame
    QByteArray gifBytes;
    QBuffer gifBuffer(&gifBytes);
    QIODevice *device = &file;
    qint64 decoderBytes = 0;
    qint64 scans = 0;
    if (format == "gif") {
        file.seek(0);
        gifBytes = file.readAll();
        growGifScreen(gifBytes);
        gifBuffer.open(QIODevice::ReadOnly);
        device = &gifBuffer;
        decoderBytes = gifBytes.size();
    } else if (format == "jpeg" || format == "jpg") {
        // each scan of a progressive JPEG is a pass over the whole picture;
        // a few hundred bytes of them repeated make a decoder work for
        // minutes
        const JpegLayout layout = jpegLayout(path);
        scans = layout.scans;
        if (scans > maxJpegScans)
            return QImage();
        if (layout.buffered)
            decoderBytes = layout.coefficientBytes;
    }
    file.seek(0);

    QImageReader reader(device, format);
    // the reader of that kind and no other: left to look further, Qt asks
    // every plugin first, which loads them all
    reader.setAutoDetectImageFormat(false);
    // phone photos stand upright from their EXIF orientation; the crop and
    // the scaling then act on the picture as it was taken
    reader.setAutoTransform(true);
    // a few bytes of header can claim gigabytes; ask before decoding
    const QSize claimed = decodedSize(reader);
    if (tooLarge(claimed) || scans * claimed.width() * claimed.height() > maxJpegScanPixels)
        return QImage();
    // A header cut short can leave the reader's answer about the format
    // undefined (a JPEG of 200 bytes gave 1449276704): take only a real one.
    int pixelFormat = reader.imageFormat();
    if (pixelFormat <= QImage::Format_Invalid || pixelFormat >= QImage::NImageFormats)
        pixelFormat = QImage::Format_Invalid;
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (pictureBytes(claimed, pixelFormat, decoderBytes, turned) > maxPictureBytes)
        return QImage();

    // Of the four decoders only BMP's leaves pixels as it finds them: the
    // rows a truncated file lacks and those a run-length file skips. It
    // fills a picture it is handed when its size and format fit, so it gets
    // a black one, never uninitialised memory. The others write every pixel
    // (JPEG), fail on a cut file (PNG) or fill the screen themselves (GIF),
    // and make their own picture without touching it first.
    QImage picture;
    if (format == "bmp" && !claimed.isEmpty() && pixelFormat != QImage::Format_Invalid) {
        picture = QImage(claimed, QImage::Format(pixelFormat));
        picture.fill(0);
    }
    if (!reader.read(&picture) || tooLarge(picture.size())
        || pictureBytes(picture.size(), picture.format(), 0, false) > maxPictureBytes)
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
    // The grey of a translucent pixel is that of the picture drawn over
    // black: the premultiplied colour, which smooth scaling leaves anyway.
    // Undoing the premultiplying would divide the scaling's rounding by a
    // small alpha at the picture's transparent edges and make noise of it.
    // Opaque pixels are the same either way.
    const QImage scaled
        = picture.scaled(gridSide, gridSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
              .copy(0, 0, gridSide, gridSide)
              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    forRowBlocks(gridSide, [&](int begin, int end) {
        for (int x = begin; x < end; ++x) {
            for (int y = 0; y < gridSide; ++y) {
                const long double g = levels[x * gridSide + y];
                source.at(x, y) = { g, 0.0L };
                working.at(x, y) = { g, 0.0L };
            }
        }
    });
}

void generateNoise(OwnedGrid &noise, const NoiseParams &params)
{
    noise.replace();

    if (params.broadband) {
        const double a = params.intensity;
        // element (x, y) takes value 256·x + y of the sequence, whichever
        // thread fills its row
        const platform::RandomStretch values(gridSize);
        forRowBlocks(gridSide, [&](int begin, int end) {
            platform::RandomStretch::Reader reader = values.from(std::uint64_t(begin) * gridSide);
            for (int x = begin; x < end; ++x) {
                for (int y = 0; y < gridSide; ++y) {
                    const int r = reader.next();
                    const double u = (r / double(platform::randomMax) - 0.5) * 2.0 * a * 5.0;
                    noise.at(x, y) = { std::trunc(u), 0.0L };
                }
            }
        });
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
        const std::vector<int> levels = pictureLevels(state.imagePath);
        if (levels.empty())
            return false;
        fillPicture(levels, state.sourceGrid, state.workingGrid);
    }

    if (params.any())
        generateNoise(state.noiseGrid, params);
    return true;
}

} // namespace image
