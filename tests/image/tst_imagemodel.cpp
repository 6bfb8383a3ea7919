/*
 * Checks the image model from loading and grey levels through noise, filter and spectrum to the
 * pictures shown, by calling the image functions directly and comparing their results with worked
 * values or with what Qt draws. Small helpers fill grids, count elements and build pictures. The
 * tests of the whole chain run in the model's order: generate fills the source and working grids,
 * combine mixes in the noise, and runPipeline turns the working grid into a spectrum and an output
 * picture while overwriting it. Grids and levels are indexed x first, y inner. The random sequence
 * and the thread setting are process-wide, so tests that depend on them set them first.
 */
#include "image/pipeline.h"
#include "image/smoothscale.h"
#include "image/sources.h"
#include "platform/random.h"
#include "tests/support/picturefiles.h"
#include "tests/support/pictureforge.h"
#include "transform/fft2d_detail.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

using image::gridSide;
using image::OwnedGrid;

namespace {
// The seed is fixed so that a test can reseed, replay the same draws and compare them with what
// the model used.
constexpr unsigned seed = 20240917u;

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
// grey levels of the two colours the crop pictures are painted in
constexpr int redLevel = 76;
constexpr int blueLevel = 29;

// The grid must already hold elements, so callers run replace() first. Both parts of each element
// are overwritten, which lets a test fill the same grid again without clearing it.
void fillAll(OwnedGrid &grid, long double re, long double im)
{
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y)
            grid.at(x, y) = { re, im };
    }
}

void fillWith(OwnedGrid &grid, const std::function<long double(int, int)> &re)
{
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y)
            grid.at(x, y) = { re(x, y), 0.0L };
    }
}

// Gives the real parts that generate() produces in mode 1, without going through an ImageState.
void fillBeamOnly(OwnedGrid &grid)
{
    fillWith(grid, [](int x, int y) { return image::beamValue(x, y); });
}

// An element counts when either part differs from 0. A negative zero counts as zero, while a NaN
// counts as non-zero because it compares unequal to everything.
int nonZeroCount(const OwnedGrid &grid)
{
    int count = 0;
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y)
            count += grid.at(x, y).re != 0 || grid.at(x, y).im != 0;
    }
    return count;
}

bool allZero(const OwnedGrid &grid)
{
    return nonZeroCount(grid) == 0;
}

// The picture that QImage::setPixel draws, the judge of every direct write.
QImage drawnBySetPixel(int n, const std::function<QRgb(int, int)> &colour)
{
    // A new QImage starts with undefined pixels. That does no harm here because the loops set all
    // n × n of them.
    QImage picture(n, n, QImage::Format_RGB16);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y)
            picture.setPixel(x, y, colour(x, y));
    }
    return picture;
}

// Reads the raw 16 bits of a pixel, so the picture must be in Format_RGB16 and x must lie within
// the line. In a 32-bit picture the same index would land on half of another pixel.
quint16 rgb16At(const QImage &picture, int x, int y)
{
    return reinterpret_cast<const quint16 *>(picture.constScanLine(y))[x];
}

// Lets Qt itself turn the colour into 5-6-5 by drawing a 1 × 1 picture, so the expected value does
// not rest on a second conversion written here.
quint16 rgb16Of(QRgb colour)
{
    return rgb16At(drawnBySetPixel(1, [colour](int, int) { return colour; }), 0, 0);
}

// Red over the first `first` columns (side by side) or rows, blue beyond.
QImage twoColourPicture(int width, int height, bool sideBySide, int first)
{
    // Blue goes down first and red is painted over it, so the seam lies exactly at `first`: with
    // 256 of 512 columns, column 255 is red and column 256 blue.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(blue);
    for (int x = 0; x < (sideBySide ? first : width); ++x) {
        for (int y = 0; y < (sideBySide ? height : first); ++y)
            picture.setPixelColor(x, y, red);
    }
    return picture;
}

// A valid 1 × 1 PNG whose header says width × height, with a good checksum;
// the pixel data stays that of one pixel.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::gray);
    return forge::withPngSize(encoded(one, "PNG"), width, height);
}

bool isRed16(quint16 pixel)
{
    // In 5-6-5 the top five bits are red, so 0xf800 is full red with no green and no blue, the
    // value that qRgb(255, 0, 0) becomes.
    return pixel == 0xf800;
}

int redCount(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += isRed16(rgb16At(picture, x, y));
    }
    return count;
}
} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data only fills the table
// for the test of the same name. That test then runs once per row and reads its columns with
// QFETCH, so the column names and types in the two slots must agree. A new test has to be declared
// here to be run.
class TestImageModel : public QObject
{
    Q_OBJECT

private slots:
    void beamValue_data();
    void beamValue();
    void beamPeak();
    void greyLevel_data();
    void greyLevel();
    void pureGreysOneDarker();
    void pictureCrop_data();
    void pictureCrop();
    void translucentPixels_data();
    void translucentPixels();
    void translucentEdgesWithoutNoise();
    void defaultPictureLevels();
    void noLevels_data();
    void noLevels();
    void loadPicture_data();
    void loadPicture();
    void pictureBytes_data();
    void pictureBytes();
    void truncatedBmpRowsAreBlack_data();
    void truncatedBmpRowsAreBlack();
    void generateSource_data();
    void generateSource();
    void failedLoadLeavesZeroGrids();
    void noNoiseLeavesNoiseGrid_data();
    void noNoiseLeavesNoiseGrid();
    void broadbandNoise_data();
    void broadbandNoise();
    void gratingEnvelope_data();
    void gratingEnvelope();
    void noisesAddUp();
    void combine_data();
    void combine();
    void realRange();
    void greyRule_data();
    void greyRule();
    void hueRule_data();
    void hueRule();
    void picturesMatchSetPixel_data();
    void picturesMatchSetPixel();
    void smoothScaledAsQt_data();
    void smoothScaledAsQt();
    void filterRadiusSquared_data();
    void filterRadiusSquared();
    void filterAtBandOne();
    void filterEdge_data();
    void filterEdge();
    void filterCircle_data();
    void filterCircle();
    void constantInput_data();
    void constantInput();
    void filterOffReturnsInput();
    void spectrumZoom_data();
    void spectrumZoom();
    void resultsDoNotDependOnThreads();
};

void TestImageModel::beamValue_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("expected");

    QTest::newRow("corner") << 0 << 0 << 0.0;
    QTest::newRow("peak") << 129 << 129 << 254.0;
    QTest::newRow("66 right of the peak") << 195 << 129 << 1.0;
    QTest::newRow("67 right of the peak") << 196 << 129 << 0.0;
    QTest::newRow("66 left of the peak") << 63 << 129 << 1.0;
    QTest::newRow("67 left of the peak") << 62 << 129 << 0.0;
    // The top value covers 128 to 130 on both axes, so 127 is the first column outside it and has
    // already dropped to 253.
    QTest::newRow("one off the peak square") << 127 << 129 << 253.0;
}

void TestImageModel::beamValue()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(double, expected);
    QCOMPARE(image::beamValue(x, y), expected);
}

// The centre lies between samples: nine share the top value, none reaches 255.
void TestImageModel::beamPeak()
{
    const std::vector<int> levels = image::beamLevels();
    QCOMPARE(int(levels.size()), image::gridSize);
    int peakCount = 0;
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            // Levels are stored column after column: (129, 129) is element 129 · 256 + 129 =
            // 33153. Code that takes y as the outer index would transpose the picture.
            const int v = levels[x * gridSide + y];
            QCOMPARE(double(v), image::beamValue(x, y));
            QVERIFY(v >= 0 && v <= 254);
            if (v == 254) {
                QVERIFY2(x >= 128 && x <= 130 && y >= 128 && y <= 130,
                    qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                ++peakCount;
            }
        }
    }
    // The loop has shown that 254 occurs only inside the 3 × 3 square; the count of nine shows
    // that the square is full.
    QCOMPARE(peakCount, 9);
}

