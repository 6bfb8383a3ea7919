#!/bin/sh
# Usage: tests/sanitize.sh   builds ./build-sanitize with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (VELLORA_SANITIZE=ON) and runs
# every test there, the end-to-end ones included. Any sanitizer report fails
# the test that printed it.
set -eu
cd "$(dirname "$0")/.."
. ./setup.sh
install_missing $PKGS $TEST_PKGS

# Exported before the build as well: the picture generator runs during it.
# The tests inherit this environment from ctest, and the end-to-end scripts
# pass it on to the programs they start. Qt is built without frame pointers,
# so only the slow unwinder sees through its frames to the allocation sites
# that tests/lsan.supp names.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0
LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS ASAN_OPTIONS LSAN_OPTIONS

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
cd build-sanitize && ctest --output-on-failure -j"$(nproc)"
