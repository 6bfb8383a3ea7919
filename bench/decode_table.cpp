// What it costs to open a photo of each kind that the image screen reads:
// writes a photo-like file of each kind (bench/photolike.h) with Qt's
// writers into a temporary folder (the GIF, which Qt cannot write, with
// ImageMagick's convert when it is installed), then for each file
//   decoder     vellora_decode -- FILE started on its own, its output thrown
//               away: wall time from the start to its exit, and its peak
//               resident memory (wait4's ru_maxrss). It is started from a
//               small copy of this program (--launch=FILE): a process keeps
//               the peak of the memory it left at exec in ru_maxrss, so a
//               decoder started from this one would count its pictures too.
//   program     image::decodedLevels(FILE) called from this process, as the
//               screen calls it: wall time, and how far this process's
//               resident memory rose above what it held before (VmHWM after
//               the call, reset before it through clear_refs, less VmRSS)
//   in process  greyLevels(loadPicture(FILE)) in a fresh copy of this
//               program (--in-process=FILE), the same two figures, for
//               comparison: what the program would carry without the
//               decoder process
// Times are medians of --runs=N (5) runs, the kinds taking turns in each
// round; memory growth is the largest of the runs (the first, as a rule,
// before the allocator holds pages of that size). A kind whose file cannot
// be written is left out with a note.
//
// Run from the build folder:
//   ./bench/vellora_decode_table [--runs=N] [--keep=FOLDER]
// (--keep writes the files into FOLDER and leaves them there.)