void TestImageModel::greyLevel_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("expected");

    QTest::newRow("white") << QColor(255, 255, 255) << 255;
    QTest::newRow("black") << QColor(0, 0, 0) << 0;
    QTest::newRow("red") << red << redLevel;
    QTest::newRow("green") << QColor(0, 255, 0) << 149;
    QTest::newRow("blue") << blue << blueLevel;
    QTest::newRow("grey 100") << QColor(100, 100, 100) << 99;
    // Because some greys darken and others stay, two neighbours can share a level: grey 2 stays 2
    // and grey 3 also becomes 2.
    for (int v : { 3, 5, 6, 9, 10, 12 })
        QTest::addRow("grey %d darkens", v) << QColor(v, v, v) << v - 1;
    for (int v : { 1, 2, 4, 7, 8, 11 })
        QTest::addRow("grey %d stays", v) << QColor(v, v, v) << v;
}

void TestImageModel::greyLevel()
{
    QFETCH(QColor, colour);
    QFETCH(int, expected);
    QCOMPARE(image::greyLevel(colour.red(), colour.green(), colour.blue()), expected);
}

// Pure greys may lose one level but never gain one. The exact count, 99 darker and 157 unchanged,
// also catches a change in the rounding that still keeps every grey within one level.
void TestImageModel::pureGreysOneDarker()
{
    int darker = 0;
    for (int v = 0; v < 256; ++v) {
        const int g = image::greyLevel(v, v, v);
        QVERIFY2(g == v || g == v - 1, qPrintable(QString::number(v)));
        darker += g == v - 1;
    }
    QCOMPARE(darker, 99);
}

void TestImageModel::pictureCrop_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("sideBySide");
    // along the split axis: red below redBefore, blue from blueFrom on
    QTest::addColumn<int>("redBefore");
    // Positions from redBefore up to blueFrom are not checked, because smoothing mixes the two
    // colours around the seam. A blueFrom of 256 lies past the last position, so such a row checks
    // red alone.
    QTest::addColumn<int>("blueFrom");

    // clang-format off
    QTest::newRow("512x256 keeps its left half") << twoColourPicture(512, 256, true, 256) << true << 256 << 256;
    // scaled to 256 × 512, the top half is the red half, up to the seam
    QTest::newRow("100x200 keeps its top half") << twoColourPicture(100, 200, false, 100) << false << 250 << 256;
    // the longest strip that is scaled, to 256 × 65536: its top pixel fills
    // the first rows, and the smoothing blends in the next from row 128
    QTest::newRow("1x256 keeps its top pixel") << twoColourPicture(1, 256, false, 1) << false << 128 << 256;
    // Scaling doubles the side, which moves the seam from 64 to 128. The positions 126 to 129
    // around it may be blended and are left out.
    QTest::newRow("128x128 is scaled up whole") << twoColourPicture(128, 128, true, 64) << true << 126 << 130;
    // clang-format on
}

void TestImageModel::pictureCrop()
{
    QFETCH(QImage, picture);
    QFETCH(bool, sideBySide);
    QFETCH(int, redBefore);
    QFETCH(int, blueFrom);

    const std::vector<int> levels = image::greyLevels(picture);
    QCOMPARE(int(levels.size()), image::gridSize);
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            // Picks the coordinate that crosses the seam. The other one is looped over as well, so
            // a level that varies along the seam fails too.
            const int along = sideBySide ? x : y;
            const int level = levels[x * gridSide + y];
            const QString where = QStringLiteral("%1, %2: %3").arg(x).arg(y).arg(level);
            if (along < redBefore)
                QVERIFY2(level == redLevel, qPrintable(where));
            else if (along >= blueFrom)
                QVERIFY2(level == blueLevel, qPrintable(where));
        }
    }
}

void TestImageModel::translucentPixels_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("tolerance");

    // at 256 × 256 nothing is scaled; the colour is premultiplied as it is
    QTest::newRow("full size, half transparent") << 256 << 128 << 0;
    // With alpha 0 the premultiplied colour is 0 in every channel, so level 0 is expected even
    // though the stored colour is not black.
    QTest::newRow("full size, transparent") << 256 << 0 << 0;
    QTest::newRow("full size, opaque") << 256 << 255 << 0;
    QTest::newRow("scaled, half transparent") << 64 << 128 << 1;
    QTest::newRow("scaled, opaque") << 64 << 255 << 0;
}

// Each pixel counts as it is drawn over black: its colour darkened by its
// alpha.
void TestImageModel::translucentPixels()
{
    QFETCH(int, side);
    QFETCH(int, alpha);
    QFETCH(int, tolerance);

    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 100, 50, alpha));
    // At alpha 128 the colour (200, 100, 50) premultiplies to (100, 50, 25), and the grey level is
    // taken from that. Taking the level first and darkening it afterwards could round differently.
    const QRgb overBlack = qPremultiply(qRgba(200, 100, 50, alpha));
    const int expected = image::greyLevel(qRed(overBlack), qGreen(overBlack), qBlue(overBlack));

    const std::vector<int> levels = image::greyLevels(picture);
    QCOMPARE(int(levels.size()), image::gridSize);
    for (int i = 0; i < image::gridSize; ++i)
        QVERIFY2(std::abs(levels[i] - expected) <= tolerance, qPrintable(QString::number(levels[i])));
}

// A small translucent picture scaled up gives the levels of the same
// picture first drawn over black, to a level: no noise where the alpha
// falls towards its transparent edges.
void TestImageModel::translucentEdgesWithoutNoise()
{
    QImage dot(7, 7, QImage::Format_ARGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // d is the squared distance from the middle pixel (3, 3). Alpha falls from 255 at the
            // centre to 3 at d = 9, the middle of an edge. At d = 10 the formula gives −25, so
            // qMax holds it at 0, as it does for the corners.
            const int d = (x - 3) * (x - 3) + (y - 3) * (y - 3);
            dot.setPixel(x, y, qRgba(255, 255, 255, qMax(0, 255 - 28 * d)));
        }
    QImage overBlack(dot.size(), QImage::Format_RGB32);
    // The picture has undefined pixels until it is filled, and drawing a translucent dot blends
    // with what lies below, so the black has to come first.
    overBlack.fill(Qt::black);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // greyLevels reads the picture.
    QPainter(&overBlack).drawImage(0, 0, dot);

    const std::vector<int> levels = image::greyLevels(dot);
    const std::vector<int> drawn = image::greyLevels(overBlack);
    QCOMPARE(int(levels.size()), image::gridSize);
    QCOMPARE(int(drawn.size()), image::gridSize);
    int worst = 0;
    for (int i = 0; i < image::gridSize; ++i)
        worst = std::max(worst, std::abs(levels[i] - drawn[i]));
    QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
}

// Opaque pictures keep their levels bit for bit: the shipped default
// picture's sum and FNV-1a hash, taken before translucent pixels were drawn
// over black.
void TestImageModel::defaultPictureLevels()
{
    // If the default picture could not be loaded, the levels would be empty and the size check
    // below would stop the test before the sums.
    const std::vector<int> levels = image::greyLevels(image::loadPicture(image::defaultPicturePath()));
    QCOMPARE(int(levels.size()), image::gridSize);
    quint64 sum = 0;
    quint32 hash = 2166136261u;
    // The sum alone would not notice levels that changed places. The hash depends on their order,
    // so a transposed picture fails as well. The expected sum works out at a mean level of about
    // 146.9.
    for (int v : levels) {
        sum += quint64(v);
        hash = (hash ^ quint32(v)) * 16777619u;
    }
    QCOMPARE(sum, quint64(9629549));
    QCOMPARE(hash, 3236926006u);
}

