#include "transform/fft2d.h"
#include "transform/fft2d_detail.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Lines that the grid passes transform side by side. Sample i of line b sits at
// [i·lines + b], so one butterfly position and one twiddle serve every line of
// a block: a column block is read a few cache lines per row instead of one
// element per row, and the extended-precision butterflies of different lines
// overlap in the pipeline. Each line's arithmetic is that of fftLine.
constexpr int blockLines = 8;

// Passes over fewer or shorter lines than this stay on the calling thread:
// they take about as long as waking the workers.
constexpr int minThreadedLines = 64;

std::size_t lineLength(int m)
{
    return m > 0 ? std::size_t(1) << m : 1;
}

// rev(i + 1) from r = rev(i), the bit-reversed indices of n points (Gold–Rader);
// i + 1 < n.
std::size_t nextReversed(std::size_t r, std::size_t n)
{
    std::size_t k = n / 2;
    while (k <= r) {
        r -= k;
        k /= 2;
    }
    return r + k;
}

// Sample i and sample rev(i) trade places, for the n = 2^m points of each line.
template <int lines> void reorder(std::size_t n, double *re, double *im)
{
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (i < j) {
            for (int b = 0; b < lines; ++b) {
                std::swap(re[i * lines + b], re[j * lines + b]);
                std::swap(im[i * lines + b], im[j * lines + b]);
            }
        }
        j = nextReversed(j, n);
    }
}

// The butterflies of one twiddle (u1, u2), at positions p, p + l2, ... < n.
// With unit set the twiddle is (1, 0), and 1·x is x itself, bit for bit; the
// products with 0 stay, for the signs of zeros.
template <int lines, bool unit>
void span(std::size_t p, std::size_t n, std::size_t l1, std::size_t l2, long double u1, long double u2,
    double *re, double *im)
{
    for (std::size_t i = p; i < n; i += l2) {
        double *re0 = re + i * lines;
        double *im0 = im + i * lines;
        double *re1 = re + (i + l1) * lines;
        double *im1 = im + (i + l1) * lines;
        for (int b = 0; b < lines; ++b) {
            const double xr = re1[b];
            const double xi = im1[b];
            const long double t1 = unit ? xr - 0.0L * xi : u1 * xr - u2 * xi;
            const long double t2 = unit ? xi + 0.0L * xr : u1 * xi + u2 * xr;
            const double ar = re0[b];
            const double ai = im0[b];
            re1[b] = double(ar - t1);
            im1[b] = double(ai - t2);
            re0[b] = double(ar + t1);
            im0[b] = double(ai + t2);
        }
    }
}

