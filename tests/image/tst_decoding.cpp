#include "image/decoding.h"
#include "image/grid.h"
#include "image/sources.h"
#include "tests/support/pictureforge.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Pictures decoded in a process of their own: whatever the decoder does,
// crash, spin, swell, write files or answer wrongly, image::decodedLevels
// returns soon, with nothing, and leaves no process behind; the decoder
// holds nothing of the program open; paths that are no picture file never
// start it; and what it does answer is bit for bit the grey levels of
// decoding the file in this process, for every kind of picture it reads.

namespace {

// far beyond the decoder's 3 s: only a hang fails
constexpr int hangMs = 20000;

// what tests/image/fakedecoder.cpp answers when it answers at all
std::vector<int> fakeLevels()
{
    std::vector<int> levels(image::gridSize);
    for (int i = 0; i < image::gridSize; ++i)
        levels[i] = (i * 7 + i / 256) % 256;
    return levels;
}

// The processes whose parent is this one, from /proc.
QList<pid_t> childProcesses()
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...; the name may hold anything but ends at
        // the last parenthesis
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == getpid())
            found << pid;
    }
    return found;
}

// Where the two differ, first; empty when they are the same.
QString firstDifference(const std::vector<int> &got, const std::vector<int> &expected)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 levels, not %2").arg(got.size()).arg(expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i])
            return QStringLiteral("level %1 (x %2, y %3) is %4, not %5")
                .arg(i)
                .arg(i / image::gridSide)
                .arg(i % image::gridSide)
                .arg(got[i])
                .arg(expected[i]);
    return QString();
}

bool writePicture(const QString &path, const QImage &picture, const char *format, QString &error)
{
    QImageWriter writer(path, format);
    if (writer.write(picture))
        return true;
    error = QStringLiteral("%1: %2").arg(QString::fromLatin1(format), writer.errorString());
    return false;
}

// A colour picture in which every pixel tells where it is, and is not the
// grid's size: the decoder scales it, as the screen does.
QImage colourPicture()
{
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x * 13 + y * 7) & 255));
    return picture;
}

// The same with an alpha falling from left to right.
QImage translucentPicture()
{
    QImage picture(300, 200, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(
                x, y, qRgba(x * 255 / 299, y * 255 / 199, (x * 13 + y * 7) & 255, 255 - x * 255 / 299));
    return picture;
}

// 16-bit greys, most of which fall between two 8-bit levels.
QImage grey16Picture()
{
    QImage picture(300, 200, QImage::Format_Grayscale16);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<quint16 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = quint16((x * 65535 / 299 + y * 331) & 0xFFFF);
    }
    return picture;
}

// Qt writes no GIF: one frame of 200 × 120 indices into a 256-colour table,
// put together byte by byte.
QByteArray colourGif()
{
    QByteArray table;
    for (int i = 0; i < 256; ++i)
        table.append(char(i)).append(char(255 - i)).append(char((i * 37) & 255));
    QByteArray indices;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            indices.append(char((x + 3 * y) & 255));
    return forge::gifHeader(200, 120, table, 8)
        + forge::gifFrame(0, 0, 200, 120, forge::gifImageData(indices, 8, 128)) + ';';
}

} // namespace

class TestDecoding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void misbehavingDecoder_data();
    void misbehavingDecoder();
    void refusedBeforeStarting_data();
    void refusedBeforeStarting();
    void sameAsInProcess_data();
    void sameAsInProcess();

private:
    std::vector<int> decode(const QString &path);

    QTemporaryDir folder;
    // open in this process, inheritable, while the decoder runs: it must
    // see neither
    int strayPipe[2] = { -1, -1 };
    int strayFile = -1;
    // the pictures written here, by row name
    QList<QPair<QString, QString>> written;
};