// The 1 × 257 strip is one pixel longer than the 1 × 256 strip that pictureCrop expects to be
// scaled, so the two rows together pin the limit from both sides.
void TestImageModel::noLevels_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("null picture") << QImage();
    // scaled whole, these would take 64 MB and 4 GB
    QTest::newRow("1x257 strip") << twoColourPicture(1, 257, false, 1);
    // Scaling the height of 1 up to 256 would make the width 16384 · 256 = 4194304, at four bytes
    // a pixel 4 GB.
    QTest::newRow("16384x1 strip") << twoColourPicture(16384, 1, true, 1);
}

// Nothing to draw: the screen reports these like a file it cannot open.
void TestImageModel::noLevels()
{
    QFETCH(QImage, picture);
    const std::vector<int> levels = image::greyLevels(picture);
    QVERIFY(levels.empty());
    // An empty vector of levels has to be accepted here and give a null picture, so a caller can
    // pass the result of greyLevels straight on.
    QVERIFY(image::cleanPicture(levels).isNull());
}

void TestImageModel::loadPicture_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("expected"); // invalid: refused

    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(90, 160, 220));
    // 16384 and 16385 stand on either side of the widest picture that is accepted. Both are one
    // pixel high, so it is the side and not the amount of memory that decides.
    QImage wide(16384, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QImage tooWide(16385, 1, QImage::Format_RGB32);
    tooWide.fill(Qt::white);
    // a 2 × 1 frame on a logical screen of 30000 × 8000, which the decoder
    // would make in full
    const QByteArray gifScreen
        = QByteArray::fromBase64("R0lGODlhMHVAH4EAAAAAAP8AAAD/AP///yH/C05FVFNDQVBFMi4wAwEA"
                                 "AAAh+QQEAQAAACwAAAAAAgABAAACAgRTADs=");
    // a JPEG cut inside its header: the reader's answer about the pixel
    // format is undefined, and taking it crashed the picture's allocation
    const QByteArray jpegCut
        = QByteArray::fromBase64("/9j/4AAQSkZJRgABAQEAZABkAAD/"
                                 "2wBDABsSFBcUERsXFhceHBsgKEIrKCUlKFE6PTBCYFVlZF9VXVtqeJmBasm6pseZqKuk/"
                                 "9sAQwEcHh4oIyhOKytOpG5dbqSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKS"
                                 "kpKSkpKSkpKSkpKSkpKSkpKSk"
                                 "pKSkpKSkpKSkpKT/wgARCAAQABADASIAAhEBAxEB/8QAFQABAQAAAABQMgAAAAAAAAAAAwT/"
                                 "xAAVAQEBAAAAAAAAAAAAAAAAAAAC"
                                 "A//aAAwDAQACEAMQAAABjVWk/wD/xAAZEAACAwEAAAEBAAAAAAAAAAAAEQECAxL/"
                                 "2gAIAQEAAQUCRWGcMzzR/8QAGBEAAgMAAA==");
    // stored top down, 1 × 20000: the header gives the height as −20000
    const QByteArray tallBmp = QByteArray::fromBase64(
        "Qk1mAAAAAAAAADYAAAAoAAAAAQAAAOCx//8BABgAAAAAADAAAABhDwAAYQ8AAAAAAAAAAAAAAP8AAv8/"
        "BP9/Bv+/CP//AAB/AAAAAAAA/wAAAAR//wAAAAAAAD8AAAAAAL8AAP8A");

    // clang-format off
    QTest::newRow("missing") << false << QByteArray() << "missing.png" << QSize();
    QTest::newRow("empty") << true << QByteArray() << "empty.png" << QSize();
    QTest::newRow("garbage") << true << QByteArray("not a picture at all, only words", 32) << "garbage.bmp" << QSize();
    // The file itself is tiny and its checksum holds. Only the size claimed in the header can get
    // it refused.
    QTest::newRow("header claims 60000x60000") << true << pngClaiming(60000, 60000) << "huge.png" << QSize();
    QTest::newRow("16385 wide") << true << encoded(tooWide, "PNG") << "toowide.png" << QSize();
    QTest::newRow("16384 wide") << true << encoded(wide, "PNG") << "wide.png" << QSize(16384, 1);
    // The content decides the format and not the suffix: JPEG data under a .png name must load at
    // its full 40 × 30.
    QTest::newRow("jpeg named .png") << true << encoded(photo, "JPG") << "photo.png" << QSize(40, 30);
    QTest::newRow("bmp") << true << encoded(photo, "BMP") << "photo.bmp" << QSize(40, 30);
    QTest::newRow("gif screen 30000x8000") << true << gifScreen << "screen.gif" << QSize();
    QTest::newRow("jpeg cut in its header") << true << jpegCut << "cut.jpg" << QSize();
    QTest::newRow("top-down bmp 1x20000") << true << tallBmp << "tall.bmp" << QSize();
    // clang-format on
}

void TestImageModel::loadPicture()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);
    QFETCH(QSize, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (exists) {
        // The file object lives only in this block. Its destructor closes the file, so the content
        // is written out before loadPicture opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }

    const QImage picture = image::loadPicture(path);
    // An invalid expected size stands for a refused file, so exactly those rows must give a null
    // picture. The size is compared only where one is expected.
    QCOMPARE(picture.isNull(), !expected.isValid());
    if (expected.isValid())
        QCOMPARE(picture.size(), expected);
}

void TestImageModel::pictureBytes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("decoderBytes");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("loads");

    // 11547 · 8660 is 99997020 pixels. The expected columns are multiples of it: 4 bytes a pixel
    // for a 32-bit picture, and 8 when it is turned, since the picture and its turned copy exist
    // together.
    constexpr qint64 mp100 = qint64(11547) * 8660;
    const QSize photo(11547, 8660);
    // clang-format off
    QTest::newRow("100 MP photo") << photo << int(QImage::Format_RGB32) << qint64(0) << false << 4 * mp100 << true;
    QTest::newRow("100 MP photo, turned") << photo << int(QImage::Format_RGB32) << qint64(0) << true << 8 * mp100 << true;
    // the scaler first makes a 32-bit copy of a grey picture
    QTest::newRow("100 MP grey photo") << photo << int(QImage::Format_Grayscale8) << qint64(0) << false << 5 * mp100 << true;
    // The decoder's own buffers are added to the picture: 3 bytes a pixel while decoding plus 4
    // for the 32-bit result make 7.
    QTest::newRow("100 MP progressive photo") << photo << int(QImage::Format_RGB32) << 3 * mp100 << false << 7 * mp100 << true;
    // the GIF decoder does not say; it makes 32 bits, copied again to scale
    QTest::newRow("GIF, format unknown") << QSize(100, 10) << int(QImage::Format_Invalid) << qint64(0) << false << qint64(8000) << true;
    // 16384 × 16384 is 2^28 pixels, at 8 bytes each 2^31. That no longer fits a signed 32-bit
    // integer, so the sum has to be made in 64 bits.
    QTest::newRow("16384 x 16384 at 16 bits") << QSize(16384, 16384) << int(QImage::Format_RGBX64) << qint64(0) << false << (qint64(1) << 31) << false;
    // The picture with alpha counts twice, 16 bytes a pixel and 2^32 in all, where the one without
    // alpha counts once.
    QTest::newRow("16384 x 16384 at 16 bits with alpha") << QSize(16384, 16384) << int(QImage::Format_RGBA64) << qint64(0) << false << (qint64(1) << 32) << false;
    QTest::newRow("16384 x 16384 grey") << QSize(16384, 16384) << int(QImage::Format_Grayscale8) << qint64(0) << false << 5 * (qint64(1) << 28) << false;
    // clang-format on
}

