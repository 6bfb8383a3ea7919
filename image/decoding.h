#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Pictures are decoded in a process of their own, vellora_decode, installed
// beside the programs: a file that makes a reader loop, crash or swell ends
// that process, never the lecture. The process reads one file with Qt's
// readers and hands back its 65536 grey levels over a pipe; the operating
// system bounds its memory, its processor time and its open files, it may
// write no file, and it is killed after decodeWallMs.
namespace image {

/// The wall-clock bound of one decode: a process still running then is
/// killed, and the picture counts as one that cannot be opened.
constexpr int decodeWallMs = 3000;
/// The decoder's address space: a 100-megapixel photo decoded to 32 bits
/// (381 MiB) and its scaled copy fit with Qt's libraries, the whole decode
/// stays under 1 GiB.
constexpr long long decoderAddressSpace = 1024LL << 20;
/// Whether the decoder is held to decoderAddressSpace: sanitizers reserve
/// terabytes of address space for their shadow memory, and an instrumented
/// decoder keeps every limit but that one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool decoderAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool decoderAddressSpaceLimited = false;
#else
constexpr bool decoderAddressSpaceLimited = true;
#endif
#else
constexpr bool decoderAddressSpaceLimited = true;
#endif
/// Processor seconds of the decoder, all its threads together; a reader
/// that spins is stopped even if the wall clock were not watched.
constexpr int decoderCpuSeconds = 6;

/// The grey levels of the picture file at `path` as the decoder gives them,
/// exactly greyLevels(loadPicture(path)): empty when the path is not a
/// regular file of at most maxPictureFileBytes (checked here, before any
/// process starts), when the decoder cannot be started, fails, crashes, is
/// killed, or sends anything but a whole answer.
std::vector<int> decodedLevels(const QString &path);

/// The decoder's path: vellora_decode in the program's own folder, or in
/// one of the two folders above it (the build folder, for the tests).
QString decoderProgram();

/// For the tests: decode with this program instead (an empty path: the
/// real decoder again). The program is started exactly as the decoder is.
void useDecoderProgram(const QString &program);

/// For the decoder itself: the limits above put on the calling process,
/// hard and soft, so that nothing it runs can lift them; no core file, no
/// byte written to any file, a few open files, and where the kernel has
/// Landlock no file opened for writing, created, removed or renamed.
void limitThisProcessForDecoding();

/// For the decoder itself: writes the answer for these levels (65536 of
/// them, 0 … 255) to the descriptor; false if it could not.
bool writeAnswer(int fd, const std::vector<int> &levels);

/// Readers that the program has for each kind of picture, as file-name
/// patterns ("*.heic", ...), for the file dialog's second entry.
QStringList readablePatterns();

} // namespace image
