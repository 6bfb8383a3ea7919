#include "image/decoding.h"

#include "image/grid.h"
#include "image/sources.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <linux/landlock.h>
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14) // Landlock's third version, newer than some headers
#endif
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace image {

namespace {

// An answer: these eight bytes, then one byte per grey level in the grid's
// order. Anything else, shorter or longer, is no answer.
constexpr char answerMark[8] = { 'V', 'L', 'D', 'G', 'R', 'E', 'Y', '1' };
constexpr int answerBytes = int(sizeof answerMark) + gridSize;

// Takes away, where the kernel has Landlock, every right to change the file
// system: no file opened for writing or truncated, nothing created,
// removed, renamed or linked, anywhere. Reading stays allowed. Where the
// kernel lacks it, the limit on file sizes still keeps every write empty.
bool forbidFileChanges()
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return false;
    landlock_ruleset_attr rules {};
    rules.handled_access_fs = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR
        | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR
        | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
        | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2)
        rules.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rules.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
    const int ruleset = int(syscall(SYS_landlock_create_ruleset, &rules, sizeof rules, 0));
    if (ruleset < 0)
        return false;
    const bool done
        = prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return done;
}

void limit(int resource, rlim_t value)
{
    const rlimit bound { value, value };
    setrlimit(resource, &bound);
}

// Reads the decoder's answer until it closes its end, the answer is longer
// than any answer can be, or the deadline passes; false for the last.
bool readAnswer(int fd, const QElapsedTimer &clock, QByteArray &answer)
{
    char chunk[16384];
    for (;;) {
        const qint64 left = decodeWallMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd wait { fd, POLLIN, 0 };
        const int ready = poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return false;
        if (ready < 0)
            return true; // the pipe is broken: an answer cut short
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true; // the decoder closed its end (or the pipe broke)
        answer.append(chunk, int(got));
        if (answer.size() > answerBytes)
            return true; // malformed whatever follows
    }
}

// Waits for the decoder to end, until the deadline; then kills it and
// waits for that. A decoder may close its output and go on living.
int waitFor(pid_t pid, const QElapsedTimer &clock, bool *inTime)
{
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (clock.elapsed() >= decodeWallMs)
            break;
        usleep(1000);
    }
    *inTime = false;
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

} // namespace

namespace {
QString &replacedDecoder()
{
    static QString program;
    return program;
}
} // namespace

void useDecoderProgram(const QString &program)
{
    replacedDecoder() = program;
}

QString decoderProgram()
{
    if (!replacedDecoder().isEmpty())
        return replacedDecoder();
    // Beside the program; for the tests and benchmarks, which live in
    // folders below the build folder, in the build folder. Only the
    // program's own tree is looked in, never the working folder or a path
    // from the environment.
    const QString name = QStringLiteral("vellora_decode");
    QDir folder(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 3; ++up) {
        const QString candidate = folder.filePath(name);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
        if (!folder.cdUp())
            break;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

std::vector<int> decodedLevels(const QString &path)
{
    // the cheap checks, before any process: a pipe or a device would keep
    // the decoder waiting, and a file larger than any photo is no picture
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxPictureFileBytes)
        return {};

    QByteArray program = QFile::encodeName(decoderProgram());
    QByteArray file = QFile::encodeName(info.absoluteFilePath());
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return {};

    // The decoder gets its pipe as standard output, nothing to read, the
    // program's standard error for its complaints, and no other descriptor
    // of the program (the display's socket, open files); its signals as a
    // new program's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // no shell: the path is one argument, after "--"
    char separator[] = "--";
    char *arguments[] = { program.data(), separator, file.data(), nullptr };
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        return {};
    }

    QByteArray answer;
    bool inTime = readAnswer(channel[0], clock, answer);
    close(channel[0]);
    if (!inTime)
        kill(pid, SIGKILL);
    const int status = waitFor(pid, clock, &inTime);
    if (!inTime || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() != answerBytes
        || std::memcmp(answer.constData(), answerMark, sizeof answerMark) != 0)
        return {};

    std::vector<int> levels(gridSize);
    const auto *grey = reinterpret_cast<const unsigned char *>(answer.constData()) + sizeof answerMark;
    for (int i = 0; i < gridSize; ++i)
        levels[i] = grey[i];
    return levels;
}

void limitThisProcessForDecoding()
{
    // Every thread would otherwise reserve a malloc arena of 64 MiB of
    // address space, and a reader with a thread per core (AVIF's) could
    // start none within the bound.
    mallopt(M_ARENA_MAX, 2);
    limit(RLIMIT_CORE, 0);
    // A write to any file fails; one to standard error, when that is a file,
    // fails the same way instead of ending the process.
    limit(RLIMIT_FSIZE, 0);
    signal(SIGXFSZ, SIG_IGN);
    forbidFileChanges();
    limit(RLIMIT_NOFILE, 64);
    limit(RLIMIT_CPU, decoderCpuSeconds);
    if (decoderAddressSpaceLimited)
        limit(RLIMIT_AS, rlim_t(decoderAddressSpace));
}

bool writeAnswer(int fd, const std::vector<int> &levels)
{
    if (levels.size() != std::size_t(gridSize))
        return false;
    QByteArray answer(answerMark, int(sizeof answerMark));
    answer.reserve(answerBytes);
    for (const int level : levels) {
        if (level < 0 || level > 255)
            return false;
        answer.append(char(level));
    }
    const char *at = answer.constData();
    qint64 left = answer.size();
    while (left > 0) {
        const ssize_t put = write(fd, at, std::size_t(left));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
        left -= put;
    }
    return true;
}

QStringList readablePatterns()
{
    QStringList patterns;
    for (const QByteArray &ending : readableEndings())
        patterns << QStringLiteral("*.") + QString::fromLatin1(ending);
    return patterns;
}

} // namespace image