void TestDecoding::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY2(QFileInfo(image::decoderProgram()).isExecutable(), qPrintable(image::decoderProgram()));
    QVERIFY(QFileInfo(QStringLiteral(VELLORA_FAKE_DECODER)).isExecutable());
    QVERIFY2(childProcesses().isEmpty(), "a process of this test runs before any decode");

    QCOMPARE(pipe(strayPipe), 0);
    strayFile = open(QFile::encodeName(folder.filePath("stray")).constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(strayFile >= 0);

    // the fake decoder's files are empty: it goes by their names
    QVERIFY(QDir(folder.path()).mkdir("fake"));
    for (const char *name : { "crash", "loop", "answerloop", "closed", "swell", "short", "long", "badmark",
             "exit1", "writes", "descriptors", "good" }) {
        QFile file(folder.filePath(QStringLiteral("fake/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // what opening them would block on or read for nothing: each named as
    // the file the fake decoder answers for, so that a decoder started on
    // them would answer
    for (const char *place : { "folder", "pipe", "pipelink", "over", "at" })
        QVERIFY(QDir(folder.path()).mkdir(place));
    QVERIFY(QDir(folder.path()).mkdir("folder/good"));
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath("pipe/good")).constData(), 0600), 0);
    QVERIFY(QFile::link(folder.filePath("pipe/good"), folder.filePath("pipelink/good")));
    // sparse: the bound and a byte past it cost nothing on disk
    for (const auto &[place, size] :
        { std::pair<const char *, qint64> { "over", image::maxPictureFileBytes + 1 },
            std::pair<const char *, qint64> { "at", image::maxPictureFileBytes } }) {
        QFile file(folder.filePath(QString::fromLatin1(place) + "/good"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }

    // every kind of picture the decoder reads that Qt's writers write,
    // and a GIF made by hand
    const QImage colour = colourPicture();
    const QImage translucent = translucentPicture();
    const QImage grey16 = grey16Picture();
    const struct
    {
        const char *name;
        const char *file;
        const char *format;
        const QImage &picture;
    } kinds[] = {
        { "jpeg", "colour.jpg", "jpeg", colour },
        { "png", "colour.png", "png", colour },
        { "png, translucent", "translucent.png", "png", translucent },
        { "bmp", "colour.bmp", "bmp", colour },
        { "webp", "colour.webp", "webp", colour },
        { "webp, translucent", "translucent.webp", "webp", translucent },
        { "heic", "colour.heic", "heic", colour },
        { "avif", "colour.avif", "avif", colour },
        { "jxl", "colour.jxl", "jxl", colour },
        { "tiff, 8-bit colour", "colour.tif", "tiff", colour },
        { "tiff, 16-bit grey", "grey16.tif", "tiff", grey16 },
        { "tga", "colour.tga", "tga", colour },
    };
    QVERIFY(QDir(folder.path()).mkdir("written"));
    for (const auto &kind : kinds) {
        const QString path = folder.filePath(QStringLiteral("written/") + kind.file);
        QString error;
        QVERIFY2(writePicture(path, kind.picture, kind.format, error), qPrintable(error));
        written << qMakePair(QString::fromLatin1(kind.name), path);
    }
    // the 16-bit TIFF is one indeed: its greys reach the decoder unrounded
    QCOMPARE(QImageReader(folder.filePath("written/grey16.tif")).imageFormat(), QImage::Format_Grayscale16);
    QFile gif(folder.filePath("written/colour.gif"));
    QVERIFY(gif.open(QIODevice::WriteOnly));
    const QByteArray gifBytes = colourGif();
    QCOMPARE(gif.write(gifBytes), qint64(gifBytes.size()));
    written << qMakePair(QStringLiteral("gif"), gif.fileName());
}

void TestDecoding::cleanupTestCase()
{
    for (int fd : { strayPipe[0], strayPipe[1], strayFile })
        if (fd >= 0)
            close(fd);
}

void TestDecoding::cleanup()
{
    image::useDecoderProgram(QString());
}

// decodedLevels(path) on a thread of its own. It must return within hangMs
// and leave no process behind, running or waiting to be reaped; if it does
// not return, the processes it started are killed so that it can.
std::vector<int> TestDecoding::decode(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    std::future<std::vector<int>> levels
        = std::async(std::launch::async, [path] { return image::decodedLevels(path); });
    const bool returned = levels.wait_for(std::chrono::milliseconds(hangMs)) == std::future_status::ready;
    if (!returned)
        for (const pid_t pid : childProcesses())
            kill(pid, SIGKILL);
    const std::vector<int> got = levels.get();
    [&] {
        QVERIFY2(returned, qPrintable(QStringLiteral("still decoding after %1 ms").arg(clock.elapsed())));
        int status = 0;
        errno = 0;
        const pid_t left = waitpid(-1, &status, WNOHANG);
        QVERIFY2(left == -1 && errno == ECHILD,
            qPrintable(
                QStringLiteral("process %1 left behind%2").arg(left).arg(left > 0 ? ", unreaped" : "")));
    }();
    return got;
}

void TestDecoding::misbehavingDecoder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answers");
    QTest::newRow("crashes") << "crash" << false;
    // killed at decodeWallMs
    QTest::newRow("spins") << "loop" << false;
    QTest::newRow("answers, then spins") << "answerloop" << false;
    QTest::newRow("closes its output, then waits") << "closed" << false;
    QTest::newRow("swells past its address space") << "swell" << false;
    QTest::newRow("half an answer") << "short" << false;
    QTest::newRow("an answer and more") << "long" << false;
    QTest::newRow("the wrong mark") << "badmark" << false;
    QTest::newRow("a whole answer, then exit code 1") << "exit1" << false;
    QTest::newRow("writes a file") << "writes" << false;
    // the answer comes only if nothing else is open
    QTest::newRow("holds only its three descriptors") << "descriptors" << true;
    QTest::newRow("answers") << "good" << true;
}

// Whatever the decoder does, the decode returns, with its levels only when
// it sent a whole answer and exited with 0.
void TestDecoding::misbehavingDecoder()
{
    QFETCH(QString, name);
    QFETCH(bool, answers);
    if (name == "swell" && !image::decoderAddressSpaceLimited)
        QSKIP("a sanitized decoder is not held to an address space");
    image::useDecoderProgram(QStringLiteral(VELLORA_FAKE_DECODER));
    const QString path = folder.filePath("fake/" + name);

    const std::vector<int> levels = decode(path);
    if (QTest::currentTestFailed())
        return;
    if (answers)
        QCOMPARE(firstDifference(levels, fakeLevels()), QString());
    else
        QVERIFY2(levels.empty(), qPrintable(QStringLiteral("%1 levels").arg(levels.size())));
    // nothing in it; where the kernel has Landlock it is not even created
    const QFileInfo written(path + ".written");
    QVERIFY2(!written.exists() || written.size() == 0, qPrintable(QString::number(written.size())));
}

void TestDecoding::refusedBeforeStarting_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("started");
    QTest::newRow("a folder") << "folder" << false;
    // opening it would wait for a writer for ever
    QTest::newRow("a named pipe") << "pipe" << false;
    QTest::newRow("a link to a named pipe") << "pipelink" << false;
    QTest::newRow("a byte more than any picture file") << "over" << false;
    QTest::newRow("as large as a picture file may be") << "at" << true;
    QTest::newRow("missing") << "nowhere" << false;
}

// A path that is no regular file, or a file larger than any picture file,
// gives nothing at once, and the decoder is never started on it: the fake
// one would have answered. The real one gives nothing either.
void TestDecoding::refusedBeforeStarting()
{
    QFETCH(QString, place);
    QFETCH(bool, started);
    const QString path = folder.filePath(place + "/good");

    image::useDecoderProgram(QStringLiteral(VELLORA_FAKE_DECODER));
    std::vector<int> levels = decode(path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(levels.empty(), !started);

    image::useDecoderProgram(QString());
    levels = decode(path);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(levels.empty());
}

void TestDecoding::sameAsInProcess_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mustDecode");
    for (const auto &[name, path] : written)
        QTest::newRow(qPrintable(name)) << path << true;
    // and every awkward file of the corpus, which decodes or fails alike
    const QString corpus = QStringLiteral(VELLORA_BADPICTURES);
    QDirIterator files(corpus, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    QVERIFY(paths.size() > 50);
    paths.sort();
    for (const QString &path : paths)
        QTest::newRow(qPrintable("corpus: " + QDir(corpus).relativeFilePath(path))) << path << false;
}

// The decoder's levels are the ones decoding the file here gives, bit for
// bit, and nothing where decoding it here gives nothing.
void TestDecoding::sameAsInProcess()
{
    QFETCH(QString, path);
    QFETCH(bool, mustDecode);
    const std::vector<int> here = image::greyLevels(image::loadPicture(path));
    if (mustDecode)
        QVERIFY(!here.empty());
    const std::vector<int> levels = decode(path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(firstDifference(levels, here), QString());
}

QTEST_GUILESS_MAIN(TestDecoding)
#include "tst_decoding.moc"