// What a picture needs at its worst moment, and whether that is allowed.
void TestImageModel::pictureBytes()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(qint64, decoderBytes);
    QFETCH(bool, turned);
    QFETCH(qint64, expected);
    QFETCH(bool, loads);
    const qint64 bytes = image::pictureBytes(size, format, decoderBytes, turned);
    QCOMPARE(bytes, expected);
    // The rows place the limit between 799976160 bytes, the turned photo, which loads, and
    // 1342177280 bytes, the large grey picture, which does not. The limit may move between these
    // without failing the test.
    QCOMPARE(bytes <= image::maxPictureBytes, loads);
}

void TestImageModel::generateSource_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("beam") << 1;
    QTest::newRow("picture") << 2;
}

// Both grids hold the same integer levels with im 0; no noise is made.
void TestImageModel::generateSource()
{
    QFETCH(int, mode);

    QTemporaryDir dir;
    image::ImageState state;
    QImage picture(256, 256, QImage::Format_RGB32);
    // Red follows x and green follows y. The two weigh differently in the grey level (76 against
    // 149 at full strength), so swapped axes would give other levels.
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y)
            picture.setPixel(x, y, qRgb(x, y, 0)); // x horizontal, y vertical
    }
    state.imagePath = dir.filePath(QStringLiteral("gradient.png"));
    // PNG keeps the pixels exactly and 256 × 256 needs no scaling, so the levels can be compared
    // without a tolerance. The picture is saved in beam mode too, where it must have no effect.
    QVERIFY(picture.save(state.imagePath));

    QVERIFY(image::generate(state, mode, image::NoiseParams()));
    QVERIFY(!state.noiseGrid.exists());
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            const double expected = mode == 1 ? image::beamValue(x, y) : image::greyLevel(x, y, 0);
            QCOMPARE(double(state.sourceGrid.at(x, y).re), expected);
            QCOMPARE(double(state.workingGrid.at(x, y).re), expected);
            QCOMPARE(double(state.sourceGrid.at(x, y).im), 0.0);
            QCOMPARE(double(state.workingGrid.at(x, y).im), 0.0);
        }
    }
}

// The grids are replaced before the picture is read, so a failure leaves
// new, all-zero grids; noise and the random sequence stay as they were.
void TestImageModel::failedLoadLeavesZeroGrids()
{
    image::ImageState state;
    state.imagePath = QStringLiteral("./no/such/picture.bmp");
    // The three grids start out filled with non-zero elements. A zero found later therefore shows
    // that a grid was replaced, and a 7 that it was left alone.
    for (OwnedGrid *grid : { &state.sourceGrid, &state.workingGrid, &state.noiseGrid }) {
        grid->replace();
        fillAll(*grid, 7.0L, 1.0L);
    }
    // Both noises are switched on, so a generate() that went on after the failed load would change
    // the noise grid and use up random draws.
    image::NoiseParams noise;
    noise.broadband = true;
    noise.gaussian = true;

    platform::randomSeed(seed);
    // Remembers the first draw after the seed and then reseeds. If generate() took even one draw,
    // the next one afterwards would be a different element of the sequence.
    const int first = platform::randomNext();
    platform::randomSeed(seed);
    QVERIFY(!image::generate(state, 2, noise));
    QCOMPARE(platform::randomNext(), first);
    QVERIFY(state.sourceGrid.exists() && allZero(state.sourceGrid));
    QVERIFY(state.workingGrid.exists() && allZero(state.workingGrid));
    QCOMPARE(nonZeroCount(state.noiseGrid), image::gridSize);
    QCOMPARE(double(state.noiseGrid.at(200, 3).re), 7.0);
}

void TestImageModel::noNoiseLeavesNoiseGrid_data()
{
    QTest::addColumn<bool>("earlierNoise");
    QTest::newRow("noise from an earlier screen") << true;
    QTest::newRow("no noise yet") << false;
}

void TestImageModel::noNoiseLeavesNoiseGrid()
{
    QFETCH(bool, earlierNoise);

    image::ImageState state;
    if (earlierNoise) {
        state.noiseGrid.replace();
        fillAll(state.noiseGrid, -3.0L, 0.0L);
    }
    // Kept so that the rows can be compared after the call. In the row with earlier noise the
    // elements are counted as well, since unchanged rows could still have been cleared.
    const ComplexGrid before = state.noiseGrid.rows();

    QVERIFY(!image::NoiseParams().any());
    QVERIFY(image::generate(state, 1, image::NoiseParams()));
    QCOMPARE(state.noiseGrid.rows(), before);
    if (earlierNoise)
        QCOMPARE(nonZeroCount(state.noiseGrid), image::gridSize);
}

void TestImageModel::broadbandNoise_data()
{
    QTest::addColumn<int>("intensity");
    QTest::newRow("intensity 6") << 6;
    QTest::newRow("intensity 10") << 10;
    QTest::newRow("intensity 30") << 30;
}

// Integers within ±5A, one draw per element in element order (y inner).
void TestImageModel::broadbandNoise()
{
    QFETCH(int, intensity);

    platform::randomSeed(seed);
    // One draw more than there are elements: the last one is what the sequence must give next
    // after the noise is made. This catches a draw too many or too few.
    std::vector<int> draws(image::gridSize + 1);
    for (int &r : draws)
        r = platform::randomNext();

    image::NoiseParams params;
    params.broadband = true;
    params.intensity = intensity;
    // The grid is passed without replace(), because generateNoise makes the elements itself.
    OwnedGrid noise;
    platform::randomSeed(seed);
    image::generateNoise(noise, params);
    QCOMPARE(platform::randomNext(), draws[image::gridSize]);

    const double bound = 5.0 * intensity;
    double lo = 0, hi = 0;
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            const long double v = noise.at(x, y).re;
            QVERIFY2(
                v == std::trunc(v) && std::fabs(double(v)) <= bound, qPrintable(QString::number(double(v))));
            QCOMPARE(double(noise.at(x, y).im), 0.0);
            lo = std::min(lo, double(v));
            hi = std::max(hi, double(v));
        }
    }
    // With 65536 draws both ends of the range are nearly reached. For intensity 10 the bound is
    // 50, so a value below −45 and one above 45 must turn up; noise scaled too small would pass
    // the bound check but not this one.
    QVERIFY(lo < -0.9 * bound && hi > 0.9 * bound);

    // the order of the draws: (0, 1) takes the second, (1, 0) the 257th,
    // whichever thread filled the row
    const auto fromDraw = [&](int r) { return std::trunc((r / 32767.0 - 0.5) * 2.0 * intensity * 5.0); };
    // fromDraw maps a draw of 0 to 32767 onto −5A to 5A and cuts towards zero. For intensity 10,
    // draw 0 gives −50, draw 32767 gives 50, and draw 16384 gives 0.0015, cut to 0.
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            if (double(noise.at(x, y).re) != fromDraw(draws[std::size_t(x * gridSide + y)]))
                QFAIL(qPrintable(QStringLiteral("element (%1, %2) out of order").arg(x).arg(y)));
        }
    }
}

