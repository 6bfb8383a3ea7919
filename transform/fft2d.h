#pragma once

/// One grid sample in extended precision: real part, then imaginary part.
struct ComplexExt
{
    long double re;
    long double im;
};

/// A square grid as an array of n row pointers, each to a separately allocated
/// row of n ComplexExt; element (i, j) is grid[i][j]. The rows belong to the
/// caller; the transform only reads and writes elements.
using ComplexGrid = ComplexExt **;

/// Two-dimensional transform of the nx × ny grid in place, nx = ny = 2^m: lines
/// along the first index, then along the second, each line rounded to double,
/// transformed by fftLine and widened back.
/// dir 1 (forward): exponent −, each pass divided by n, 1/n² in all;
/// any other dir (inverse, callers pass −1): exponent +, unscaled.
/// Returns 1 on success. Returns 0 with the grid unchanged when scratch memory
/// cannot be obtained before the first pass (or nx < 1, or 2^m > nx), and 0
/// with only the first pass done when it cannot be obtained before the second
/// pass or the grid is not square (nx ≠ ny).
int fft2d(ComplexGrid grid, int nx, int ny, int dir, int m);

/// Stops and joins the worker threads that fft2d keeps from one call to the
/// next; a later transform that wants them starts them again. For the end of
/// the program, so that nothing runs beside its exit. Waits for a transform
/// that is handing out work on another thread.
void stopFft2dThreads();

/// Runs work(context, unit) for every unit in 0 … units − 1 on the worker
/// threads that fft2d keeps, with the calling thread, and returns when all are
/// done, on at most as many threads as fft2d would use (setFft2dThreads in
/// fft2d_detail.h). For the per-element loops around a transform: the workers are awake
/// right after one, and spin for a moment after every job before they sleep.
/// While another thread's transform or job holds the workers, the calling
/// thread does every unit itself.
void shareOutUnits(int units, void (*work)(const void *context, int unit), const void *context);

/// shareOutUnits for any callable: work(unit) for every unit in 0 … units − 1.
template <class Work> void shareOut(int units, const Work &work)
{
    shareOutUnits(
        units, [](const void *context, int unit) { (*static_cast<const Work *>(context))(unit); }, &work);
}

/// Radix-2 transform of the 2^m points re[], im[] in place (one point when
/// m ≤ 0), twiddles from a half-angle recurrence in extended precision.
/// dir 1: exponent −, divided by 2^m; any other dir: exponent +, unscaled.
/// Always returns 1.
int fftLine(int dir, int m, double *re, double *im);
