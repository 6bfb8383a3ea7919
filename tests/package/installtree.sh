#!/usr/bin/env bash
# `cmake --install` of a built tree into a scratch prefix whose name has a
# space in it: the files are all there and no others, the links in bin/ point
# into the programs' folder, the desktop entries validate, and each edition,
# started by its desktop entry's Exec line from another folder, finds its
# pictures. Takes some 15 seconds.
#
# Usage: tests/package/installtree.sh [build folder]     (default: build)
# Needs: Xvfb, openbox, wmctrl, xdotool, x11-utils, imagemagick, strace,
#        desktop-file-utils
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd) || exit 2
. "$top/tests/e2e/xsession.sh"
. "$top/tests/package/edition.sh"
trap 'end_edition; end_session' EXIT

prefix="$session_dir/install root"
shots="$session_dir/shots"
mkdir -p "$shots"
cmake --install "$build" --prefix "$prefix" >"$session_dir/install.log" 2>&1 ||
    { cat "$session_dir/install.log" >&2; fail "cmake --install failed"; }

have=$(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | sort)
want=$(expected_files | sort)
[ "$have" = "$want" ] || { diff <(echo "$want") <(echo "$have") >&2; fail "the installed files differ (< expected, > installed)"; }
check_links_and_entries "$prefix" "$prefix"

start_x
for lang in en ru; do
    read_exec "$prefix/share/applications/vellora-$lang.desktop"
    cd / || exit 1
    check_edition "vellora_$lang" "$prefix/lib/vellora" "$shots" "${exec_cmd[@]}"
done
echo "PASS: installed tree"
