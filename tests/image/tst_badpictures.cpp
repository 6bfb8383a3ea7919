#include "image/decoding.h"
#include "image/foto2dim.h"
#include "image/sources.h"
#include "tests/support/patience.h"
#include "tests/support/screens.h"
#include "tests/support/screentools.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

// The image screen fed with awkward picture files (tests/data/badpictures,
// made by tests/data/make_badpictures.cpp): each file is opened once as the
// default picture of a new screen and once through "Open file ...". A file
// that gives no picture shows the error box and black pictures; one that
// does lands in the grids. Either way the screen goes on working.

namespace {

enum class Outcome {
    Picture, // decoded into the grids
    NotAPicture, // the dialog lets it through, the generation refuses it
    Unreadable, // the dialog already refuses it
};

// One file of the corpus and what opening it gives. Whole pictures are the
// halves picture, white on the left and black on the right; `left` and
// `right` are the mean grey levels the grid then holds over a 32 × 32 block
// in each half, or -1 where the picture arrives but what fills the missing
// part is the decoder's own choice.
struct Row
{
    const char *name;
    QString file;
    Outcome outcome;
    int left;
    int right;
    // false for what only lies where the default picture is: the dialog's
    // own check opens the file it is given
    bool throughDialog = true;
};

// the textured halves picture: white and black, each pixel up to 63 levels
// towards the middle
constexpr int light = 223;
constexpr int dark = 32;
constexpr int tolerance = 10;

// far beyond the few seconds the slowest file takes: only a hang fails
constexpr qint64 hangMs = 20000;

constexpr int surfaceCount = 3;
const char *const surfaces[surfaceCount] = { "label", "label_2", "label_3" };

int errorBoxes = 0;
QString nextAnswer;

void countErrorBox(QWidget *)
{
    ++errorBoxes;
}

QString answerFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return nextAnswer;
}

QVector<qint64> surfaceKeys(QObject *screen)
{
    QVector<qint64> keys;
    for (const char *name : surfaces)
        keys << child<QLabel>(screen, name)->pixmap(Qt::ReturnByValue).cacheKey();
    return keys;
}

bool allBlack(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(line[x]) > 7 || qGreen(line[x]) > 7 || qBlue(line[x]) > 7)
                return false;
    }
    return true;
}

// Mean of the source grid over 32 × 32 elements from (x0, 112).
double blockMean(int x0)
{
    const image::OwnedGrid &source = image::sharedState().sourceGrid;
    double sum = 0;
    for (int x = x0; x < x0 + 32; ++x)
        for (int y = 112; y < 144; ++y)
            sum += double(source.at(x, y).re);
    return sum / (32 * 32);
}

bool sourceIsBlank()
{
    const image::OwnedGrid &source = image::sharedState().sourceGrid;
    for (int x = 0; x < image::gridSide; ++x)
        for (int y = 0; y < image::gridSide; ++y)
            if (source.at(x, y).re != 0 || source.at(x, y).im != 0)
                return false;
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestBadPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyCorpusFileHasARow();
    void asDefaultPicture_data();
    void asDefaultPicture();
    void throughOpenFile_data();
    void throughOpenFile();
    void decoderGoesWrong_data();
    void decoderGoesWrong();
    void uprightPhotos_data();
    void uprightPhotos();

private:
    std::vector<Row> rows() const;
    void addRows(bool throughDialog) const;
    QString pathOf(const QString &file) const;
    // a new screen, shown and painted
    foto2dim *open(int mode) { return window.open(QSize(1280, 800), nullptr, mode); }
    QString holdsOtherThan(int left, int right);
    void expectPicture(QObject *screen, int left, int right);
    void expectBlack(QObject *screen);
    void keepsWorking(foto2dim *screen);

    QString corpus;
    // the two entries git cannot hold: a folder with a picture's name and
    // a file without read permission
    QTemporaryDir made;
    bool permissionsStopReading = true;

    GuardedScreen<foto2dim> window;
};

