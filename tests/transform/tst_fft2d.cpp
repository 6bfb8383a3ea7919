#include "transform/fft2d.h"
#include "transform/fft2d_detail.h"

#include "failingalloc.h"
#include "fftcheck.h"
#include "transcription.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace fftcheck;

namespace {

// nx rows of ny elements, each row allocated on its own, as the image screen
// holds them.
class Grid
{
public:
    Grid(int nx, int ny)
        : rows(nx, std::vector<ComplexExt>(ny, ComplexExt { 0.0L, 0.0L }))
    {
        pointAtRows();
    }
    Grid(const Grid &other)
        : rows(other.rows)
    {
        pointAtRows();
    }
    Grid &operator=(const Grid &) = delete;

    ComplexGrid get() { return pointers.data(); }
    ComplexExt &at(int i, int j) { return rows[i][j]; }
    int nx() const { return int(rows.size()); }
    int ny() const { return int(rows[0].size()); }

    bool sameBits(const Grid &other) const
    {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!fftcheck::sameBits(rows[i], other.rows[i]))
                return false;
        }
        return true;
    }

    // row by row
    std::vector<ComplexL> flattened() const
    {
        std::vector<ComplexL> result;
        for (const std::vector<ComplexExt> &row : rows) {
            for (const ComplexExt &s : row)
                result.push_back({ s.re, s.im });
        }
        return result;
    }

private:
    void pointAtRows()
    {
        for (std::vector<ComplexExt> &row : rows)
            pointers.push_back(row.data());
    }

    std::vector<std::vector<ComplexExt>> rows;
    std::vector<ComplexExt *> pointers;
};

// Parts in [−1, 1) with bits below double precision, which the transform
// rounds away on its way in.
Grid randomGrid(int nx, int ny, unsigned seed)
{
    const std::vector<ComplexL> coarse = randomSamples(std::size_t(nx) * ny, seed);
    const std::vector<ComplexL> fine = randomSamples(std::size_t(nx) * ny, seed + 1);
    Grid grid(nx, ny);
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            const std::size_t k = std::size_t(i) * ny + j;
            grid.at(i, j)
                = { coarse[k].re + std::ldexp(fine[k].re, -58), coarse[k].im + std::ldexp(fine[k].im, -58) };
        }
    }
    return grid;
}

// The n × n direct DFT, column by column, then row by row; forward divided by
// n per pass.
std::vector<ComplexL> directDft2d(const Grid &grid, int dir)
{
    const int n = grid.nx();
    const int sign = dir == 1 ? -1 : +1;
    const long double scale = dir == 1 ? 1.0L / n : 1.0L;
    std::vector<ComplexL> x = grid.flattened();
    std::vector<ComplexL> line(n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i)
            line[i] = x[i * n + j];
        line = directDft(line, sign, scale);
        for (int i = 0; i < n; ++i)
            x[i * n + j] = line[i];
    }
    for (int i = 0; i < n; ++i) {
        line.assign(x.begin() + i * n, x.begin() + (i + 1) * n);
        line = directDft(line, sign, scale);
        std::copy(line.begin(), line.end(), x.begin() + i * n);
    }
    return x;
}

// What the first pass alone leaves: every column through the transcribed line
// transform.
Grid firstPassOnly(const Grid &input, int dir, int m)
{
    Grid grid(input);
    std::vector<double> re(grid.nx()), im(grid.nx());
    for (int j = 0; j < grid.ny(); ++j) {
        for (int i = 0; i < grid.nx(); ++i) {
            re[i] = double(grid.at(i, j).re);
            im[i] = double(grid.at(i, j).im);
        }
        transcription::line(dir, m, re.data(), im.data());
        for (int i = 0; i < grid.nx(); ++i)
            grid.at(i, j) = { re[i], im[i] };
    }
    return grid;
}

} // namespace