// All stages, on points already in bit-reversed order, unscaled.
template <int lines> void butterflies(int dir, int m, double *re, double *im)
{
    const std::size_t n = lineLength(m);

    // stage with half-span l1: (c1, c2) = (cos(π/l1), ∓sin(π/l1)), − for dir 1,
    // from the half-angle recurrence; the twiddle (u1, u2) turns by (c1, c2)
    // from one butterfly position to the next
    long double c1 = -1.0L;
    long double c2 = 0.0L;
    std::size_t l2 = 1;
    for (int stage = 0; stage < m; ++stage) {
        const std::size_t l1 = l2;
        l2 = 2 * l1;
        long double u1 = 1.0L;
        long double u2 = 0.0L;
        for (std::size_t p = 0; p < l1; ++p) {
            if (p == 0)
                span<lines, true>(p, n, l1, l2, u1, u2, re, im);
            else
                span<lines, false>(p, n, l1, l2, u1, u2, re, im);
            const long double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        c2 = std::sqrt((1.0L - c1) / 2.0L);
        if (dir == 1)
            c2 = -c2;
        c1 = std::sqrt((1.0L + c1) / 2.0L);
    }
}

// The forward transform divides by n = 2^m. 1/n is exact, so the product of a
// double and 1/n needs no more than one rounding to double: a multiplication
// in double gives the bits of the quotient in extended precision rounded to
// double. The samples of a line that it divides: its first n in the forward
// transform, none in the inverse.
std::size_t scaledSamples(int dir, std::size_t n, std::size_t length)
{
    return dir == 1 ? std::min(n, length) : 0;
}

// The x87 extended format in 16 bytes, little-endian: 64-bit significand with
// its leading bit, then sign and 15-bit exponent, then padding.
constexpr bool x87Extended = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && sizeof(long double) == 16;

// to = x, exactly. A normal double's bits become the extended format's by
// integer operations (leading bit made explicit, exponent bias 16383 for
// 1023), which is quicker than the x87 store; zeros, subnormals, infinities
// and NaNs take the conversion itself.
inline void widen(long double &to, double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint64_t exponent = (bits >> 52) & 0x7ff;
    if (x87Extended && exponent - 1 < 0x7fe) {
        const std::uint64_t significand = bits << 11 | std::uint64_t(1) << 63;
        const std::uint64_t top = (bits >> 63) << 15 | (exponent + (16383 - 1023)); // padding 0
        unsigned char *bytes = reinterpret_cast<unsigned char *>(&to);
        std::memcpy(bytes, &significand, sizeof significand);
        std::memcpy(bytes + sizeof significand, &top, sizeof(long double) - sizeof significand);
    } else {
        to = x;
    }
}

// Columns j0 .. j0 + lines − 1, each of the nx rows: rounded to double on the
// way in, each line's first n = 2^m samples straight to their bit-reversed
// places; divided by n (forward) and widened exactly on the way out. Samples
// from n on are only rounded.
template <int lines>
void transformColumns(ComplexGrid grid, int nx, int j0, int dir, int m, double *re, double *im)
{
    const std::size_t n = lineLength(m);
    const std::size_t length = std::size_t(nx);
    std::size_t r = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t to = (i < n ? r : i) * lines;
        const ComplexExt *row = grid[i] + j0;
        // the rows are separate allocations, which the hardware does not
        // fetch ahead; this block of the row 8 further on, to be written too
        if (i + 8 < length) {
            const char *ahead = reinterpret_cast<const char *>(grid[i + 8] + j0);
            for (std::size_t k = 0; k <= lines * sizeof(ComplexExt); k += 64)
                __builtin_prefetch(ahead + k, 1);
        }
        for (int b = 0; b < lines; ++b) {
            re[to + b] = double(row[b].re);
            im[to + b] = double(row[b].im);
        }
        if (i + 1 < n)
            r = nextReversed(r, n);
    }

    butterflies<lines>(dir, m, re, im);

    const double scale = 1.0 / double(n);
    const std::size_t scaled = scaledSamples(dir, n, length);
    for (std::size_t i = 0; i < length; ++i) {
        ComplexExt *row = grid[i] + j0;
        const double *reFrom = re + i * lines;
        const double *imFrom = im + i * lines;
        if (i < scaled) {
            for (int b = 0; b < lines; ++b) {
                const double x = reFrom[b] * scale;
                const double y = imFrom[b] * scale;
                widen(row[b].re, x);
                widen(row[b].im, y);
            }
        } else {
            for (int b = 0; b < lines; ++b) {
                widen(row[b].re, reFrom[b]);
                widen(row[b].im, imFrom[b]);
            }
        }
    }
}

// Rows i0 .. i0 + lines − 1, elements 0 .. ny − 1 of each, in the same way.
template <int lines>
void transformRows(ComplexGrid grid, int ny, int i0, int dir, int m, double *re, double *im)
{
    const std::size_t n = lineLength(m);
    const std::size_t length = std::size_t(ny);
    for (int b = 0; b < lines; ++b) {
        const ComplexExt *row = grid[i0 + b];
        std::size_t r = 0;
        for (std::size_t j = 0; j < length; ++j) {
            const std::size_t to = (j < n ? r : j) * lines + b;
            re[to] = double(row[j].re);
            im[to] = double(row[j].im);
            if (j + 1 < n)
                r = nextReversed(r, n);
        }
    }

    butterflies<lines>(dir, m, re, im);

    const double scale = 1.0 / double(n);
    const std::size_t scaled = scaledSamples(dir, n, length);
    for (int b = 0; b < lines; ++b) {
        ComplexExt *row = grid[i0 + b];
        std::size_t j = 0;
        for (; j < scaled; ++j) {
            const double x = re[j * lines + b] * scale;
            const double y = im[j * lines + b] * scale;
            widen(row[j].re, x);
            widen(row[j].im, y);
        }
        for (; j < length; ++j) {
            widen(row[j].re, re[j * lines + b]);
            widen(row[j].im, im[j * lines + b]);
        }
    }
}

