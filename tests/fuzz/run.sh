#!/bin/sh
# Usage: tests/fuzz/run.sh [seconds]   builds the libFuzzer targets in
# ./build-fuzz (clang, the preset fuzz) and runs both side by side for the
# given time each (600 s unless told), each from a scratch copy of its seed
# corpus in tests/fuzz/corpus, so the committed corpus stays as it is. A
# finding does not end a run: every crash, timeout (10 s) and excess of
# memory (2 GB) is kept in build-fuzz/fuzz-runs/<target>/artifacts and listed
# at the end, in base64, with the first lines of its report when run again. Not part
# of the test suite.
set -eu
cd "$(dirname "$0")/../.."
. ./setup.sh
install_missing $PKGS clang libclang-rt-dev

seconds=${1:-600}
case "$seconds" in
    '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;;
esac

root=$(pwd)
build="build-fuzz"
cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)" --target fuzz_picture fuzz_lineentry

runs=$root/$build/fuzz-runs
rm -rf "$runs"
mkdir -p "$runs"
# Qt's and fontconfig's few set-up blocks held until exit are no finding
cat tests/lsan.supp tests/fuzz/lsan.supp >"$runs/lsan.supp"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
LSAN_OPTIONS=suppressions=$runs/lsan.supp:print_suppressions=0
QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS LSAN_OPTIONS QT_QPA_PLATFORM

start() {
    target=$1
    corpus=$2
    dir=$runs/$target
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp "tests/fuzz/corpus/$corpus/"* "$dir/corpus/"
    echo "$target: $seconds s, log in $dir/log"
    # -fork=1: one child at a time that a finding ends, and the next carries on
    (cd "$dir" && "$root/$build/tests/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -entropic_scale_per_exec_time=1 \
        -dict="$root/tests/fuzz/$corpus.dict" -artifact_prefix="$dir/artifacts/" \
        corpus >log 2>&1) &
}

start fuzz_picture picture
start fuzz_lineentry lineentry
wait

status=0
for dir in "$runs"/fuzz_*; do
    target=$(basename "$dir")
    echo
    echo "== $target: $(grep -Eo '#[0-9]+' "$dir/log" | tail -n 1 | tr -d '#') runs," \
        "$(ls "$dir/corpus" | wc -l) inputs in the corpus"
    found=0
    for artifact in "$dir/artifacts"/*; do
        [ -e "$artifact" ] || continue
        found=1
        status=1
        echo "* $(basename "$artifact") ($(wc -c <"$artifact") bytes): $(base64 -w0 "$artifact")"
        # the children's own reports are gone; run the input once more
        (cd "$dir" && "$root/$build/tests/fuzz/$target" -rss_limit_mb=2048 -timeout=10 "$artifact" 2>&1) \
            | grep -E 'ERROR|SUMMARY|^fuzz_|runtime error|^    #[0-9] ' | head -n 14
    done
    [ "$found" -eq 1 ] || echo "no finding"
done
# the input files of children that a finding ended
for file in /dev/shm/vellora-fuzz-picture-*; do
    [ -e "$file" ] || continue
    kill -0 "${file##*-}" 2>/dev/null || rm -f "$file"
done
exit "$status"
