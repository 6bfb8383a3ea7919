#pragma once

#include "image/threads.h"

#include <QtConcurrent>

#include <algorithm>
#include <vector>

namespace image {

/// Runs rows(begin, end) over 0 … count − 1 in blocks of 16 rows spread
/// over the cores, and returns when all are done. Every element is computed
/// by the same arithmetic whichever thread takes its row, so the results do
/// not depend on the number of threads.
template <class Rows> void forRowBlocks(int count, const Rows &rows)
{
    constexpr int blockRows = 16;
    stopThreadsWithApplication();
    std::vector<int> starts;
    for (int begin = 0; begin < count; begin += blockRows)
        starts.push_back(begin);
    QtConcurrent::blockingMap(starts, [&](int begin) { rows(begin, std::min(begin + blockRows, count)); });
}

} // namespace image
