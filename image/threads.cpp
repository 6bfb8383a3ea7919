#include "image/threads.h"

#include "transform/fft2d.h"

#include <QCoreApplication>

namespace image {

namespace {

void stopThreads()
{
    stopFft2dThreads();
}

} // namespace

void stopThreadsWithApplication()
{
    static const bool registered = [] {
        qAddPostRoutine(stopThreads);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace image