// Two scratch arrays of doubles; a request that fails yields null pointers,
// never an exception.
class Scratch
{
public:
    explicit Scratch(std::size_t count)
        : re(new (std::nothrow) double[count])
        , im(new (std::nothrow) double[count])
    {
    }
    ~Scratch()
    {
        delete[] re;
        delete[] im;
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    bool valid() const { return re && im; }

    double *const re;
    double *const im;
};

// ---------------------------------------------------------------------------
// Worker threads, started when a transform first needs them and kept until
// stopFft2dThreads() or the end of the program. One transform at a time hands
// them work; a call that finds them busy (another thread's transform) does its
// work alone.
//
// The calling thread works in the scratch its transform requested; each worker
// in scratch of its own, kept from one transform to the next, so that a
// transform's memory requests are those of a transform on one thread, and
// pages freed by one call need not be faulted in again by the next. A worker
// that cannot get its scratch sits the job out: the others do its share.
//
// The pool is our own, not Qt's global one that spreads the image screen's
// other loops, because its threads spin between the two passes of a
// transform instead of sleeping: shared out over Qt's pool, a 256 × 256
// transform took 1.8 times as long. tests/tsan.sh runs the transform tests
// under ThreadSanitizer.

// Units 0 .. units − 1 to share out; call(context, unit, re, im) does one with
// two scratch arrays of `scratch` doubles. A worker that comes late finds
// nothing left and goes: the job is over when every unit is done and no
// worker is still looking at it.
struct Job
{
    void (*call)(const void *context, int unit, double *re, double *im);
    const void *context;
    int units;
    std::size_t scratch;
    int participants = 1;
    std::atomic<int> next { 0 };
    std::atomic<int> completed { 0 };
    std::atomic<int> workers { 0 }; // workers that took up the job and still hold it

    bool over() const
    {
        return completed.load(std::memory_order_acquire) == units
            && workers.load(std::memory_order_acquire) == 0;
    }
};

// Each thread takes the next unit left until none is.
void drain(Job &job, double *re, double *im)
{
    for (;;) {
        const int unit = job.next.fetch_add(1, std::memory_order_relaxed);
        if (unit >= job.units)
            return;
        job.call(job.context, unit, re, im);
        job.completed.fetch_add(1, std::memory_order_release);
    }
}

// A worker's scratch: grown as jobs need, released after a job when larger
// than keptScratch doubles per array (lines of more than 4096 samples).
class WorkerScratch
{
public:
    static constexpr std::size_t keptScratch = std::size_t(4096) * blockLines;

    // false when the memory cannot be had
    bool reserve(std::size_t count)
    {
        try {
            if (re.size() < count) {
                release();
                re.resize(count);
                im.resize(count);
            }
            return true;
        } catch (...) {
            release();
            return false;
        }
    }

    void trim()
    {
        if (re.size() > keptScratch)
            release();
    }

    double *reData() { return re.data(); }
    double *imData() { return im.data(); }

private:
    void release()
    {
        std::vector<double>().swap(re);
        std::vector<double>().swap(im);
    }