void TestBadPictures::initTestCase()
{
    corpus = QString::fromUtf8(VELLORA_BADPICTURES);
    QVERIFY2(QFileInfo(corpus).isDir(), qPrintable(corpus));
    QVERIFY(made.isValid());
    QVERIFY(QDir(made.path()).mkdir("folder.png"));

    const QString locked = made.filePath("unreadable.png");
    QVERIFY(QFile::copy(corpus + "/png_whole.png", locked));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    QFile probe(locked);
    permissionsStopReading = !probe.open(QIODevice::ReadOnly);
    if (!permissionsStopReading)
        qInfo("permission bits do not stop this user (root?) from reading: "
              "the file without read permission is expected to open");

    QVERIFY(QFile::link(corpus + "/png_whole.png", made.filePath("link.png")));
    QFile large(made.filePath("large.jpg"));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QFile header(corpus + "/jpeg_cut_header.jpg");
    QVERIFY(header.open(QIODevice::ReadOnly));
    QVERIFY(large.write(header.readAll()) > 0);
    QVERIFY(large.resize(qint64(500) << 20));
    large.close();
    const QByteArray pipe = QFile::encodeName(made.filePath("pipe.png"));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    QVERIFY(QFile::link(made.filePath("pipe.png"), made.filePath("pipelink.png")));
}

void TestBadPictures::init()
{
    image::sharedState().imagePath = image::defaultPicturePath();
    errorBoxes = 0;
    nextAnswer.clear();
    foto2dim::errorBox = countErrorBox;
    foto2dim::askFileName = answerFileName;
    window.listen(); // the guard also quiets the decoders' complaints
}

void TestBadPictures::cleanup()
{
    window.reset();
    // the peak of the whole process so far: no file has taken it past 1 GiB
    rusage usage {};
    QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
    QVERIFY2(qint64(usage.ru_maxrss) * 1024 < (qint64(1) << 30),
        qPrintable(QStringLiteral("peak %1 MiB").arg(usage.ru_maxrss / 1024)));
}

