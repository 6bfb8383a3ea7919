// Arbitrary bytes as a picture file: image::loadPicture (decoder chosen from
// the contents, header size check), image::greyLevels (scaling and grey
// conversion) and image::fillPicture into a pair of grids, exactly as the
// image screen's decoder process does after "Open", and then the decoder
// process itself. Besides the sanitizers, every input is held to what the
// screen relies on:
// - a picture that comes back is within maxPictureSide and maxPicturePixels;
// - grey levels are either none or 65536 values, each 0 … 255, and none for
//   a null picture; the decoder process answers the same levels;
// - both grids then hold every level as re with im = 0.

#include "image/decoding.h"
#include "image/sources.h"
#include "tests/fuzz/fuzzapp.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString inputPath;

// Qt's decoders are not instrumented, so libFuzzer sees hardly any edges of
// its own in them. These counters describe what a decoder made of an input
// (which decoder, which pixel format, roughly what size, whether the grey
// levels came out); libFuzzer treats them as coverage and keeps the inputs
// that produce a new combination.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t outcomes[2048];

// where each kind of outcome counts, per decoder
constexpr int decoderSlots = 16;
constexpr int formatSlots = decoderSlots;
constexpr int widthSlots = formatSlots + decoderSlots * 32;
constexpr int heightSlots = widthSlots + decoderSlots * 16;
constexpr int levelSlots = heightSlots + decoderSlots * 16;
static_assert(levelSlots + decoderSlots <= int(sizeof outcomes), "outcome counters overlap");

void note(int slot)
{
    std::uint8_t &c = outcomes[slot];
    if (c < 255)
        ++c;
}

// 0 … 15: the decoder that the header sniff picks, 0 for none
int decoderIndex(const QByteArray &bytes)
{
    static const char *const known[] = { "bmp", "png", "jpeg", "gif", "tiff", "webp", "heif", "avif", "jxl",
        "svg", "pgm", "ppm", "xpm", "ico" };
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return 0;
    for (int i = 0; i < int(sizeof known / sizeof *known); ++i)
        if (format == known[i])
            return i + 1;
    return 15;
}

// 0 … 15: bit length of a side
int sizeClass(int side)
{
    int c = 0;
    while (side > 0 && c < 15) {
        side >>= 1;
        ++c;
    }
    return c;
}

[[noreturn]] void fail(const char *what, const QImage &picture)
{
    std::fprintf(stderr, "fuzz_picture: %s (picture %dx%d, format %d)\n", what, picture.width(),
        picture.height(), int(picture.format()));
    std::abort();
}

bool writeInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(inputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
    file.close();
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startQt<QGuiApplication>(*argv);
    // the decoders' complaints about broken files, thousands a second
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    // one file per process, rewritten for every input; /dev/shm keeps it in
    // memory where there is one
    const QString folder
        = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    inputPath
        = QStringLiteral("%1/vellora-fuzz-picture-%2").arg(folder).arg(QCoreApplication::applicationPid());
    std::atexit([] { QFile::remove(inputPath); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!writeInput(data, size)) {
        std::fprintf(stderr, "fuzz_picture: cannot write %s\n", qPrintable(inputPath));
        std::abort();
    }
    const int decoder
        = decoderIndex(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));

    const QImage picture = image::loadPicture(inputPath);
    note(decoder);
    if (!picture.isNull()) {
        if (picture.width() > image::maxPictureSide || picture.height() > image::maxPictureSide
            || qint64(picture.width()) * picture.height() > image::maxPicturePixels)
            fail("loadPicture returned a picture beyond the size limits", picture);
        note(formatSlots + decoder * 32 + int(picture.format()) % 32);
        note(widthSlots + decoder * 16 + sizeClass(picture.width()));
        note(heightSlots + decoder * 16 + sizeClass(picture.height()));
    }

    const std::vector<int> levels = image::greyLevels(picture);
    if (levels.empty())
        return 0;
    if (picture.isNull())
        fail("grey levels of a null picture", picture);
    if (levels.size() != std::size_t(image::gridSize))
        fail("grey levels of the wrong length", picture);
    for (int level : levels)
        if (level < 0 || level > 255)
            fail("grey level outside 0 ... 255", picture);
    note(levelSlots + decoder);
    // the decoder process gives the screen the same levels, to the bit
    if (image::decodedLevels(inputPath) != levels)
        fail("the decoder process answered other levels than decoding here", picture);

    image::OwnedGrid source;
    image::OwnedGrid working;
    source.replace();
    working.replace();
    image::fillPicture(levels, source, working);
    for (int x = 0; x < image::gridSide; ++x) {
        for (int y = 0; y < image::gridSide; ++y) {
            const long double level = levels[x * image::gridSide + y];
            const ComplexExt &s = source.at(x, y);
            const ComplexExt &w = working.at(x, y);
            if (s.re != level || s.im != 0 || w.re != level || w.im != 0)
                fail("fillPicture wrote something else than the grey levels", picture);
        }
    }
    return 0;
}
