#!/bin/sh
# Usage: ./test.sh   installs what is missing, builds, runs every test
set -eu
cd "$(dirname "$0")"
. ./setup.sh
install_missing $PKGS $TEST_PKGS $BENCH_PKGS
install_available $FORMAT_PKGS
build
ctest --preset default -j"$(nproc)"