class TestFft2d : public QObject
{
    Q_OBJECT

private slots:
    void againstReferences_data();
    void againstReferences();
    void zerosSubnormalsAndHugeValues_data();
    void zerosSubnormalsAndHugeValues();
    void lineAgainstReferences_data();
    void lineAgainstReferences();
    void knownAnswers_data();
    void knownAnswers();
    void roundTrip_data();
    void roundTrip();
    void otherDirectionsAreInverse_data();
    void otherDirectionsAreInverse();
    void oneByOne();
    void failureLeavesGridUnchanged_data();
    void failureLeavesGridUnchanged();
    void failureAfterFirstPass_data();
    void failureAfterFirstPass();
    void sameBitsOnAnyThreads_data();
    void sameBitsOnAnyThreads();
    void concurrentCalls();
    void unitsSharedOut_data();
    void unitsSharedOut();
    void stopJoinsWorkers();
    void cleanup();
};

void TestFft2d::againstReferences_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("dir");
    for (int m : { 0, 1, 2, 3, 4, 5, 6, 8 }) {
        QTest::addRow("%dx%d forward", 1 << m, 1 << m) << m << 1;
        QTest::addRow("%dx%d inverse", 1 << m, 1 << m) << m << -1;
    }
}

// Within rounding of the direct sums, and the same bits as the straightforward
// transcription.
void TestFft2d::againstReferences()
{
    QFETCH(int, m);
    QFETCH(int, dir);
    const int n = 1 << m;
    const Grid input = randomGrid(n, n, 11u + unsigned(m));

    Grid grid(input);
    QCOMPARE(fft2d(grid.get(), n, n, dir, m), 1);
    const double error = relativeError(grid.flattened(), directDft2d(input, dir));
    QVERIFY2(error < tolerance(n), qPrintable(QStringLiteral("relative error %1").arg(error)));

    Grid straight(input);
    QCOMPARE(transcription::grid2d(straight.get(), n, n, dir, m), 1);
    QVERIFY(grid.sameBits(straight));
}

void TestFft2d::zerosSubnormalsAndHugeValues_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("dir");
    QTest::addColumn<bool>("zerosOnly");
    for (int m : { 4, 8 }) {
        for (int dir : { 1, -1 }) {
            for (bool zerosOnly : { true, false }) {
                QTest::addRow("%dx%d %s, %s", 1 << m, 1 << m, dir == 1 ? "forward" : "inverse",
                    zerosOnly ? "zeros of either sign" : "mixed")
                    << m << dir << zerosOnly;
            }
        }
    }
}

// Zeros of either sign alone, whose results are zeros with signs that follow
// from every operation; or mostly zeros with subnormal, smallest normal and
// huge parts among ordinary ones, for subnormal results of the division by n
// and the widening of every kind of double. The bits are the transcription's.
void TestFft2d::zerosSubnormalsAndHugeValues()
{
    QFETCH(int, m);
    QFETCH(int, dir);
    QFETCH(bool, zerosOnly);
    const int n = 1 << m;
    const long double parts[] = { 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 4.9406564584124654e-324L, 1e-310L,
        2.2250738585072014e-308L, 1e300L, 0.75L + std::ldexp(1.0L, -60), 1.0L / 3 };
    const int count = zerosOnly ? 1 : int(sizeof parts / sizeof parts[0]);
    std::mt19937 generator(101);
    std::uniform_int_distribution<int> pick(0, 2 * count - 1);
    const auto part = [&] {
        const int k = pick(generator);
        return k < count ? parts[k] : -parts[k - count];
    };
    Grid input(n, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            input.at(i, j) = { part(), part() };
    }

    Grid grid(input), straight(input);
    QCOMPARE(fft2d(grid.get(), n, n, dir, m), 1);
    QCOMPARE(transcription::grid2d(straight.get(), n, n, dir, m), 1);
    QVERIFY(grid.sameBits(straight));
}

void TestFft2d::lineAgainstReferences_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("dir");
    for (int m : { -1, 0, 1, 2, 3, 5, 8, 12 }) {
        QTest::addRow("m=%d forward", m) << m << 1;
        QTest::addRow("m=%d inverse", m) << m << -1;
    }
}

