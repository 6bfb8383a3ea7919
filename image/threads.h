#pragma once

#include "transform/fft2d.h"

#include <algorithm>

// Every thread the image model and screen run work on, in one place: the
// transform's own workers (transform/fft2d.h). They do the lines of each
// transform inside fft2d, and, through forRowBlocks below, the rows of every
// per-element loop around it, the rows of the pictures scaled to their
// surfaces among them (image/smoothscale.h). Between two jobs they spin for a
// moment instead of sleeping, so that a step's many short loops do not each
// wait for sleeping threads to wake: over Qt's global pool, which sleeps,
// a 256 × 256 transform took 1.8 times as long, and a filter step's eight
// loops paid the waking eight times.
// A step's results are the same bits whichever thread computes what, and
// the GUI itself runs on one thread.
namespace image {

/// Arranges, once, that every thread the image model and screen run work on
/// is stopped and joined when the application object is destroyed, before
/// main returns: the program ends, and the leak check at exit runs, with the
/// GUI thread alone. Called by whatever starts such work.
void stopThreadsWithApplication();

/// Runs rows(begin, end) over 0 … count − 1 in blocks of 8 rows spread
/// over the cores, and returns when all are done. Every element is computed
/// by the same arithmetic whichever thread takes its row, so the results do
/// not depend on the number of threads.
template <class Rows> void forRowBlocks(int count, const Rows &rows)
{
    constexpr int blockRows = 8;
    stopThreadsWithApplication();
    shareOut((std::max(count, 0) + blockRows - 1) / blockRows, [&](int unit) {
        const int begin = unit * blockRows;
        rows(begin, std::min(begin + blockRows, count));
    });
}

} // namespace image
