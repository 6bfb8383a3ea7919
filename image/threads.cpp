#include "image/threads.h"

#include "transform/fft2d.h"

#include <QCoreApplication>

namespace image {

namespace {

void stopThreads()
{
    // waitForDone also joins the pool's threads and lets them go
    scalingThreads().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    stopFft2dThreads();
}

} // namespace

QThreadPool &scalingThreads()
{
    static QThreadPool pool;
    static const bool ready = [] {
        pool.setMaxThreadCount(2);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(ready);
    stopThreadsWithApplication();
    return pool;
}

void stopThreadsWithApplication()
{
    static const bool registered = [] {
        qAddPostRoutine(stopThreads);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace image
