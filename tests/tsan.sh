#!/bin/sh
# Usage: tests/tsan.sh   builds ./build-tsan with ThreadSanitizer
# (the preset tsan) and runs the tests whose threads are all our own: the
# transforms, whose fft2d shares its lines out over a pool of worker threads
# that wait for each other by spinning on atomics and by condition variables.
# Tests that start Qt's threads (Qt's global pool, the picture-scaling
# threads) are left out: Qt's libraries are not instrumented, so the
# sanitizer would not see their locks and report races that are none. The
# one Qt thread left, the test framework's watchdog, has its calls from Qt
# left unchecked by tests/tsan.supp (the preset's TSAN_OPTIONS name it);
# every access of our own code is still checked. Any report fails the test
# that printed it. JOBS sets the build's parallel jobs.
set -eu
cd "$(dirname "$0")/.."
. ./setup.sh
install_missing $PKGS

# the preset tsan of CMakePresets.json builds the transform tests alone and
# runs them with the sanitizer's options
cmake --preset tsan
cmake --build --preset tsan -j"${JOBS:-$(nproc)}"
ctest --preset tsan