    std::vector<double> re;
    std::vector<double> im;
};

// Waits for done() without sleeping, at most `spinTime`: a worker between the
// two passes of a transform, or the calling thread for the last block of a
// pass, is soon needed again, and waking a sleeping thread takes tens of
// microseconds. Yields meanwhile, to any other thread that wants the core.
constexpr std::chrono::microseconds spinTime(50);

template <class Done> bool spinUntil(const Done &done)
{
    const auto until = std::chrono::steady_clock::now() + spinTime;
    for (int k = 1;; ++k) {
        if (done())
            return true;
        if (k % 16 == 0 && std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
}

class Workers
{
public:
    Workers() = default;
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    ~Workers() { stop(); }

    // Joins every worker; hire() starts new ones for the next job.
    void stop()
    {
        const std::lock_guard<std::mutex> turn(turnMutex);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread &thread : threads)
            thread.join();
        threads.clear();
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = false;
    }

    // work(unit, re, im) for every unit in 0 .. units − 1, on at most `most`
    // threads with the calling one, which works in re, im; every thread's
    // scratch holds `scratch` doubles per array. Returns when all are done.
    template <class Work>
    void run(int most, int units, std::size_t scratch, double *re, double *im, const Work &work)
    {
        Job job;
        job.call = [](const void *context, int unit, double *re, double *im) {
            (*static_cast<const Work *>(context))(unit, re, im);
        };
        job.context = &work;
        job.units = units;
        job.scratch = scratch;
        execute(std::min(most, units), job, re, im);
    }

private:
    void execute(int most, Job &job, double *re, double *im)
    {
        std::unique_lock<std::mutex> turn(turnMutex, std::try_to_lock);
        const int helpers = turn.owns_lock() && most > 1 ? hire(most - 1) : 0;
        if (helpers == 0) {
            drain(job, re, im);
            return;
        }

        bool anyAsleep;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            job.participants = helpers + 1;
            current = &job;
            ++generation;
            published.store(generation, std::memory_order_release);
            anyAsleep = sleepers > 0;
        }
        if (anyAsleep)
            wake.notify_all();

        drain(job, re, im);

        // workers take up the job with the mutex held: once it is over with
        // the mutex held, none can
        const auto over = [&job] { return job.over(); };
        spinUntil(over);
        std::unique_lock<std::mutex> lock(mutex);
        if (!over()) {
            callerAsleep = true;
            finished.wait(lock, over);
            callerAsleep = false;
        }
        current = nullptr;
    }

    // At least count workers if the system lets them start; how many there
    // are, at most count. Only with turnMutex held.
    int hire(int count)
    {
        try {
            threads.reserve(std::size_t(count));
            while (int(threads.size()) < count) {
                const int slot = int(threads.size()) + 1;
                threads.emplace_back(&Workers::serve, this, slot, generation);
            }
        } catch (...) {
            // no more threads to be had: the ones there are share the work
        }
        return std::min(count, int(threads.size()));
    }

    // A worker's life: each new job whose participants include its slot
    // (slot k + 1 for threads[k], 0 being the calling thread's). A job is
    // new when its generation differs from the last one the worker saw.
    void serve(int slot, unsigned long seen)
    {
        WorkerScratch scratch;
        for (;;) {
            spinUntil([&] { return published.load(std::memory_order_acquire) != seen; });
            std::unique_lock<std::mutex> lock(mutex);
            ++sleepers;
            wake.wait(lock, [&] { return stopping || generation != seen; });
            --sleepers;
            if (stopping)
                return;
            seen = generation;
            Job *job = current;
            if (!job || slot >= job->participants)
                continue;
            job->workers.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();

            if (scratch.reserve(job->scratch))
                drain(*job, scratch.reData(), scratch.imData());
            scratch.trim();
            // the job may be over with this: nothing of it is touched after
            job->workers.fetch_sub(1, std::memory_order_acq_rel);
            lock.lock();
            if (callerAsleep)
                finished.notify_one();
        }
    }

    std::mutex turnMutex; // held by the transform whose job the workers do
    std::vector<std::thread> threads;

    std::mutex mutex; // for the fields below but the atomic ones
    std::condition_variable wake;
    std::condition_variable finished;
    Job *current = nullptr;
    unsigned long generation = 0;
    std::atomic<unsigned long> published { 0 }; // generation, read without the mutex
    int sleepers = 0; // workers waiting on wake
    bool callerAsleep = false; // waiting on finished
    bool stopping = false;
};

Workers &workers()
{
    static Workers instance;
    return instance;
}

std::atomic<int> threadSetting { 0 };

int hardwareThreads()
{
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : int(std::min(count, 1024u));
}

// Threads for a pass over `count` lines of `length` samples.
int threadsFor(int length, int count)
{
    if (std::min(length, count) < minThreadedLines)
        return 1;
    const int setting = threadSetting.load(std::memory_order_relaxed);
    return std::min(setting > 0 ? setting : hardwareThreads(), count / blockLines);
}

// The lines of a pass in blocks of `lines`, then one by one for the lines left
// over, on `threads` threads; scratch is the calling thread's, enough for a
// block.
template <int lines>
void transformBlocks(ComplexGrid grid, int length, int count, int dir, int m, bool columns, int threads,
    const Scratch &scratch, std::size_t scratchSize)
{
    const int blocks = std::max(count, 0) / lines;
    const int units = blocks + std::max(count, 0) % lines;
    const auto work = [&](int unit, double *re, double *im) {
        if (unit < blocks) {
            if (columns)
                transformColumns<lines>(grid, length, unit * lines, dir, m, re, im);
            else
                transformRows<lines>(grid, length, unit * lines, dir, m, re, im);
        } else {
            const int line = blocks * lines + (unit - blocks);
            if (columns)
                transformColumns<1>(grid, length, line, dir, m, re, im);
            else
                transformRows<1>(grid, length, line, dir, m, re, im);
        }
    };
    if (threads > 1) {
        workers().run(threads, units, scratchSize, scratch.re, scratch.im, work);
    } else {
        for (int unit = 0; unit < units; ++unit)
            work(unit, scratch.re, scratch.im);
    }
}

// One pass: `count` lines of `length` samples, columns of the grid or rows.
// The scratch for one block is requested before any line is touched; false
// when it cannot be obtained. With few blocks per thread, half blocks share
// out more evenly, and the pass ends sooner.
bool transformPass(ComplexGrid grid, int length, int count, int dir, int m, bool columns)
{
    const std::size_t scratchSize = std::size_t(length) * blockLines;
    const Scratch scratch(scratchSize);
    if (!scratch.valid())
        return false;

    const int threads = threadsFor(length, count);
    if (threads > 1 && count / blockLines <= 4 * threads)
        transformBlocks<blockLines / 2>(grid, length, count, dir, m, columns, threads, scratch, scratchSize);
    else
        transformBlocks<blockLines>(grid, length, count, dir, m, columns, threads, scratch, scratchSize);
    return true;
}

} // namespace

