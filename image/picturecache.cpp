#include "image/picturecache.h"

#include "image/decoding.h"

#include <QDateTime>
#include <QFileInfo>

#include <mutex>

namespace image {

namespace {

// What tells one version of a file from another without reading it.
struct FileStamp
{
    QString canonicalPath;
    qint64 size = -1;
    QDateTime modified;

    bool operator==(const FileStamp &other) const
    {
        return canonicalPath == other.canonicalPath && size == other.size && modified == other.modified;
    }
};

FileStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return { info.canonicalFilePath(), info.size(), info.lastModified() };
}

struct Kept
{
    std::mutex lock;
    FileStamp stamp;
    std::vector<int> levels;
};

Kept &kept()
{
    static Kept k;
    return k;
}

} // namespace

std::vector<int> pictureLevels(const QString &path)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    const FileStamp before = stampOf(path);
    if (!before.canonicalPath.isEmpty() && before == k.stamp)
        return k.levels;

    std::vector<int> levels = decodedLevels(path);
    // A file written while it was read may have given a mix of two versions:
    // such levels are used this once but not kept.
    const bool keep = !levels.empty() && !before.canonicalPath.isEmpty() && stampOf(path) == before;
    if (keep) {
        k.stamp = before;
        k.levels = levels;
    } else if (!before.canonicalPath.isEmpty() && before.canonicalPath == k.stamp.canonicalPath) {
        // the kept levels are of a version of this file that is gone
        k.stamp = {};
        k.levels.clear();
        k.levels.shrink_to_fit();
    }
    return levels;
}

} // namespace image
