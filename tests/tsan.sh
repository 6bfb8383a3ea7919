#!/bin/sh
# Usage: tests/tsan.sh   builds ./build-tsan with ThreadSanitizer
# (VELLORA_TSAN=ON) and runs the tests whose threads are all our own: the
# transforms, whose fft2d shares its lines out over a pool of worker threads
# that wait for each other by spinning on atomics and by condition variables.
# Tests that start Qt's threads (Qt's global pool, the picture-scaling
# threads) are left out: Qt's libraries are not instrumented, so the
# sanitizer would not see their locks and report races that are none. Any
# report fails the test that printed it. JOBS sets the build's parallel jobs.
set -eu
cd "$(dirname "$0")/.."
. ./setup.sh
install_missing $PKGS

TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
export TSAN_OPTIONS

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_TSAN=ON
cmake --build build-tsan -j"${JOBS:-$(nproc)}" --target tst_fft1d tst_fft2d
cd build-tsan
ctest --output-on-failure -R '^transform_'