void setFft2dThreads(int count)
{
    threadSetting.store(count > 0 ? std::min(count, hardwareThreads()) : 0, std::memory_order_relaxed);
}

int fft2dThreads(int n)
{
    return threadsFor(n, n);
}

void shareOutUnits(int units, void (*work)(const void *context, int unit), const void *context)
{
    const int setting = threadSetting.load(std::memory_order_relaxed);
    const int threads = std::min(setting > 0 ? setting : hardwareThreads(), units);
    if (threads <= 1) {
        for (int unit = 0; unit < units; ++unit)
            work(context, unit);
        return;
    }
    // the jobs need no scratch: every thread's arrays stay as they are
    workers().run(
        threads, units, 0, nullptr, nullptr, [&](int unit, double *, double *) { work(context, unit); });
}

void stopFft2dThreads()
{
    workers().stop();
}

int fftLine(int dir, int m, double *re, double *im)
{
    const std::size_t n = lineLength(m);
    reorder<1>(n, re, im);
    butterflies<1>(dir, m, re, im);
    const double scale = 1.0 / double(n);
    const std::size_t scaled = scaledSamples(dir, n, n);
    for (std::size_t i = 0; i < scaled; ++i) {
        re[i] *= scale;
        im[i] *= scale;
    }
    return 1;
}

int fft2d(ComplexGrid grid, int nx, int ny, int dir, int m)
{
    // lines shorter than 2^m would be transformed beyond their end
    if (nx < 1 || m > 30 || (m > 0 && (1L << m) > nx))
        return 0;

    // first pass, along the first index: columns
    if (!transformPass(grid, nx, ny, dir, m, true))
        return 0;

    // second pass, along the second index: rows
    if (nx != ny)
        return 0;
    return transformPass(grid, ny, nx, dir, m, false) ? 1 : 0;
}