std::vector<Row> TestBadPictures::rows() const
{
    return {
        // whole pictures
        { "whole png", "png_whole.png", Outcome::Picture, light, dark },
        { "whole jpeg", "jpeg_whole.jpg", Outcome::Picture, light, dark },
        { "whole bmp", "bmp_whole.bmp", Outcome::Picture, light, dark },
        { "whole gif", "gif_whole.gif", Outcome::Picture, light, dark },
        // the kinds the decoder reads besides; the lossy ones stay within
        // the tolerance
        { "whole webp", "webp_whole.webp", Outcome::Picture, light, dark },
        { "whole heic", "heic_whole.heic", Outcome::Picture, light, dark },
        { "whole avif", "avif_whole.avif", Outcome::Picture, light, dark },
        { "whole jpeg xl", "jxl_whole.jxl", Outcome::Picture, light, dark },
        { "whole tiff", "tiff_whole.tif", Outcome::Picture, light, dark },
        { "whole 16-bit grey tiff", "tiff_grey16_whole.tif", Outcome::Picture, light, dark },

        // no picture, or one under another name: the contents decide
        { "empty file", "empty.png", Outcome::NotAPicture, 0, 0 },
        { "text named png", "text.png", Outcome::NotAPicture, 0, 0 },
        { "jpeg named png", "jpeg_named.png", Outcome::Picture, 255, 0 },
        // read by plugins, but not offered by the dialog: refused
        { "svg named png", "svg_named.png", Outcome::NotAPicture, 0, 0 },
        { "pgm named png", "ppm_named.png", Outcome::NotAPicture, 0, 0 },
        { "xpm named png", "xpm_named.png", Outcome::NotAPicture, 0, 0 },

        // cut short; BMP and GIF rows missing from the middle come out black
        { "png, header only", "png_cut_header.png", Outcome::NotAPicture, 0, 0 },
        { "png cut at a third", "png_cut_third.png", Outcome::NotAPicture, 0, 0 },
        { "png without its last 10 bytes", "png_cut_10.png", Outcome::NotAPicture, 0, 0 },
        { "jpeg, header only", "jpeg_cut_header.jpg", Outcome::NotAPicture, 0, 0 },
        { "jpeg cut at a third", "jpeg_cut_third.jpg", Outcome::Picture, -1, -1 },
        { "jpeg without its last 10 bytes", "jpeg_cut_10.jpg", Outcome::Picture, light, dark },
        // the first scans already cover the whole picture, coarsely
        { "progressive jpeg cut at a third", "jpeg_progressive_cut_third.jpg", Outcome::Picture, light,
            dark },
        { "bmp, header only", "bmp_cut_header.bmp", Outcome::NotAPicture, 0, 0 },
        { "bmp cut at a third", "bmp_cut_third.bmp", Outcome::Picture, 0, 0 },
        { "bmp without its last 10 bytes", "bmp_cut_10.bmp", Outcome::Picture, light, dark },
        { "gif, header only", "gif_cut_header.gif", Outcome::NotAPicture, 0, 0 },
        { "gif cut at a third", "gif_cut_third.gif", Outcome::Picture, 0, 0 },
        { "gif without its last 10 bytes", "gif_cut_10.gif", Outcome::Picture, light, dark },
        { "png with a bad checksum", "png_bad_crc.png", Outcome::NotAPicture, 0, 0 },
        // none of the other kinds' readers gives a part of a picture
        { "webp, header only", "webp_cut_header.webp", Outcome::NotAPicture, 0, 0 },
        { "webp cut at a third", "webp_cut_third.webp", Outcome::NotAPicture, 0, 0 },
        { "heic, header only", "heic_cut_header.heic", Outcome::NotAPicture, 0, 0 },
        { "heic cut at a third", "heic_cut_third.heic", Outcome::NotAPicture, 0, 0 },
        { "avif, header only", "avif_cut_header.avif", Outcome::NotAPicture, 0, 0 },
        { "avif cut at a third", "avif_cut_third.avif", Outcome::NotAPicture, 0, 0 },
        { "jpeg xl, header only", "jxl_cut_header.jxl", Outcome::NotAPicture, 0, 0 },
        { "jpeg xl cut at a third", "jxl_cut_third.jxl", Outcome::NotAPicture, 0, 0 },
        // the directory comes after the pixels: neither has one
        { "tiff, header only", "tiff_cut_header.tif", Outcome::NotAPicture, 0, 0 },
        { "tiff cut at a third", "tiff_cut_third.tif", Outcome::NotAPicture, 0, 0 },
        { "16-bit grey tiff, header only", "tiff_grey16_cut_header.tif", Outcome::NotAPicture, 0, 0 },
        { "16-bit grey tiff cut at a third", "tiff_grey16_cut_third.tif", Outcome::NotAPicture, 0, 0 },

        // headers claiming sizes the files do not hold
        { "png claims 60000 x 60000", "png_claims_60000x60000.png", Outcome::NotAPicture, 0, 0 },
        { "png claims 100000 x 1", "png_claims_100000x1.png", Outcome::NotAPicture, 0, 0 },
        { "png claims 0 x 64", "png_claims_0x64.png", Outcome::NotAPicture, 0, 0 },
        { "bmp claims 60000 x 60000", "bmp_claims_60000x60000.bmp", Outcome::NotAPicture, 0, 0 },
        { "bmp claims 100000 x 1", "bmp_claims_100000x1.bmp", Outcome::NotAPicture, 0, 0 },
        { "jpeg claims 60000 x 60000", "jpeg_claims_60000x60000.jpg", Outcome::NotAPicture, 0, 0 },
        { "gif claims 60000 x 60000", "gif_claims_60000x60000.gif", Outcome::NotAPicture, 0, 0 },
        { "ppm claims 60000 x 60000", "ppm_claims_60000x60000.ppm", Outcome::NotAPicture, 0, 0 },
        { "tiff claims 60000 x 60000", "tiff_claims_60000x60000.tif", Outcome::NotAPicture, 0, 0 },
        // nothing of the frame is on the screen: the background
        { "gif frame off its screen", "gif_frame_outside.gif", Outcome::Picture, 0, 0 },
        // a frame larger than its screen is shown whole, as browsers do
        { "gif frame on a 1 x 1 screen", "gif_screen_1x1.gif", Outcome::Picture, 255, 0 },
        { "gif frame on a 64 x 1 screen", "gif_screen_64x1.gif", Outcome::Picture, 255, 0 },
        // 2 GiB and 1 GiB once decoded, from a few hundred bytes
        { "16-bit png claims 16384 x 16384", "png_claims_16384x16384_16bit.png", Outcome::NotAPicture, 0, 0 },
        { "png claims 16384 x 16384", "png_claims_16384x16384.png", Outcome::NotAPicture, 0, 0 },

        // made to keep a decoder busy
        { "jpeg repeating a scan 3000 times", "jpeg_scans_3000.jpg", Outcome::NotAPicture, 0, 0 },

        // phone photos, stored turned or mirrored: upright, white on the left
        { "jpeg orientation 1", "jpeg_orientation_1.jpg", Outcome::Picture, 255, 0 },
        { "jpeg orientation 2, mirrored", "jpeg_orientation_2.jpg", Outcome::Picture, 255, 0 },
        { "jpeg orientation 3, upside down", "jpeg_orientation_3.jpg", Outcome::Picture, 255, 0 },
        { "jpeg orientation 4, flipped", "jpeg_orientation_4.jpg", Outcome::Picture, 255, 0 },
        { "jpeg orientation 5, transposed", "jpeg_orientation_5.jpg", Outcome::Picture, 255, 0 },
        { "jpeg orientation 6, turned left", "jpeg_orientation_6.jpg", Outcome::Picture, 255, 0 },
        { "jpeg orientation 7, transversed", "jpeg_orientation_7.jpg", Outcome::Picture, 255, 0 },
        { "jpeg orientation 8, turned right", "jpeg_orientation_8.jpg", Outcome::Picture, 255, 0 },

        // at and past the scaling limit; the strips are grey 200
        { "1 x 1", "png_1x1.png", Outcome::Picture, 199, 199 },
        { "1 x 256", "png_1x256.png", Outcome::Picture, 199, 199 },
        { "1 x 257", "png_1x257.png", Outcome::NotAPicture, 0, 0 },
        { "1 x 10000", "png_1x10000.png", Outcome::NotAPicture, 0, 0 },

        // layouts less often met
        { "16-bit png", "png_16bit.png", Outcome::Picture, 255, 0 },
        { "palette png", "png_palette.png", Outcome::Picture, 255, 0 },
        // drawn over black: the half-transparent white is half as light
        { "grey and alpha png", "png_grey_alpha.png", Outcome::Picture, 128, 0 },
        { "translucent dot", "png_translucent_dot.png", Outcome::Picture, -1, -1 },
        // the first frame; the second is the inverse
        { "animated gif", "gif_animated.gif", Outcome::Picture, 255, 0 },
        { "cmyk jpeg", "jpeg_cmyk.jpg", Outcome::Picture, 255, 0 },
        // the file never writes the right halves of its rows
        { "run-length bmp that skips", "bmp_rle8_skips.bmp", Outcome::Picture, 255, 0 },
        { "spaces and Cyrillic in the path", QStringLiteral("с пробелом/картинка.png"), Outcome::Picture, 255,
            0 },

        // made at run time
        { "folder named png", "folder.png", Outcome::Unreadable, 0, 0 },
        { "no read permission", "unreadable.png",
            permissionsStopReading ? Outcome::Unreadable : Outcome::Picture, light, dark },
        { "link to a picture", "link.png", Outcome::Picture, light, dark },
        // 500 MiB, sparse: a JPEG's header and then nothing
        { "file larger than any photo", "large.jpg", Outcome::NotAPicture, 0, 0 },
        // opening either would block until someone writes to the pipe
        { "named pipe", "pipe.png", Outcome::NotAPicture, 0, 0 },
        { "link to a named pipe", "pipelink.png", Outcome::NotAPicture, 0, 0 },
    };
}