void TestImageModel::gratingEnvelope_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QPoint>("outside");
    QTest::addColumn<QPoint>("inside");

    // the envelope is non-zero up to about 3.31·W from (127.5, 127.5)
    QTest::newRow("band 39, W 15") << 39 << QPoint(77, 127) << QPoint(80, 127);
    // In these rows W is 54 − band, so a higher band has a narrower envelope. For W 39 the edge
    // lies about 129.1 from the centre: (0, 0) at 180.3 is outside and (1, 127) at 126.5 inside.
    QTest::newRow("band 15, W 39") << 15 << QPoint(0, 0) << QPoint(1, 127);
    // For W 4 the edge is at about 13.2. The two points are neighbours at distances 13.5 and 12.5,
    // so this row pins the edge to a single element.
    QTest::newRow("band 50, W 4") << 50 << QPoint(127, 141) << QPoint(127, 140);
}

// Without broadband noise the grating is exactly 0 where its truncated
// envelope is, and no draws are made.
void TestImageModel::gratingEnvelope()
{
    QFETCH(int, band);
    QFETCH(QPoint, outside);
    QFETCH(QPoint, inside);

    image::NoiseParams params;
    params.gaussian = true;
    params.band = band;
    OwnedGrid noise;
    platform::randomSeed(seed);
    // The same replay as in failedLoadLeavesZeroGrids: the first draw is noted, the seed is set
    // again, and the draw after the call must still be that first one.
    const int first = platform::randomNext();
    platform::randomSeed(seed);
    image::generateNoise(noise, params);
    QCOMPARE(platform::randomNext(), first);

    QCOMPARE(double(noise.at(outside.x(), outside.y()).re), 0.0);
    QVERIFY(noise.at(inside.x(), inside.y()).re != 0);
    double largest = 0;
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            largest = std::max(largest, std::fabs(double(noise.at(x, y).re)));
            QCOMPARE(double(noise.at(x, y).im), 0.0);
        }
    }
    // The point checks would pass for a grating of the wrong strength, so the largest value is
    // bounded from both sides.
    QVERIFY(largest > 100 && largest <= 255);
}

// With both kinds on, the grating lies on top of the same broadband noise.
void TestImageModel::noisesAddUp()
{
    image::NoiseParams broadband;
    broadband.broadband = true;
    image::NoiseParams grating;
    grating.gaussian = true;
    // Copied from the broadband settings, so that the intensity stays the same and only the
    // grating is added.
    image::NoiseParams both = broadband;
    both.gaussian = true;

    OwnedGrid a, b, sum;
    platform::randomSeed(seed);
    image::generateNoise(a, broadband);
    image::generateNoise(b, grating);
    // Reseeding gives the sum the same draws that `a` had. The grating in `b` takes none, so it
    // needs no seed of its own.
    platform::randomSeed(seed);
    image::generateNoise(sum, both);
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            // Adding the two noises may round, so the difference is held to a tiny bound instead
            // of exactly 0.
            const long double d = sum.at(x, y).re - a.at(x, y).re - b.at(x, y).re;
            QVERIFY2(std::fabs(double(d)) < 1e-12, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    }
}

void TestImageModel::combine_data()
{
    QTest::addColumn<bool>("includeSource");
    QTest::addColumn<bool>("includeNoise");
    QTest::addColumn<bool>("noiseExists");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");

    // source (5, 0.25), noise (−2, 9): the noise's im is never added
    QTest::newRow("source and noise") << true << true << true << 3.0 << 0.25;
    QTest::newRow("source only") << true << false << true << 5.0 << 0.25;
    QTest::newRow("noise only") << false << true << true << -2.0 << 0.0;
    QTest::newRow("neither") << false << false << true << 0.0 << 0.0;
    // Asking for noise that does not exist must count as adding nothing: the source comes through
    // as (5, 0.25).
    QTest::newRow("noise not made yet") << true << true << false << 5.0 << 0.25;
}

void TestImageModel::combine()
{
    QFETCH(bool, includeSource);
    QFETCH(bool, includeNoise);
    QFETCH(bool, noiseExists);
    QFETCH(double, re);
    QFETCH(double, im);

    OwnedGrid working, source, noise;
    working.replace();
    // The old content of 100 must not show in any result. A combine that added to the working
    // grid, or skipped it when neither part is included, would leave it there.
    fillAll(working, 100.0L, 100.0L);
    source.replace();
    fillAll(source, 5.0L, 0.25L);
    // Without this the noise grid has no elements, yet its rows are still passed on, as happens
    // before the first noise is made.
    if (noiseExists) {
        noise.replace();
        fillAll(noise, -2.0L, 9.0L);
    }

    image::combine(working.rows(), source.rows(), noise.rows(), includeSource, includeNoise);
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            QCOMPARE(double(working.at(x, y).re), re);
            QCOMPARE(double(working.at(x, y).im), im);
        }
    }
}

void TestImageModel::realRange()
{
    OwnedGrid grid;
    grid.replace();
    fillBeamOnly(grid);
    image::Range range = image::realRange(grid.rows());
    QCOMPARE(range.lo, 0.0);
    QCOMPARE(range.hi, 254.0);

    // imaginary parts do not count
    fillAll(grid, 1.0L, 1000.0L);
    // The lowest value sits in the very last element and the highest at the end of the first
    // column, so a loop that stops short of either end finds the wrong range.
    grid.at(255, 255).re = -2.5L;
    grid.at(0, 255).re = 6.0L;
    range = image::realRange(grid.rows());
    QCOMPARE(range.lo, -2.5);
    QCOMPARE(range.hi, 6.0);

    // in the order of the elements, as one loop over them finds it: a NaN
    // elsewhere is passed over, one at (0, 0) stays, and of 0 and −0 the
    // first one found stays
    grid.at(200, 7).re = std::numeric_limits<long double>::quiet_NaN();
    range = image::realRange(grid.rows());
    QCOMPARE(range.lo, -2.5);
    QCOMPARE(range.hi, 6.0);
    // The range starts from the element at (0, 0). If that is a NaN, each later comparison with it
    // is false and nothing can take its place.
    grid.at(0, 0).re = std::numeric_limits<long double>::quiet_NaN();
    range = image::realRange(grid.rows());
    QVERIFY(std::isnan(range.lo) && std::isnan(range.hi));
    // 0 and −0 compare equal, so a later zero of the other sign must not replace the first. Only
    // the sign bit can tell them apart, which is why the checks use signbit.
    for (const long double zero : { 0.0L, -0.0L }) {
        fillAll(grid, zero, 0.0L);
        grid.at(130, 9).re = -zero;
        range = image::realRange(grid.rows());
        QCOMPARE(std::signbit(range.lo), std::signbit(double(zero)));
        QCOMPARE(std::signbit(range.hi), std::signbit(double(zero)));
    }
}

void TestImageModel::greyRule_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("grey"); // −1 black, 256 white

    // The range −4 to 12 is stretched onto 0 to 255, that is (v − lo) / (hi − lo) · 255. A
    // negative lo shows that it is subtracted and not taken as 0.
    QTest::newRow("lowest") << -4.0 << -4.0 << 12.0 << 0;
    QTest::newRow("highest") << 12.0 << -4.0 << 12.0 << 255;
    QTest::newRow("127.9 truncates") << 127.9 << 0.0 << 255.0 << 127;
    QTest::newRow("just below the first step") << 0.999 << 0.0 << 255.0 << 0;
    QTest::newRow("below the range") << -1.0 << 0.0 << 255.0 << -1;
    QTest::newRow("above the range") << 300.0 << 0.0 << 255.0 << 256;
    // Here the quotient would be 0 / 0. The rule has to settle on black, as it does for a NaN.
    QTest::newRow("hi equals lo") << 3.0 << 3.0 << 3.0 << -1;
    QTest::newRow("not a number") << std::nan("") << 0.0 << 1.0 << -1;
    // 1e300 / 1e-300 overflows to infinity, and converting a value outside the range of int is
    // undefined in C++. The rule must decide on white before it converts.
    QTest::newRow("quotient beyond int") << 1e300 << 0.0 << 1e-300 << 256;
    QTest::newRow("quotient below int") << -1e300 << 0.0 << 1e-300 << -1;
}

