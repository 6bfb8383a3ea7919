#pragma once

#include <QString>

#include <vector>

namespace image {

/// The grey levels of the picture file at `path`, exactly as
/// greyLevels(loadPicture(path)) gives them (from the decoder process,
/// decodedLevels), decoded only when the file is
/// not the one read last: every generation step of the image screen asks
/// for them, and decoding a photo takes most of a second. The file counts
/// as the same while its canonical path, size and modification time are;
/// a file changed since is read again. One picture is kept at a time (its
/// 65536 levels), and a file that gives no levels is not kept: empty then,
/// and it is tried again the next time.
std::vector<int> pictureLevels(const QString &path);

} // namespace image