void TestBadPictures::addRows(bool throughDialog) const
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    for (const Row &row : rows())
        if (row.throughDialog || !throughDialog)
            QTest::newRow(row.name) << pathOf(row.file) << row.outcome << row.left << row.right;
}

QString TestBadPictures::pathOf(const QString &file) const
{
    if (QFileInfo::exists(made.filePath(file)) || QFileInfo(made.filePath(file)).isSymLink())
        return made.filePath(file);
    return corpus + '/' + file;
}

// Empty when the grid holds what the row expects, else what it holds.
QString TestBadPictures::holdsOtherThan(int left, int right)
{
    if (left < 0)
        return sourceIsBlank() ? QStringLiteral("the grid is blank") : QString();
    const double l = blockMean(16), r = blockMean(208);
    if (qAbs(l - left) <= tolerance && qAbs(r - right) <= tolerance)
        return QString();
    return QStringLiteral("the grid holds %1 on the left and %2 on the right, not %3 and %4")
        .arg(l, 0, 'f', 1)
        .arg(r, 0, 'f', 1)
        .arg(left)
        .arg(right);
}

void TestBadPictures::expectPicture(QObject *screen, int left, int right)
{
    QCOMPARE(errorBoxes, 0);
    const QString wrong = holdsOtherThan(left, right);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    for (const char *name : surfaces)
        QVERIFY2(!child<QLabel>(screen, name)->pixmap(Qt::ReturnByValue).isNull(), name);
}

