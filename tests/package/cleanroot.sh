#!/usr/bin/env bash
# The Debian package on a bare Debian 12: builds the package, makes a minimal
# bookworm root with debootstrap, installs the package there with apt-get
# (which must bring everything it needs), and starts each edition inside the
# root by its desktop entry's Exec line, from another folder, on an X server
# of this machine whose socket is shared with the root. Each must fill the
# screen, work in its own folder, and open "Image filtering" with its default
# picture and no message box; then "Back" and "Exit". Last, the package is
# purged and must leave nothing behind.
#
# Usage (as root): tests/package/cleanroot.sh [build folder]
#   The build folder defaults to build-package/ at the top of the tree and is
#   configured without tests if it is new. The root is made in a scratch
#   folder under /var/tmp and removed at the end; screenshots stay in
#   <build folder>/cleanroot/.
# Environment: VELLORA_MIRROR   Debian mirror for the root (default: the one
#                               this machine's apt uses for bookworm)
#              VELLORA_KEEP_ROOT=1   keep the root (its path is printed)
# Takes a few minutes, most of them debootstrap and apt downloading; needs
# the network to the Debian mirror. Not part of the ctest run.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-package}
[ "$(id -u)" -eq 0 ] || { echo "cleanroot.sh: run as root (debootstrap, chroot, mount)" >&2; exit 2; }

. "$top/setup.sh"
. "$top/tests/e2e/xsession.sh"
. "$top/tests/package/edition.sh"
. "$top/tests/package/debianroot.sh"

new_root vellora-cleanroot

finish() {
    end_edition
    end_session
    release_root cleanroot.sh
}
trap finish EXIT
trap 'exit 130' INT TERM

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

# --- this machine: the tools, then the package
# shellcheck disable=SC2086 # the lists are words
install_missing $PKGS $TEST_PKGS debootstrap dpkg-dev desktop-file-utils
phase "tools on this machine"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null ||
        fail "cmake could not configure $build"
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; fail "the build failed"; }
rm -f "$build"/vellora_*.deb
cmake --build "$build" --target package >"$work/package.log" 2>&1 || { tail -n 30 "$work/package.log" >&2; fail "cpack failed"; }
deb=$(find "$build" -maxdepth 1 -name 'vellora_*.deb' | head -n 1)
[ -n "$deb" ] || fail "no package in $build"
shots="$build/cleanroot"
rm -rf "$shots" && mkdir -p "$shots"
echo "package: $deb"
phase "build and package"

# --- the root
mirror=$(debian_mirror)
echo "mirror: $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
phase "debootstrap (minbase bookworm)"

mount -t proc proc "$root/proc" || fail "cannot mount /proc in the root"
mount --bind /dev "$root/dev" || fail "cannot bind /dev in the root"
mount --bind /dev/pts "$root/dev/pts" || fail "cannot bind /dev/pts in the root"
mkdir -p /tmp/.X11-unix "$root/tmp/.X11-unix" && chmod 1777 /tmp/.X11-unix
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || fail "cannot share the X socket folder"
# no services start inside the root
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" && chmod +x "$root/usr/sbin/policy-rc.d"

cp "$deb" "$root/tmp/" || fail "cannot copy the package into the root"
in_root apt-get update -q >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; fail "apt-get update failed in the root"; }
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log" >&2; fail "apt-get could not install the package in the root"; }
echo "installed in the root: $(grep -c '^Setting up ' "$work/apt.log") packages"
phase "apt-get install ./$(basename "$deb")"

# --- what was installed
have=$(in_root dpkg -L vellora | while read -r f; do
    [ -d "$root$f" ] && [ ! -L "$root$f" ] || echo "${f#/usr/}"
done | sort)
want=$(expected_files | sort)
[ "$have" = "$want" ] || { diff <(echo "$want") <(echo "$have") >&2; fail "the package's files differ (< expected, > installed)"; }
check_links_and_entries "$root/usr" /usr

# --- both editions, from their desktop entries
start_x
for lang in en ru; do
    read_exec "$root/usr/share/applications/vellora-$lang.desktop"
    # from /tmp, not from Path: the program must find its own folder itself
    check_edition "vellora_$lang" "$root/usr/lib/vellora" "$shots" \
        chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
        /bin/sh -c 'cd /tmp && exec "$@"' sh "${exec_cmd[@]}"
done
phase "both editions in the root"

# --- and away again
in_root apt-get purge -y -q vellora >>"$work/apt.log" 2>&1 || fail "apt-get could not purge the package"
left=$(cd "$root" && ls -d usr/lib/vellora usr/bin/vellora_en usr/bin/vellora_ru \
    usr/share/applications/vellora-*.desktop usr/share/icons/hicolor/*/apps/vellora.png 2>/dev/null)
[ -z "$left" ] || fail "purging left: $left"
phase "purge"

printf '== %-34s %4d s\n' "total" $(($(date +%s) - began))
echo "PASS: the package installs and runs on a bare Debian 12 root"
