#pragma once

#include <QThreadPool>

namespace image {

/// The two threads that scale pictures beside the GUI thread. They stay for
/// the whole run, so the memory pools that keep what they freed stay two and
/// are reused: pool threads that come and go would each keep a picture of
/// projector size.
QThreadPool &scalingThreads();

/// Arranges, once, that every thread the image model and screen run work on
/// (the scaling threads, Qt's global pool that spreads the rows, the
/// transform's workers) is stopped and joined when the application object is
/// destroyed, before main returns: the program ends, and the leak check at
/// exit runs, with the GUI thread alone. Called by whatever starts such work.
void stopThreadsWithApplication();

} // namespace image