void TestBadPictures::expectBlack(QObject *screen)
{
    QVERIFY(sourceIsBlank());
    for (const char *name : surfaces) {
        const QImage picture = child<QLabel>(screen, name)->pixmap(Qt::ReturnByValue).toImage();
        QVERIFY2(!picture.isNull(), name);
        QVERIFY2(allBlack(picture), name);
    }
}

// Whatever came before, a good picture opens through "Open file ..." on a
// new screen, and that screen's noise box draws new pictures.
void TestBadPictures::keepsWorking(foto2dim *screen)
{
    if (QTest::currentTestFailed())
        return;
    errorBoxes = 0;
    nextAnswer = pathOf(QStringLiteral("с пробелом/картинка.png"));
    userClick(child<QPushButton>(screen, "pushButton_5"));
    QCOMPARE(image::sharedState().imagePath, nextAnswer);
    foto2dim *next = window.newest();
    QVERIFY(next != screen);
    QVERIFY(QTest::qWaitForWindowExposed(next, patienceMs));
    expectPicture(next, 255, 0);
    if (QTest::currentTestFailed())
        return;

    const QVector<qint64> keys = surfaceKeys(next);
    userClick(child<QCheckBox>(next, "checkBox"));
    QCOMPARE(errorBoxes, 0);
    QVERIFY(image::sharedState().noiseGrid.exists());
    const QVector<qint64> after = surfaceKeys(next);
    for (int i = 0; i < surfaceCount; ++i)
        QVERIFY2(after[i] != keys[i], surfaces[i]);
}

