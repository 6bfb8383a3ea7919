#!/bin/sh
# Usage: ./bench.sh   builds and runs the benchmarks (after the set-up of test.sh):
# the transforms, then the pulse and the image screens at device-pixel ratios 1
# and 2 against their matplotlib references (bench/reference_*.py, run with the
# first python3 on the PATH that has numpy and matplotlib), then the start-up
# to the painted start screen beside a bare Qt full-screen window
set -eu
cd "$(dirname "$0")"
. ./setup.sh
install_missing $PKGS $BENCH_PKGS $REFERENCE_PKGS
build
cd build
./bench/vellora_bench_fft
./bench/vellora_bench_pulse
./bench/vellora_bench_image
./bench/vellora_bench_startup