void TestImageModel::greyRule()
{
    QFETCH(double, v);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, grey);

    // −1 and 256 in the table mark values outside the range. They are drawn in the same black and
    // white as 0 and 255, so they are clamped to a colour here.
    const int g = std::clamp(grey, 0, 255);
    QCOMPARE(image::greyRule(v, lo, hi), qRgb(g, g, g));
}

void TestImageModel::hueRule_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation"); // also the value

    // with lo 0 and hi 340, m is v
    QTest::newRow("below the range") << -5.0 << 0.0 << 340.0 << 340 << 255;
    QTest::newRow("m 0") << 0.0 << 0.0 << 340.0 << 340 << 255;
    QTest::newRow("m 140") << 140.0 << 0.0 << 340.0 << 200 << 255;
    // From m 141 to 229 the hue is 320 − m at saturation and value 200, elsewhere in the range 340
    // − m at 255. That makes the jumps from 200 to 179 and from 91 back up to 110.
    QTest::newRow("m 141") << 141.0 << 0.0 << 340.0 << 179 << 200;
    // 200.5 is cut to 200 before the hue is taken, giving 120.
    QTest::newRow("m 200") << 200.5 << 0.0 << 340.0 << 120 << 200;
    QTest::newRow("m 229") << 229.0 << 0.0 << 340.0 << 91 << 200;
    QTest::newRow("m 230") << 230.0 << 0.0 << 340.0 << 110 << 255;
    QTest::newRow("m 340 is red") << 340.0 << 0.0 << 340.0 << 0 << 255;
    QTest::newRow("hi equals lo") << 3.0 << 3.0 << 3.0 << 340 << 255;
    QTest::newRow("not a number") << std::nan("") << 0.0 << 1.0 << 340 << 255;
    QTest::newRow("quotient beyond int") << 1e300 << 0.0 << 1e-300 << 0 << 255;
}

void TestImageModel::hueRule()
{
    QFETCH(double, v);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QCOMPARE(image::hueRule(v, lo, hi), QColor::fromHsv(hue, saturation, saturation, 255).rgb());
}

void TestImageModel::picturesMatchSetPixel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("grey picture, every grey") << "grey";
    QTest::newRow("clean picture, every level") << "clean";
    QTest::newRow("grey spectrum with circle marks") << "grey spectrum";
    QTest::newRow("hue spectrum, every hue") << "hue spectrum";
}

// The 5-6-5 pixels written straight into the scan lines are the ones
// QImage::setPixel makes from the rules' colours.
void TestImageModel::picturesMatchSetPixel()
{
    QFETCH(QString, kind);

    OwnedGrid grid;
    grid.replace();
    QImage picture, expected;
    if (kind == QLatin1String("grey")) {
        fillWith(grid, [](int x, int y) { return (x + y) % 256; });
        picture = image::greyPicture(grid.rows());
        expected = drawnBySetPixel(256, [](int x, int y) { return image::greyRule((x + y) % 256, 0, 255); });
    } else if (kind == QLatin1String("clean")) {
        std::vector<int> levels(image::gridSize);
        // Element i belongs to x = i / 256 and y = i % 256. The factor 3 on y keeps the pattern
        // from being symmetric, so a picture with its axes swapped does not match.
        for (int i = 0; i < image::gridSize; ++i)
            levels[i] = (i / 256 + 3 * (i % 256)) % 256;
        picture = image::cleanPicture(levels);
        expected = drawnBySetPixel(256, [&](int x, int y) {
            const int g = levels[x * 256 + y];
            return qRgb(g, g, g);
        });
    } else {
        const bool hue = kind == QLatin1String("hue spectrum");
        const double hi = hue ? 340 : 255;
        // Counts through the elements and starts again after hi, so every whole value from 0 to hi
        // occurs: 341 values for the hues. For the greys the divisor is 256, which leaves y alone.
        const auto value = [hi](int x, int y) { return std::fmod(x * 256 + y, hi + 1); };
        fillWith(grid, value);
        const auto marked = [](int x, int y) { return x == 3 * y; };
        // An imaginary part of −1 marks an element as part of the circle, drawn red whatever its
        // real part. The marks lie on x = 3y, and the last one, y = 85, falls in column 255, still
        // inside the grid.
        for (int y = 0; y < 86; ++y)
            grid.at(3 * y, y).im = -1.0L;
        picture = image::spectrumPicture(grid.rows(), { 0, hi }, 1, hue ? 1 : 0);
        expected = drawnBySetPixel(256, [&](int x, int y) {
            if (marked(x, y))
                return qRgb(255, 0, 0);
            return hue ? image::hueRule(value(x, y), 0, hi) : image::greyRule(value(x, y), 0, hi);
        });
    }
    // The comparison below would also need equal formats, but checking the format first makes a
    // wrong one show by name.
    QCOMPARE(picture.format(), QImage::Format_RGB16);
    QVERIFY(picture == expected);
}

void TestImageModel::filterRadiusSquared_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<qulonglong>("expected");

    QTest::newRow("1") << 1 << 1ull;
    QTest::newRow("49") << 49 << 49ull;
    QTest::newRow("50") << 50 << 50ull;
    QTest::newRow("51") << 51 << 51ull;
    // Up to 50 the squared radius is the band itself; above that it is 50 + (band − 50)². For 80
    // that is 50 + 900 = 950, a radius of about 30.8, and for 200 it is 50 + 22500 = 22550, about
    // 150.2.
    QTest::newRow("80, the default") << 80 << 950ull;
    QTest::newRow("200") << 200 << 22550ull;
    QTest::newRow("0, below the slider") << 0 << 0ull;
}

void TestImageModel::filterRadiusSquared()
{
    QFETCH(int, band);
    QFETCH(qulonglong, expected);
    QCOMPARE(qulonglong(image::filterRadiusSquared(band)), expected);
}

// Radius 1 around (127.5, 127.5) holds the centred (127 … 128)², the zero
// frequency and the lowest negative frequencies.
void TestImageModel::filterAtBandOne()
{
    OwnedGrid grid;
    grid.replace();
    fillAll(grid, 1.0L, -1.0L);
    image::applyFilter(grid.rows(), image::filterRadiusSquared(1));
    // The four middle elements have a squared distance of 0.5, within the 1 allowed; the next ones
    // out are at 2.5. Centred index 128 is transform element 0 and 127 is element 255, so the four
    // survivors sit in the corners of the grid.
    QCOMPARE(nonZeroCount(grid), 4);
    for (const QPoint &p : { QPoint(0, 0), QPoint(0, 255), QPoint(255, 0), QPoint(255, 255) }) {
        QCOMPARE(double(grid.at(p.x(), p.y()).re), 1.0);
        QCOMPARE(double(grid.at(p.x(), p.y()).im), -1.0);
    }
}

