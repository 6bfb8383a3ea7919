#include "image/threads.h"

#include "transform/fft2d.h"

#include <QCoreApplication>

namespace image {

void stopThreadsWithApplication()
{
    static const bool registered = [] {
        qAddPostRoutine(stopFft2dThreads);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace image
