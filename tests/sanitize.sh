#!/bin/sh
# Usage: tests/sanitize.sh   builds ./build-sanitize with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (the preset sanitize of
# CMakePresets.json) and runs every test there, the end-to-end ones included.
# Any sanitizer report fails the test that printed it.
set -eu
cd "$(dirname "$0")/.."
. ./setup.sh
install_missing $PKGS $TEST_PKGS

# The presets set the sanitizers' options for the build as well (the
# picture generator runs during it) and for the tests, which pass them on to
# the programs they start. Qt is built without frame pointers, so only the
# slow unwinder (fast_unwind_on_malloc=0) sees through its frames to the
# allocation sites that tests/lsan.supp names. intercept_tls_get_addr=0:
# the runtime of GCC 12 takes a block of thread-local storage that happens
# to start 16 bytes into a page for one with the header of a glibc before
# 2.25, reads a bogus range from the words before it, and its tracer dies
# on it at exit ("Tracer caught signal 11") before looking for leaks; the
# more threads and plug-ins with thread-local storage, the more often.
cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)" && exit 0

# Should LeakSanitizer's own tracer, which stops the threads for the leak
# check at exit, still crash with "Tracer caught signal 11" (a fault of the
# sanitizer, not of the program: it found no leak, it could not look), a
# failed test whose checks all passed, whose output shows that crash and no
# other sanitizer report, and whose failing checks are all the exit code 1
# that the sanitizer's fatal error gives, is run
# once more; any other failure fails the run at once, and nothing else is
# ever repeated.
verdicts=$(awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; output = 0; tracer = 0; other = 0; next }
    /^Output:$/ { output = 1; getline; next }
    /^<end of output>$/ { output = 0; next }
    output {
        if (/Tracer caught signal/ || /LeakSanitizer has encountered a fatal error/) tracer = 1
        else if (/ERROR: (Address|Leak)Sanitizer|runtime error:|^SUMMARY: [A-Za-z]+Sanitizer/) other = 1
        else if (/^FAIL!/ || (/^Totals: / && !/ 0 failed,/)) other = 1
        else if (/^FAIL: / && !/exit code 1([^0-9]|$)/) other = 1
        next
    }
    /^Test Failed/ { print name, (tracer && !other ? "tracer" : "failed") }
' build-sanitize/Testing/Temporary/LastTest.log)
# ctest's own list of the failed tests ("number:name" a line) is the one
# that counts: each of them must be such a crash
crashed=""
for test in $(sed 's/^[0-9]*://' build-sanitize/Testing/Temporary/LastTestsFailed.log); do
    printf '%s\n' "$verdicts" | grep -qx "$test tracer" || exit 1
    crashed="$crashed $test"
done
[ -n "$crashed" ] || exit 1
for test in $crashed; do
    echo "sanitize.sh: repeating $test once: its checks passed and only LeakSanitizer's tracer crashed at exit"
    ctest --preset sanitize -R "^$test\$" || exit 1
done