void TestImageModel::filterEdge_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QPoint>("kept"); // transform elements
    QTest::addColumn<QPoint>("removed");

    // centred (158, 127) lies 30.5 from the filter centre, (159, 127) 31.5
    QTest::newRow("80, along the first axis") << 80 << QPoint(30, 255) << QPoint(31, 255);
    // The filter works on transform elements, which are the centred ones moved by 128: centred 158
    // is element 30. Its squared distance is 30.5² + 0.5² = 930.5, under 950, while element 31
    // comes to 992.5 and is removed.
    QTest::newRow("80, along the second axis") << 80 << QPoint(255, 30) << QPoint(255, 31);
    // the edge midpoints (distance 127.5) stay, the corners (180.3) go
    QTest::newRow("200, edge and corner") << 200 << QPoint(128, 255) << QPoint(128, 128);
    // Edge and corner have squared distances of 16256.5 and 32512.5, on either side of 22550.
    // Together with the row above, this covers both axes and two opposite corners.
    QTest::newRow("200, edge and other corner") << 200 << QPoint(255, 128) << QPoint(127, 127);
}

void TestImageModel::filterEdge()
{
    QFETCH(int, band);
    QFETCH(QPoint, kept);
    QFETCH(QPoint, removed);

    OwnedGrid grid;
    grid.replace();
    fillAll(grid, 1.0L, 1.0L);
    image::applyFilter(grid.rows(), image::filterRadiusSquared(band));
    QCOMPARE(double(grid.at(kept.x(), kept.y()).re), 1.0);
    QCOMPARE(double(grid.at(removed.x(), removed.y()).re), 0.0);
    QCOMPARE(double(grid.at(removed.x(), removed.y()).im), 0.0);
}

void TestImageModel::filterCircle_data()
{
    QTest::addColumn<int>("band");
    // The bounds follow from 128.5 ± r cut to whole numbers. At band 80, r is about 30.82, so
    // 97.68 gives 97 and 159.32 gives 159.
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QList<int>>("firstColumn"); // marked rows at x = 0

    // clang-format off
    QTest::newRow("80 fits") << 80 << QRect(QPoint(97, 97), QPoint(159, 159)) << QList<int>();
    // −1 < 128.5 + r·cos θ < 0 truncates to column 0 (four of the six rows)
    QTest::newRow("200 leaves the grid") << 200 << QRect(0, 0, 256, 256) << QList<int> { 50, 51, 52, 204, 205, 206 };
    // clang-format on
}

void TestImageModel::filterCircle()
{
    QFETCH(int, band);
    QFETCH(QRect, bounds);
    QFETCH(QList<int>, firstColumn);

    OwnedGrid spectrum;
    spectrum.replace();
    // The replaced grid starts out all zero, so whatever is non-zero afterwards was written by
    // markCircle. It may set imaginary parts to −1 and must leave the real parts alone.
    image::markCircle(spectrum.rows(), image::filterRadiusSquared(band));
    QRect marked;
    QList<int> column;
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            const ComplexExt &s = spectrum.at(x, y);
            QCOMPARE(double(s.re), 0.0);
            QVERIFY(s.im == 0 || s.im == -1);
            if (s.im == -1) {
                // Uniting with an empty rectangle gives the other one, so `marked` grows from
                // nothing into the smallest box around the marks.
                marked |= QRect(x, y, 1, 1);
                if (x == 0)
                    column << y;
            }
        }
    }
    QCOMPARE(marked, bounds);
    QCOMPARE(column, firstColumn);
}

void TestImageModel::constantInput_data()
{
    QTest::addColumn<double>("c");
    QTest::addColumn<QRgb>("centre");
    QTest::addColumn<QRgb>("elsewhere");

    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // ln 200 is about 5.3 and the rest is 0, so the centre is the top of the range and is drawn
    // white.
    QTest::newRow("200: one bright pixel") << 200.0 << white << black;
    // ln 0.5 is about −0.69, below the zeros around it. The centre is now the bottom of the range,
    // and everything else becomes white.
    QTest::newRow("0.5: one dark pixel") << 0.5 << black << white;
    QTest::newRow("1: ln 1 is 0 like the rest") << 1.0 << black << black;
    // The logarithm of 0 does not exist, so an element of 0 must stay 0 in the spectrum. The range
    // is then empty and the grey rule gives black.
    QTest::newRow("0: nothing at all") << 0.0 << black << black;
}

// Only the zero frequency survives the forward transform: ln c at the
// centre of the spectrum, 0 everywhere else.
void TestImageModel::constantInput()
{
    QFETCH(double, c);
    QFETCH(QRgb, centre);
    QFETCH(QRgb, elsewhere);

    OwnedGrid working, spectrum;
    working.replace();
    spectrum.replace();
    fillAll(working, c, 0.0L);
    // The forward transform divides by the number of elements: the zero frequency comes out as c
    // itself and not as 65536 · c.
    fft2d(working.rows(), gridSide, gridSide, 1, image::gridLog2);
    QCOMPARE(nonZeroCount(working), c == 0 ? 0 : 1);
    QCOMPARE(double(working.at(0, 0).re), c);

    image::takeLogSpectrum(working.rows(), spectrum.rows());
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            // Taking the spectrum also moves the zero frequency from element (0, 0) to the middle
            // of the picture.
            const bool middle = x == 128 && y == 128;
            QCOMPARE(double(spectrum.at(x, y).re), middle && c != 0 ? std::log(c) : 0.0);
            QCOMPARE(double(spectrum.at(x, y).im), 0.0);
        }
    }

    // The transform above has overwritten the working grid, and runPipeline does its own, so the
    // constant has to be put back first.
    fillAll(working, c, 0.0L);
    const QImage picture = image::runPipeline(working.rows(), image::PipelineParams()).spectrum;
    QCOMPARE(picture.size(), QSize(256, 256));
    // The picture holds 5-6-5 pixels, so the expected colours are brought to the same form before
    // they are compared.
    const quint16 centre16 = rgb16Of(centre), elsewhere16 = rgb16Of(elsewhere);
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y)
            QCOMPARE(rgb16At(picture, x, y), x == 128 && y == 128 ? centre16 : elsewhere16);
    }
}