void TestBadPictures::everyCorpusFileHasARow()
{
    QSet<QString> listed;
    for (const Row &row : rows())
        listed << pathOf(row.file);
    QDirIterator files(corpus, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList missing;
    while (files.hasNext()) {
        const QString path = files.next();
        if (!listed.contains(path))
            missing << QDir(corpus).relativeFilePath(path);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("no row for " + missing.join(", ")));
    for (const QString &path : listed)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

void TestBadPictures::asDefaultPicture_data()
{
    addRows(false);
}

// The first show generates from the path: the error box twice and black
// pictures when it cannot.
void TestBadPictures::asDefaultPicture()
{
    QFETCH(QString, path);
    QFETCH(Outcome, outcome);
    QFETCH(int, left);
    QFETCH(int, right);

    image::sharedState().imagePath = path;
    QElapsedTimer clock;
    clock.start();
    foto2dim *screen = open(2);
    // a guard against a hang only; the times are in the benchmarks
    QVERIFY2(clock.elapsed() < hangMs, qPrintable(QString::number(clock.elapsed())));
    if (outcome == Outcome::Picture) {
        expectPicture(screen, left, right);
    } else {
        QCOMPARE(errorBoxes, 2);
        expectBlack(screen);
    }
    keepsWorking(screen);
}

void TestBadPictures::throughOpenFile_data()
{
    addRows(true);
}

void TestBadPictures::throughOpenFile()
{
    QFETCH(QString, path);
    QFETCH(Outcome, outcome);
    QFETCH(int, left);
    QFETCH(int, right);

    foto2dim *screen = open(2);
    QCOMPARE(errorBoxes, 0);
    const QString before = image::sharedState().imagePath;
    nextAnswer = path;
    QElapsedTimer clock;
    clock.start();
    userClick(child<QPushButton>(screen, "pushButton_5"));
    QVERIFY2(clock.elapsed() < hangMs, qPrintable(QString::number(clock.elapsed())));

    if (outcome != Outcome::Picture) {
        // refused before anything changes: one box, the picture it had
        QCOMPARE(errorBoxes, 1);
        QCOMPARE(image::sharedState().imagePath, before);
        QCOMPARE(window.newest(), screen);
        QVERIFY(!sourceIsBlank());
    } else {
        QCOMPARE(image::sharedState().imagePath, path);
        foto2dim *next = window.newest();
        QVERIFY(next != screen);
        QCOMPARE(next->screenMode(), 2);
        QVERIFY(QTest::qWaitForWindowExposed(next, patienceMs));
        expectPicture(next, left, right);
    }
    keepsWorking(window.newest());
}

void TestBadPictures::decoderGoesWrong_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the decoder crashes") << "crash";
    QTest::newRow("the decoder spins") << "loop";
    QTest::newRow("the decoder swells") << "swell";
    QTest::newRow("the decoder closes its output and waits") << "closed";
}

// What a reader that crashes, spins or swells leaves of the screen: its
// decoder (here a stand-in that does each) ends or is killed, and the screen
// shows one error box, keeps the picture it had and goes on working.
void TestBadPictures::decoderGoesWrong()
{
    QFETCH(QString, name);
    if (name == QLatin1String("swell") && !image::decoderAddressSpaceLimited)
        QSKIP("a sanitized decoder is not held to an address space");
    foto2dim *screen = open(2);
    QCOMPARE(errorBoxes, 0);
    const QString before = image::sharedState().imagePath;
    QVERIFY(QDir(made.path()).mkpath("misbehaving"));
    nextAnswer = made.filePath("misbehaving/" + name);
    QVERIFY(QFile::copy(corpus + "/png_whole.png", nextAnswer) || QFileInfo::exists(nextAnswer));

    image::useDecoderProgram(QStringLiteral(VELLORA_FAKE_DECODER));
    QElapsedTimer clock;
    clock.start();
    userClick(child<QPushButton>(screen, "pushButton_5"));
    image::useDecoderProgram(QString());
    QVERIFY2(clock.elapsed() < hangMs, qPrintable(QString::number(clock.elapsed())));

    QCOMPARE(errorBoxes, 1);
    QCOMPARE(image::sharedState().imagePath, before);
    QCOMPARE(window.newest(), screen);
    QVERIFY(!sourceIsBlank());
    keepsWorking(screen);
}

void TestBadPictures::uprightPhotos_data()
{
    QTest::addColumn<int>("orientation");
    for (int o = 1; o <= 8; ++o)
        QTest::addRow("orientation %d", o) << o;
}

// Whichever way the phone stored it, the photo comes out as it was taken:
// 64 × 48, the left half white, the right half black but for a white
// square in its bottom right corner.
void TestBadPictures::uprightPhotos()
{
    QFETCH(int, orientation);
    const QImage picture
        = image::loadPicture(corpus + QStringLiteral("/jpeg_orientation_%1.jpg").arg(orientation));
    QCOMPARE(picture.size(), QSize(64, 48));
    const struct
    {
        QPoint at;
        bool white;
    } probes[] = { { { 8, 8 }, true }, { { 8, 40 }, true }, { { 40, 8 }, false }, { { 40, 40 }, false },
        { { 56, 8 }, false }, { { 56, 40 }, true } };
    for (const auto &probe : probes) {
        const int level = qGray(picture.pixel(probe.at));
        QVERIFY2(probe.white ? level > 200 : level < 55,
            qPrintable(QStringLiteral("%1, %2: %3").arg(probe.at.x()).arg(probe.at.y()).arg(level)));
    }
}

QTEST_MAIN(TestBadPictures)
#include "tst_badpictures.moc"
