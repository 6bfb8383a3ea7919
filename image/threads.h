#pragma once

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <vector>

// Every thread the image model and screen run work on, in one place:
// - the rows of a per-element loop, shared out over Qt's global pool by
//   forRowBlocks below, the rows of the pictures scaled to their surfaces
//   among them (image/smoothscale.h);
// - the transform's own workers inside fft2d (transform/fft2d.h), which
//   spin between the two passes of a transform instead of sleeping: the
//   same transform shared out over Qt's pool took 1.8 times as long.
// A step's results are the same bits whichever thread computes what, and
// the GUI itself runs on one thread.
namespace image {

/// Arranges, once, that every thread the image model and screen run work on
/// (Qt's global pool that spreads the rows, the transform's workers) is
/// stopped and joined when the application object is
/// destroyed, before main returns: the program ends, and the leak check at
/// exit runs, with the GUI thread alone. Called by whatever starts such work.
void stopThreadsWithApplication();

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