// Without the filter the output is the input, stretched by the grey rule,
// within a level of rounding; the working grid returns to the input.
void TestImageModel::filterOffReturnsInput()
{
    OwnedGrid input, working;
    input.replace();
    working.replace();
    fillBeamOnly(input);
    fillBeamOnly(working);
    for (int x = 0; x < gridSide; x += 5)
        input.at(x, 7).re = working.at(x, 7).re = -20.0L; // lo no longer 0

    // Made from the untouched copy, as the pipeline overwrites its grid. With the range now −20 to
    // 254, a 0 is drawn as 20 / 274 · 255 = 18.6, cut to level 18, so an output that ignores lo
    // would be clearly off.
    const QImage expected = image::greyPicture(input.rows());
    const QImage output = image::runPipeline(working.rows(), image::PipelineParams()).output;
    QCOMPARE(output.size(), QSize(256, 256));
    for (int x = 0; x < gridSide; ++x) {
        for (int y = 0; y < gridSide; ++y) {
            QVERIFY(std::fabs(double(working.at(x, y).re - input.at(x, y).re)) < 1e-10);
            // six bits of green: a level of rounding moves it by one at most
            const int a = (rgb16At(output, x, y) >> 5) & 0x3f;
            const int b = (rgb16At(expected, x, y) >> 5) & 0x3f;
            // The grey rule cuts off fractions, so a tiny error from the two transforms can drop a
            // value to the level below. One step of green spans about four levels, which leaves a
            // shift of at most one step.
            QVERIFY2(std::abs(a - b) <= 1, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    }
}

void TestImageModel::spectrumZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("colourMode");
    QTest::newRow("zoom 1, grey") << 1 << 0;
    QTest::newRow("zoom 2, grey") << 2 << 0;
    QTest::newRow("zoom 4, grey") << 4 << 0;
    QTest::newRow("zoom 4, hue") << 4 << 1;
}

// The zoomed picture is the middle of the whole one, drawn with the range of
// the whole spectrum; at band 80 the circle fits even in the middle 64 × 64.
void TestImageModel::spectrumZoom()
{
    QFETCH(int, zoom);
    QFETCH(int, colourMode);

    image::PipelineParams params;
    params.filterOn = true;
    params.band = 80;
    params.colourMode = colourMode;
    OwnedGrid working;
    working.replace();
    fillBeamOnly(working);
    const QImage whole = image::runPipeline(working.rows(), params).spectrum;
    params.zoom = zoom;
    // With the filter on, the first run leaves the filtered image in the working grid. Without a
    // refill the second spectrum would come from a different input.
    fillBeamOnly(working);
    const QImage zoomed = image::runPipeline(working.rows(), params).spectrum;

    // For zoom 4, n is 64 and o is 96, so the picture shows elements 96 to 159. The circle at band
    // 80 spans 97 to 159 and just fits.
    const int n = 256 / zoom, o = 128 - n / 2;
    QCOMPARE(zoomed.size(), QSize(n, n));
    QVERIFY(zoomed == whole.copy(o, o, n, n));
    // Shows that a circle was drawn at all; two pictures without one would pass the comparisons.
    // The equal counts that follow show that zooming cuts none of it off.
    QVERIFY(redCount(zoomed) > 100);
    QCOMPARE(redCount(zoomed), redCount(whole));
}

// The generation, the grating and the pipeline share their rows out over
// the cores; one thread must give the same bits.
void TestImageModel::resultsDoNotDependOnThreads()
{
    // Runs the whole chain from the same seed, so the number of threads is the only thing that
    // differs between two calls.
    const auto run = [](int threads) {
        setFft2dThreads(threads);
        image::ImageState state;
        image::NoiseParams noise;
        noise.broadband = true;
        noise.gaussian = true;
        platform::randomSeed(7);
        image::generate(state, 1, noise);
        image::combine(state.workingGrid.rows(), state.sourceGrid.rows(), state.noiseGrid.rows(), true, true);
        image::PipelineParams p;
        p.filterOn = true;
        p.colourMode = 1;
        const image::PipelineResult r = image::runPipeline(state.workingGrid.rows(), p);
        // The elements are copied out because the state and its grids end with the lambda. Only
        // the real parts are compared.
        std::vector<long double> working;
        for (int x = 0; x < image::gridSide; ++x)
            for (int y = 0; y < image::gridSide; ++y)
                working.push_back(state.workingGrid.at(x, y).re);
        return std::make_tuple(r.spectrum, r.output, working);
    };
    const auto one = run(1);
    const auto all = run(0);
    // The setting lies outside the state and would carry over into later tests. It is set before
    // the checks because QVERIFY leaves the function at the first failure.
    setFft2dThreads(0);
    QVERIFY(std::get<0>(one) == std::get<0>(all));
    QVERIFY(std::get<1>(one) == std::get<1>(all));
    // The values are compared exactly, with no tolerance, so even a change in the order of
    // additions between threads would show.
    QVERIFY(std::get<2>(one) == std::get<2>(all));
}

// A BMP cut short decodes; the rows it lacks are black, bottom-up or top-down,
// however often it is read.
void TestImageModel::truncatedBmpRowsAreBlack_data()
{
    QTest::addColumn<bool>("topDown");
    QTest::newRow("bottom up") << false;
    QTest::newRow("top down") << true;
}

void TestImageModel::truncatedBmpRowsAreBlack()
{
    QFETCH(bool, topDown);
    // 64 × 64, 24 bits, three rows of data
    QByteArray bmp = encoded(
        [] {
            QImage p(64, 64, QImage::Format_RGB32);
            p.fill(QColor(64, 64, 64));
            return p;
        }(),
        "BMP");
    // The headers take 54 bytes and a row takes 64 · 3 = 192, already a multiple of four and so
    // without padding. Three rows end at byte 630.
    bmp.truncate(54 + 3 * 64 * 3);
    // A negative height in a BMP header says that the rows are stored from the top down.
    if (topDown)
        bmp = forge::withBmpSize(bmp, 64, -64);
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.bmp");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bmp);
    // Closing writes out what is still buffered, so loadPicture sees the full 630 bytes.
    file.close();
    // Rows that were never written could be black by chance the first time. Reading again makes
    // leftover memory more likely to show.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QImage picture = image::loadPicture(path);
        QCOMPARE(picture.size(), QSize(64, 64));
        int grey = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb c = picture.pixel(x, y);
                if (c == qRgb(64, 64, 64))
                    ++grey;
                else
                    QCOMPARE(c, qRgb(0, 0, 0));
            }
        // Exactly the three stored rows, 192 pixels, must be grey. The loop has already shown that
        // the others are black.
        QCOMPARE(grey, 3 * 64);
    }
}

// The screen's scaling gives Qt's smooth scaling pixel for pixel: every side
// from below the picture (left to Qt) up to 700, which holds the surfaces of
// an 800 x 600 and a 1920 x 1080 window (624), and the sides of the latter
// at a device-pixel ratio of 2 (1248) and of larger screens, for the input
// and output pictures (256) and the zoomed spectra (128, 64); the pictures
// are random 5-6-5 pixels, as the screen makes them.
void TestImageModel::smoothScaledAsQt_data()
{
    QTest::addColumn<int>("pictureSide");
    QTest::addColumn<QVector<int>>("sides");
    QVector<int> window;
    for (int side = 200; side <= 700; ++side)
        window.append(side);
    // 1248 is twice 624, tested together with the sides just above it.
    const QVector<int> large { 1248, 1249, 1250, 1871, 2160 };
    QTest::newRow("256, window sides") << 256 << window;
    QTest::newRow("256, ratio 2 and beyond") << 256 << large;
    QTest::newRow("128, window sides") << 128 << window;
    QTest::newRow("128, ratio 2 and beyond") << 128 << large;
    // 63, 64 and 65 cover a side below the picture, the same size and the first step up.
    QTest::newRow("64, odd sides") << 64 << QVector<int> { 63, 64, 65, 99, 311, 624, 1248, 1249 };
}

void TestImageModel::smoothScaledAsQt()
{
    QFETCH(int, pictureSide);
    QFETCH(QVector<int>, sides);
    // The pixels come from a small generator of their own, so they are the same on each run and do
    // not touch the model's random sequence. The unsigned arithmetic wraps at 32 bits, and the
    // upper 16 bits become the pixel.
    std::uint32_t state = seed;
    QImage picture(pictureSide, pictureSide, QImage::Format_RGB16);
    for (int y = 0; y < pictureSide; ++y) {
        quint16 *line = reinterpret_cast<quint16 *>(picture.scanLine(y));
        for (int x = 0; x < pictureSide; ++x)
            line[x] = quint16((state = state * 1664525u + 1013904223u) >> 16);
    }
    // The reference is scaled from a 32-bit copy, while smoothScaled gets the 5-6-5 picture itself
    // and must still return the format and pixels of the reference.
    const QImage wide = picture.convertToFormat(QImage::Format_RGB32);
    for (int side : sides) {
        const QImage expected = wide.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QImage scaled = image::smoothScaled(picture, side);
        QCOMPARE(scaled.format(), expected.format());
        QCOMPARE(scaled.size(), expected.size());
        // Stops at the first side that differs and names it, since a row runs through up to 501
        // sides.
        if (scaled != expected)
            QFAIL(qPrintable(QStringLiteral("side %1 differs from Qt's smooth scaling").arg(side)));
    }
}

// Starts the tests without a GUI application, which is enough for drawing into a QImage. The moc
// file has to be included after this because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestImageModel)
#include "tst_imagemodel.moc"