// fftLine: forward divided by n, inverse unscaled; one point when m ≤ 0.
void TestFft2d::lineAgainstReferences()
{
    QFETCH(int, m);
    QFETCH(int, dir);
    const int n = m > 0 ? 1 << m : 1;
    const std::vector<ComplexL> input = randomSamples(n, 23u + unsigned(n));
    std::vector<double> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        re[i] = double(input[i].re);
        im[i] = double(input[i].im);
    }
    std::vector<double> straightRe = re, straightIm = im;

    QCOMPARE(fftLine(dir, m, re.data(), im.data()), 1);
    std::vector<ComplexL> result(n);
    for (int i = 0; i < n; ++i)
        result[i] = { re[i], im[i] };
    const double error
        = relativeError(result, directDft(input, dir == 1 ? -1 : +1, dir == 1 ? 1.0L / n : 1.0L));
    QVERIFY2(error < tolerance(n), qPrintable(QStringLiteral("relative error %1").arg(error)));

    transcription::line(dir, m, straightRe.data(), straightIm.data());
    for (int i = 0; i < n; ++i)
        QVERIFY(sameBits(re[i], straightRe[i]) && sameBits(im[i], straightIm[i]));
}

void TestFft2d::knownAnswers_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<bool>("impulse");
    for (int m : { 3, 8 }) {
        QTest::addRow("impulse %dx%d", 1 << m, 1 << m) << m << true;
        QTest::addRow("ones %dx%d", 1 << m, 1 << m) << m << false;
    }
}

// Forward: an impulse at (0, 0) gives 1/n² everywhere, and its inverse the
// impulse again; a grid of ones gives 1 at (0, 0) and 0 elsewhere.
void TestFft2d::knownAnswers()
{
    QFETCH(int, m);
    QFETCH(bool, impulse);
    const int n = 1 << m;
    const long double fill = impulse ? 0.0L : 1.0L;
    Grid grid(n, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            grid.at(i, j) = { fill, 0.0L };
    }
    grid.at(0, 0) = { 1.0L, 0.0L };

    QCOMPARE(fft2d(grid.get(), n, n, 1, m), 1);
    std::vector<ComplexL> expected(std::size_t(n) * n, ComplexL { impulse ? 1.0L / (n * n) : 0.0L, 0.0L });
    expected[0] = { impulse ? 1.0L / (n * n) : 1.0L, 0.0L };
    double error = relativeError(grid.flattened(), expected);
    QVERIFY2(error < tolerance(n), qPrintable(QStringLiteral("forward: relative error %1").arg(error)));

    if (impulse) {
        QCOMPARE(fft2d(grid.get(), n, n, -1, m), 1);
        std::vector<ComplexL> back(std::size_t(n) * n, ComplexL { 0.0L, 0.0L });
        back[0] = { 1.0L, 0.0L };
        error = relativeError(grid.flattened(), back);
        QVERIFY2(error < tolerance(n), qPrintable(QStringLiteral("inverse: relative error %1").arg(error)));
    }
}

void TestFft2d::roundTrip_data()
{
    QTest::addColumn<int>("m");
    QTest::newRow("16x16") << 4;
    QTest::newRow("256x256") << 8;
}

void TestFft2d::roundTrip()
{
    QFETCH(int, m);
    const int n = 1 << m;
    const Grid input = randomGrid(n, n, 31);
    Grid grid(input);
    QCOMPARE(fft2d(grid.get(), n, n, 1, m), 1);
    QCOMPARE(fft2d(grid.get(), n, n, -1, m), 1);
    const double error = relativeError(grid.flattened(), input.flattened());
    QVERIFY2(error < tolerance(n), qPrintable(QStringLiteral("relative error %1").arg(error)));
}

void TestFft2d::otherDirectionsAreInverse_data()
{
    QTest::addColumn<int>("dir");
    QTest::newRow("dir 0") << 0;
    QTest::newRow("dir 2") << 2;
    QTest::newRow("dir -7") << -7;
}

