#!/usr/bin/env bash
# CI on a bare Debian: makes a minimal root of the chosen release with
# debootstrap, holding only what a new machine of ours starts with (g++,
# cmake, make, git, GoogleTest and Google Benchmark), puts a fresh clone of
# this repository's committed HEAD into it, and runs `bash .ci/run` there as
# CI does (CI=true, no standard input, a plain environment). Everything else
# the run needs, .ci/run's own scripts must install. The root shares this
# machine's kernel, network and /dev; nothing of this machine's own
# packages or files is seen inside it.
#
# Usage (as root): tests/package/ciroot.sh 12|13|bookworm|trixie
# Environment: VELLORA_MIRROR      Debian mirror for the root (default: the
#                                  one this machine's apt uses)
#              VELLORA_KEEP_ROOT=1 keep the root (its path is printed)
# Prints how long each phase took, the last lines of ctest's summaries and
# the verdict; the whole log of .ci/run stays in /var/tmp/vellora-ciroot-<release>.log.
# Takes 15 to 30 minutes, most of them the three builds. Not part of CI.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "ciroot.sh: run as root (debootstrap, chroot, mount)" >&2; exit 2; }

case "${1:-}" in
    12 | bookworm) release=bookworm ;;
    13 | trixie) release=trixie ;;
    *) echo "usage: $0 12|13|bookworm|trixie" >&2; exit 2 ;;
esac

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

. "$top/setup.sh"
. "$top/tests/package/debianroot.sh"
install_missing debootstrap git

new_root vellora-ciroot
log="/var/tmp/vellora-ciroot-$release.log"

finish() {
    local pid
    # whatever the run left behind inside the root goes first
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null
    done
    release_root ciroot.sh
}
trap finish EXIT
trap 'exit 130' INT TERM

# --- the root: minbase and the tools of a new machine
mirror=$(debian_mirror)
echo "release: $release, mirror: $mirror, root: $root"
debootstrap --variant=minbase --include=ca-certificates,g++,cmake,make,git,libgtest-dev,libgmock-dev,libbenchmark-dev \
    "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
phase "debootstrap (minbase $release)"

mount -t proc proc "$root/proc" || fail "cannot mount /proc in the root"
mount -t sysfs sysfs "$root/sys" || fail "cannot mount /sys in the root"
mount --bind /dev "$root/dev" || fail "cannot bind /dev in the root"
mount --bind /dev/pts "$root/dev/pts" || fail "cannot bind /dev/pts in the root"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" || fail "cannot mount /dev/shm in the root"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" || fail "cannot mount /tmp in the root"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
# no services start inside the root
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" && chmod +x "$root/usr/sbin/policy-rc.d"

# --- a fresh clone of what is committed, as CI gets it
mkdir -p "$root/ci" || fail "no folder for the clone"
git clone -q --no-local "$top" "$root/ci/vellora" || fail "cannot clone $top"
echo "clone: $(git -C "$root/ci/vellora" log -1 --format='%h %s')"
phase "clone"

# --- .ci/run inside the root
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 CI=true \
    /bin/bash -c 'cd /ci/vellora && exec bash .ci/run' </dev/null >"$log" 2>&1
rc=$?
phase ".ci/run (exit code $rc)"
grep -E '^(100%|[0-9]+%) tests passed|^Total Test time|tests failed out of' "$log" | sed 's/^/  /'
printf '== %-36s %5d s\n' "total" $(($(date +%s) - began))
[ "$rc" -eq 0 ] || { grep -E '^\s+[0-9]+ - |\(Failed\)|\(Timeout\)' "$log" | sed 's/^/  /' >&2; fail ".ci/run failed in the $release root (log: $log)"; }
echo "PASS: .ci/run in a bare Debian $release root"
