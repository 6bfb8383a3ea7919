#pragma once

// How many threads fft2d spreads its lines over, and shareOutUnits its units,
// for the tests and the benchmark. The result does not depend on it: every
// block of lines is transformed by the same arithmetic on whichever thread
// takes it.

/// Most threads fft2d and shareOutUnits use from now on, the calling thread
/// included: count is
/// clamped to 1 .. std::thread::hardware_concurrency(); 0 or less restores the
/// default, every hardware thread.
void setFft2dThreads(int count);

/// Threads fft2d uses for an n × n grid under the current setting: 1 for grids
/// of fewer than 64 lines, never more than the grid's blocks of 8 lines.
int fft2dThreads(int n);