// Only 1 selects the forward transform; every other value gives the inverse
// (positive exponent, unscaled).
void TestFft2d::otherDirectionsAreInverse()
{
    QFETCH(int, dir);
    const int m = 4, n = 1 << m;
    const Grid input = randomGrid(n, n, 41);
    Grid grid(input), inverse(input);
    QCOMPARE(fft2d(grid.get(), n, n, dir, m), 1);
    QCOMPARE(fft2d(inverse.get(), n, n, -1, m), 1);
    QVERIFY(grid.sameBits(inverse));
}

void TestFft2d::oneByOne()
{
    for (int dir : { 1, -1 }) {
        Grid grid(1, 1);
        grid.at(0, 0) = { 0.625L, -3.0L };
        QCOMPARE(fft2d(grid.get(), 1, 1, dir, 0), 1);
        QVERIFY(sameBits(grid.at(0, 0).re, 0.625L) && sameBits(grid.at(0, 0).im, -3.0L));
    }
}

void TestFft2d::failureLeavesGridUnchanged_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("failAt"); // the failing scratch request, 0 for none
    QTest::newRow("first pass, real parts") << 16 << 4 << 1;
    QTest::newRow("first pass, imaginary parts") << 16 << 4 << 2;
    QTest::newRow("lines shorter than 2^m") << 16 << 5 << 0;
    QTest::newRow("256x256 on all threads, first pass") << 256 << 8 << 2;
}

// Result 0, no exception, the grid untouched.
void TestFft2d::failureLeavesGridUnchanged()
{
    QFETCH(int, n);
    QFETCH(int, m);
    QFETCH(int, failAt);
    const Grid input = randomGrid(n, n, 61);
    Grid grid(input);
    {
        const FailingAllocation failing(failAt);
        QCOMPARE(fft2d(grid.get(), n, n, 1, m), 0);
        QCOMPARE(failing.failed(), failAt > 0);
    }
    QVERIFY(grid.sameBits(input));
}

void TestFft2d::failureAfterFirstPass_data()
{
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::addColumn<int>("failAt");
    QTest::newRow("second pass, real parts") << 16 << 16 << 3;
    QTest::newRow("second pass, imaginary parts") << 16 << 16 << 4;
    QTest::newRow("256 rows of 128") << 256 << 128 << 0;
    QTest::newRow("256x256 on all threads, second pass") << 256 << 256 << 3;
}

// Result 0, and the grid transformed along the first index only.
void TestFft2d::failureAfterFirstPass()
{
    QFETCH(int, nx);
    QFETCH(int, ny);
    QFETCH(int, failAt);
    const int m = int(std::log2(nx));
    const Grid input = randomGrid(nx, ny, 71);
    Grid grid(input);
    {
        const FailingAllocation failing(failAt);
        QCOMPARE(fft2d(grid.get(), nx, ny, 1, m), 0);
        QCOMPARE(failing.failed(), failAt > 0);
    }
    QVERIFY(grid.sameBits(firstPassOnly(input, 1, m)));
}

void TestFft2d::sameBitsOnAnyThreads_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("dir");
    // the threads fft2d may use: at most the machine's
    std::vector<int> counts { 1 };
    const int machine = std::max(1, int(std::thread::hardware_concurrency()));
    if (machine >= 2)
        counts.push_back(2);
    if (machine > 2)
        counts.push_back(machine);
    // 100 lines: blocks and lines left over, and samples from 64 on only
    // rounded
    const int sizes[][2] = { { 64, 6 }, { 100, 6 }, { 256, 8 } };
    for (int threads : counts) {
        for (const auto &size : sizes) {
            for (int dir : { 1, -1 }) {
                QTest::addRow("%d threads, %dx%d, m=%d, %s", threads, size[0], size[0], size[1],
                    dir == 1 ? "forward" : "inverse")
                    << threads << size[0] << size[1] << dir;
            }
        }
    }
}

// However many threads share the lines, the bits are those of the
// transcription, which runs on one.
void TestFft2d::sameBitsOnAnyThreads()
{
    QFETCH(int, threads);
    QFETCH(int, n);
    QFETCH(int, m);
    QFETCH(int, dir);
    setFft2dThreads(threads);
    // the transform below shares its blocks of 8 lines among this many
    QCOMPARE(fft2dThreads(n), std::min(threads, n / 8));

    const Grid input = randomGrid(n, n, 81u + unsigned(n));
    Grid grid(input), straight(input);
    QCOMPARE(fft2d(grid.get(), n, n, dir, m), 1);
    QCOMPARE(transcription::grid2d(straight.get(), n, n, dir, m), 1);
    QVERIFY(grid.sameBits(straight));
}