#include "bench/photolike.h"
#include "bench/screendriver.h"
#include "image/decoding.h"
#include "image/sources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using screendriver::median;

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
// (Read with stdio: the file's size is 0, so QFile finds it at its end.)
long statusKb(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const std::size_t length = std::strlen(field);
    char line[256];
    long kb = -1;
    while (kb < 0 && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            kb = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(status);
    return kb;
}

// Resets this process's peak resident memory to what it holds now.
bool resetPeak()
{
    const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = write(fd, "5", 1) == 1;
    close(fd);
    return done;
}

struct Kind
{
    const char *name = ""; // the table's row
    const char *format = ""; // Qt's writer, or "gif" through ImageMagick
    const char *ending = "";
    int width = 0, height = 0;
    bool grey16 = false;
    int quality = -1; // -1: the writer's own
    QString path;
    QString note; // why it is left out, or how it was made
    // the figures of every run
    std::vector<double> decoderMs, decoderKb, programMs, programKb, inProcessMs, inProcessKb;
    int failures = 0;
};

Kind kind(
    const char *name, const char *format, const char *ending, int width, int height, bool grey16, int quality)
{
    Kind k;
    k.name = name;
    k.format = format;
    k.ending = ending;
    k.width = width;
    k.height = height;
    k.grey16 = grey16;
    k.quality = quality;
    return k;
}

// ImageMagick's own convert (not a script standing in for it), or empty.
QString imageMagick()
{
    for (const char *name : { "convert-im6.q16", "convert-im6", "magick" }) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool makeFile(Kind &k, const QString &folder, const QImage &colour, const QString &pngForGif)
{
    k.path = QDir(folder).filePath(QStringLiteral("photo.") + QString::fromLatin1(k.ending));
    if (std::strcmp(k.format, "gif") == 0) {
        const QString convert = imageMagick();
        if (convert.isEmpty() || pngForGif.isEmpty()) {
            k.note = QStringLiteral("Qt has no GIF writer and ImageMagick is not installed");
            return false;
        }
        QProcess run;
        run.start(convert, { pngForGif, QStringLiteral("-colors"), QStringLiteral("256"), k.path });
        if (!run.waitForFinished(600000) || run.exitCode() != 0) {
            k.note = QStringLiteral("ImageMagick could not write it");
            return false;
        }
        k.note = QStringLiteral("ImageMagick, 256 colours, dithered");
        return true;
    }
    if (!QImageWriter::supportedImageFormats().contains(k.format)) {
        k.note = QStringLiteral("no Qt writer for ") + QString::fromLatin1(k.format);
        return false;
    }
    QImageWriter writer(k.path, k.format);
    if (k.quality >= 0)
        writer.setQuality(k.quality);
    if (std::strcmp(k.format, "jpeg") == 0)
        writer.setProgressiveScanWrite(true);
    const QImage picture = k.grey16                 ? photolike::grey16Picture(k.width, k.height)
        : colour.size() == QSize(k.width, k.height) ? colour
                                                    : photolike::colourPicture(k.width, k.height);
    if (!writer.write(picture)) {
        k.note = QStringLiteral("the writer failed: ") + writer.errorString();
        return false;
    }
    return true;
}

// One start of the decoder `program` on `file` until its exit: wall ms,
// peak kB; false when it did not exit with 0.
bool runDecoder(QByteArray program, QByteArray file, double &ms, double &kb)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char separator[] = "--";
    char *arguments[] = { program.data(), separator, file.data(), nullptr };
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    ms = msSince(start);
    kb = double(usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One call of `decode` from this process: wall ms, growth of the peak
// resident memory over what was resident before, kB.
template <class Decode> std::vector<int> measured(Decode decode, double &ms, double &kb)
{
    const bool reset = resetPeak();
    const long before = statusKb("VmRSS");
    const Clock::time_point start = Clock::now();
    std::vector<int> levels = decode();
    ms = msSince(start);
    kb = reset && before >= 0 ? double(statusKb("VmHWM") - before) : -1.0;
    return levels;
}

void printTable(const std::vector<Kind> &kinds)
{
    std::printf(
        "\n| picture | file | decoder: wall | decoder: peak memory | program: decodedLevels | program: "
        "memory growth | in process: wall | in process: memory growth |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Kind &k : kinds) {
        if (!k.note.isEmpty() && k.decoderMs.empty()) {
            std::printf("| %s, %d × %d | not made: %s | | | | | | |\n", k.name, k.width, k.height,
                qPrintable(k.note));
            continue;
        }
        std::printf(
            "| %s, %d × %d | %.1f MB | %.0f ms | %.0f MiB | %.0f ms | %.0f KiB | %.0f ms | %.0f MiB |",
            k.name, k.width, k.height, QFileInfo(k.path).size() / 1e6, median(k.decoderMs),
            median(k.decoderKb) / 1024.0, median(k.programMs), largest(k.programKb), median(k.inProcessMs),
            largest(k.inProcessKb) / 1024.0);
        if (k.failures)
            std::printf(" FAILED %d of %zu", k.failures, 3 * k.decoderMs.size());
        std::printf("\n");
    }
}

} // namespace

// The same through a small copy of this program started for it.
bool launchDecoder(const QString &path, double &ms, double &kb)
{
    QProcess copy;
    copy.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--launch=") + path, QStringLiteral("--decoder=") + image::decoderProgram() });
    if (!copy.waitForFinished(60000) || copy.exitCode() != 0)
        return false;
    const QList<QByteArray> fields = copy.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return false;
    ms = fields[1].toDouble();
    kb = fields[2].toDouble();
    return fields[0] == "ok";
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strncmp(argv[1], "--launch=", 9) == 0
        && std::strncmp(argv[2], "--decoder=", 10) == 0) {
        // a copy started by the table, before Qt takes any memory: "ok|failed
        // MS KB OWN-KB", OWN-KB this copy's own peak, below which KB tells
        // nothing
        double ms = 0.0, kb = 0.0;
        const bool ok = runDecoder(argv[2] + 10, argv[1] + 9, ms, kb);
        std::printf("%s %.3f %.0f %ld\n", ok ? "ok" : "failed", ms, kb, statusKb("VmHWM"));
        return 0;
    }
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString keep, inProcess;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--runs=")))
            runs = std::max(1, arg.mid(7).toInt());
        else if (arg.startsWith(QLatin1String("--keep=")))
            keep = arg.mid(7);
        else if (arg.startsWith(QLatin1String("--in-process=")))
            inProcess = arg.mid(13);
        else {
            std::fprintf(stderr, "usage: %s [--runs=N] [--keep=FOLDER]\n", argv[0]);
            return 1;
        }
    }
    if (!inProcess.isEmpty()) {
        // a copy started by the table: "ok|failed MS KB" for each run
        for (int round = 0; round < runs; ++round) {
            double ms = 0.0, kb = 0.0;
            const bool ok
                = !measured([&] { return image::greyLevels(image::loadPicture(inProcess)); }, ms, kb).empty();
            std::printf("%s %.3f %.0f\n", ok ? "ok" : "failed", ms, kb);
        }
        return 0;
    }
    QTemporaryDir temporary;
    const QString folder = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(folder);

    // 24 megapixels where a camera or phone saves that many; the 16-bit
    // grey TIFF at a lab camera's 4096 x 4096
    std::vector<Kind> kinds;
    kinds.push_back(kind("JPEG, progressive, quality 92", "jpeg", "jpg", 6000, 4000, false, 92));
    kinds.push_back(kind("PNG", "png", "png", 6000, 4000, false, -1));
    kinds.push_back(kind("GIF", "gif", "gif", 6000, 4000, false, -1));
    kinds.push_back(kind("BMP, 24 bits", "bmp", "bmp", 6000, 4000, false, -1));
    kinds.push_back(kind("TIFF, 8-bit colour", "tiff", "tif", 6000, 4000, false, -1));
    kinds.push_back(kind("TIFF, 16-bit grey", "tiff", "grey16.tif", 4096, 4096, true, -1));
    kinds.push_back(kind("WebP, quality 85", "webp", "webp", 6000, 4000, false, 85));
    kinds.push_back(kind("HEIC, quality 50", "heic", "heic", 6000, 4000, false, 50));
    kinds.push_back(kind("AVIF, quality 50", "avif", "avif", 6000, 4000, false, 50));
    kinds.push_back(kind("JPEG XL, quality 80", "jxl", "jxl", 6000, 4000, false, 80));
    kinds.push_back(kind("TGA", "tga", "tga", 6000, 4000, false, -1));
    kinds.push_back(kind("PSD", "psd", "psd", 6000, 4000, false, -1));
    kinds.push_back(kind("OpenEXR", "exr", "exr", 6000, 4000, false, -1));

    std::printf("Decoding cost by kind of picture, Qt %s, decoder %s, %d runs each\n", qVersion(),
        qPrintable(image::decoderProgram()), runs);
    const Clock::time_point making = Clock::now();
    const QImage colour = photolike::colourPicture(6000, 4000);
    QString png;
    std::vector<Kind *> made;
    for (Kind &k : kinds) {
        const Clock::time_point start = Clock::now();
        if (makeFile(k, folder, colour, png)) {
            made.push_back(&k);
            if (std::strcmp(k.format, "png") == 0)
                png = k.path;
            std::printf("  made %-32s %8.1f MB in %6.1f s%s%s\n", k.name, QFileInfo(k.path).size() / 1e6,
                msSince(start) / 1000.0, k.note.isEmpty() ? "" : ", ", qPrintable(k.note));
        } else {
            std::printf("  left out %-28s %s\n", k.name, qPrintable(k.note));
        }
        std::fflush(stdout);
    }
    std::printf("  all made in %.1f s\n", msSince(making) / 1000.0);

    // once each before the runs, to tell a file that gives no levels
    for (Kind *k : made) {
        const std::vector<int> levels = image::decodedLevels(k->path);
        if (levels.empty())
            std::printf("  NOTE: decodedLevels gives nothing for the %s\n", k->name);
    }
    for (int round = 0; round < runs; ++round)
        for (Kind *k : made) {
            double ms = 0.0, kb = 0.0;
            if (!launchDecoder(k->path, ms, kb))
                ++k->failures;
            k->decoderMs.push_back(ms);
            k->decoderKb.push_back(kb);
            if (measured([k] { return image::decodedLevels(k->path); }, ms, kb).empty())
                ++k->failures;
            k->programMs.push_back(ms);
            k->programKb.push_back(kb);
        }
    // in a fresh process for each kind, so that no reader or heap of
    // another kind is resident before
    for (Kind *k : made) {
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--runs=%1").arg(runs), QStringLiteral("--in-process=") + k->path });
        if (!copy.waitForFinished(600000) || copy.exitCode() != 0)
            ++k->failures;
        for (const QByteArray &line : copy.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 3)
                continue;
            if (fields[0] != "ok")
                ++k->failures;
            k->inProcessMs.push_back(fields[1].toDouble());
            k->inProcessKb.push_back(fields[2].toDouble());
        }
    }

    printTable(kinds);
    std::printf(
        "\n(decoder: vellora_decode -- FILE alone, from its start to its exit, and its peak resident\n"
        " memory; program: image::decodedLevels from this process, and the rise of this process's\n"
        " peak resident memory over what it held before the call; in process:\n"
        " greyLevels(loadPicture) in a fresh process, the same figures. Times: medians of %d runs;\n"
        " growth: the largest of them.)\n",
        runs);
    return 0;
}
