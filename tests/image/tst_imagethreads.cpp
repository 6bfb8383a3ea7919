// The threads that the image model and screen run work on (the transform's
// workers, which also spread the rows of the model's loops) are stopped and
// joined while the application object is destroyed: after it, before main
// returns, the main thread is the only one left, so the program ends and the
// leak check at exit runs with one thread.
#include "image/threads.h"
#include "transform/fft2d.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest>

#include <cstdio>
#include <vector>

namespace {

int processThreads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

class TestImageThreads : public QObject
{
    Q_OBJECT

private slots:
    void everyPoolAtWork();
};

// Work on rows and on a transform, so that threads are running when the
// application goes (on a machine with more than one core).
void TestImageThreads::everyPoolAtWork()
{
    std::vector<int> rows(256, 0);
    image::forRowBlocks(256, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            rows[std::size_t(i)] = i;
    });
    QCOMPARE(rows.back(), 255);

    const int m = 8, n = 1 << m;
    std::vector<std::vector<ComplexExt>> data(n, std::vector<ComplexExt>(n, ComplexExt { 1.0L, 0.0L }));
    std::vector<ComplexExt *> grid;
    for (auto &row : data)
        grid.push_back(row.data());
    QCOMPARE(fft2d(grid.data(), n, n, 1, m), 1);

    if (QThread::idealThreadCount() > 1)
        QVERIFY(processThreads() > 1);
}

int main(int argc, char *argv[])
{
    {
        QGuiApplication app(argc, argv);
        TestImageThreads test;
        if (const int failed = QTest::qExec(&test, argc, argv))
            return failed;
    }
    const int left = processThreads();
    if (left != 1) {
        std::printf("FAIL: %d threads left after the application object\n", left);
        return 1;
    }
    std::printf("PASS: the main thread alone is left after the application object\n");
    return 0;
}

#include "tst_imagethreads.moc"