// Transforms called from several threads at once: a call that finds the
// workers busy with another works alone, and every result has the bits of the
// transcription.
void TestFft2d::concurrentCalls()
{
    const int m = 8, n = 1 << m;
    const int callers = 3;
    std::vector<Grid> grids, expected;
    grids.reserve(callers);
    expected.reserve(callers);
    for (int k = 0; k < callers; ++k) {
        grids.push_back(randomGrid(n, n, 91u + unsigned(k)));
        expected.push_back(grids.back());
        QCOMPARE(transcription::grid2d(expected.back().get(), n, n, 1, m), 1);
    }
    std::vector<int> results(callers, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < callers; ++k)
        threads.emplace_back([&, k] { results[k] = fft2d(grids[k].get(), n, n, 1, m); });
    for (std::thread &thread : threads)
        thread.join();
    for (int k = 0; k < callers; ++k) {
        QCOMPARE(results[k], 1);
        QVERIFY(grids[k].sameBits(expected[k]));
    }
}

void TestFft2d::unitsSharedOut_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("units");
    // clang-format off
    QTest::newRow("one thread")          << 1 << 40;
    QTest::newRow("two threads")         << 2 << 40;
    QTest::newRow("every thread")        << 0 << 40;
    QTest::newRow("fewer units")         << 0 << 3;
    QTest::newRow("no unit")             << 0 << 0;
    // clang-format on
}

// Every unit is done exactly once, also while transforms on other threads
// want the same workers (then one of the callers does its units alone).
void TestFft2d::unitsSharedOut()
{
    QFETCH(int, threads);
    QFETCH(int, units);
    setFft2dThreads(threads);
    const int m = 8, n = 1 << m;
    Grid grid = randomGrid(n, n, 93u);
    Grid expected(grid);
    QCOMPARE(transcription::grid2d(expected.get(), n, n, 1, m), 1);
    int transformed = 0;
    std::thread beside([&] { transformed = fft2d(grid.get(), n, n, 1, m); });
    for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> done(std::size_t(units) + 1);
        shareOut(units, [&](int unit) { done[std::size_t(unit)].fetch_add(1, std::memory_order_relaxed); });
        for (int unit = 0; unit < units; ++unit)
            QCOMPARE(done[std::size_t(unit)].load(), 1);
        QCOMPARE(done[std::size_t(units)].load(), 0);
    }
    beside.join();
    QCOMPARE(transformed, 1);
    QVERIFY(grid.sameBits(expected));
}

namespace {

// The threads of this process, from the kernel's list of its tasks.
int processThreads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

// Stopping leaves the calling thread alone, and the next transform hires
// workers again and gives the same bits.
void TestFft2d::stopJoinsWorkers()
{
    if (std::thread::hardware_concurrency() < 2)
        QSKIP("one core: the transform never starts workers");
    const int m = 8, n = 1 << m;
    stopFft2dThreads(); // the workers that earlier tests hired
    const int alone = processThreads();
    const Grid input = randomGrid(n, n, 97u);
    Grid first(input), second(input);
    QCOMPARE(fft2d(first.get(), n, n, 1, m), 1);
    QVERIFY(processThreads() > alone);

    stopFft2dThreads();
    QCOMPARE(processThreads(), alone);
    stopFft2dThreads(); // nothing left to stop

    QCOMPARE(fft2d(second.get(), n, n, 1, m), 1);
    QVERIFY(processThreads() > alone);
    QVERIFY(second.sameBits(first));
    stopFft2dThreads();
    QCOMPARE(processThreads(), alone);
}

void TestFft2d::cleanup()
{
    setFft2dThreads(0);
}

QTEST_APPLESS_MAIN(TestFft2d)
#include "tst_fft2d.moc"
