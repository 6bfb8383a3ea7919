// A stand-in for vellora_decode that image_decoding starts in its place
// (image::useDecoderProgram), started exactly as the decoder is:
// `image_fakedecoder -- PATH`. It ignores what the file holds and
// misbehaves as the file's name says:
//
//   crash        aborts
//   loop         spins for ever, under no limit but the caller's clock
//   answerloop   sends a whole answer, then spins for ever
//   closed       closes its standard output, then waits for ever
//   swell        under the decoder's limits, takes and touches 2 GiB in
//                blocks of 64 MiB; answers only if it got all of it
//   short        half an answer
//   long         an answer and a few bytes more
//   badmark      an answer behind the wrong mark
//   exit1        a whole answer, then exits with 1
//   writes       under the decoder's limits, writes 4096 bytes into
//                PATH.written; answers only if the write went through
//   descriptors  answers only if it holds nothing open but 0 (/dev/null),
//                1 (a pipe) and 2
//   good         a whole answer
//
// A whole answer always holds the same levels, level i = (7 i + i / 256)
// mod 256, which the test checks. Any other name exits with 2.

#include "image/decoding.h"
#include "image/grid.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char mark[] = "VLDGREY1";

std::vector<int> fakeLevels()
{
    std::vector<int> levels(image::gridSize);
    for (int i = 0; i < image::gridSize; ++i)
        levels[i] = (i * 7 + i / 256) % 256;
    return levels;
}

// The mark (or another) and the fake levels as bytes, `extra` bytes more or
// fewer.
std::string answerBytes(const char *withMark, int extra)
{
    std::string bytes(withMark, 8);
    for (const int level : fakeLevels())
        bytes.push_back(char(level));
    if (extra < 0)
        bytes.resize(bytes.size() + extra);
    else
        bytes.append(std::size_t(extra), 'x');
    return bytes;
}

bool put(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

int answer()
{
    return image::writeAnswer(STDOUT_FILENO, fakeLevels()) ? 0 : 3;
}

[[noreturn]] void spin()
{
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

int swell()
{
    image::limitThisProcessForDecoding();
    constexpr std::size_t block = std::size_t(64) << 20;
    for (int i = 0; i < 32; ++i) {
        void *taken = std::malloc(block);
        if (!taken)
            return 1;
        std::memset(taken, i + 1, block);
        // kept: the next block comes on top of this one
    }
    return answer();
}

int writes(const char *path)
{
    image::limitThisProcessForDecoding();
    const std::string target = std::string(path) + ".written";
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return 1;
    const bool written = put(fd, std::string(4096, 'w'));
    close(fd);
    return written ? answer() : 1;
}

std::string linkOf(const char *path)
{
    char target[4096];
    const ssize_t n = readlink(path, target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, std::size_t(n));
}

int descriptors()
{
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return 1;
    const int own = dirfd(folder);
    std::vector<int> open;
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != own)
            open.push_back(fd);
    }
    closedir(folder);
    std::sort(open.begin(), open.end());
    const bool onlyThree = open == std::vector<int> { 0, 1, 2 };
    const bool nothingToRead = linkOf("/proc/self/fd/0") == "/dev/null";
    const bool aPipe = linkOf("/proc/self/fd/1").rfind("pipe:", 0) == 0;
    if (onlyThree && nothingToRead && aPipe)
        return answer();
    for (const int fd : open)
        std::fprintf(stderr, "fake decoder: descriptor %d open: %s\n", fd,
            linkOf(("/proc/self/fd/" + std::to_string(fd)).c_str()).c_str());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 || std::strcmp(argv[1], "--") != 0)
        return 2;
    // the crash leaves no core file behind
    const rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);

    const char *slash = std::strrchr(argv[2], '/');
    const std::string name = slash ? slash + 1 : argv[2];
    if (name == "crash")
        std::abort();
    if (name == "loop")
        spin();
    if (name == "answerloop") {
        answer();
        spin();
    }
    if (name == "closed") {
        close(STDOUT_FILENO);
        for (;;)
            pause();
    }
    if (name == "swell")
        return swell();
    if (name == "short")
        return put(STDOUT_FILENO, answerBytes(mark, -32768)) ? 0 : 3;
    if (name == "long")
        return put(STDOUT_FILENO, answerBytes(mark, 5)) ? 0 : 3;
    if (name == "badmark")
        return put(STDOUT_FILENO, answerBytes("VLDGREY2", 0)) ? 0 : 3;
    if (name == "exit1") {
        answer();
        return 1;
    }
    if (name == "writes")
        return writes(argv[2]);
    if (name == "descriptors")
        return descriptors();
    if (name == "good")
        return answer();
    return 2;
}
