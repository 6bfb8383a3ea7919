#!/usr/bin/env bash
# Resident memory per navigation move: starts the real program under a
# private X server and makes 50 moves on each route (start <-> pulse, start
# <-> beam, start <-> image, "Load defaults" on each screen, and at 1920 x
# 1080 start <-> pulse with slider steps on each pulse screen), printing the
# resident set after every move and the growth per move. Not part of the
# test suite; run it by hand after a build:
#   tests/memory/moves.sh build/vellora_en [WIDTHxHEIGHT] [moves]
# The window system keeps a hidden window's drawing buffer in shared memory
# that the process has mapped, so the resident set counts it.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
geometry=${2:-1920x1080}
moves=${3:-50}
here=$(dirname "$0")
. "$here/../e2e/xsession.sh"

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status"; }

start_x "$geometry"
cd "$(dirname "$program")" || exit 1
start_program "$program"
current=$(wait_new_window) || fail "no window titled Vellora appeared"
xdotool windowactivate --sync "$current" >/dev/null 2>&1
sleep 1

# One move: the keys, then the new window. Focus starts on the first button
# of every screen: "Pulse filtering" on the menu, "Back" elsewhere.
move() {
    # shellcheck disable=SC2086
    xdotool key --delay 30 $1
    current=$(wait_new_window "$current") || fail "no new window after '$1'"
    xdotool windowactivate --sync "$current" >/dev/null 2>&1
    sleep 0.3
}

route() {
    local name=$1 there=$2 back=$3 first last
    first=$(rss_kib)
    for i in $(seq "$moves"); do
        if [ -n "$back" ] && [ $((i % 2)) = 0 ]; then move "$back"; else move "$there"; fi
        printf '%s move %d: %d KiB\n' "$name" "$i" "$(rss_kib)"
    done
    last=$(rss_kib)
    printf '== %s: %d KiB before, %d KiB after %d moves: %.0f KiB per move\n' \
        "$name" "$first" "$last" "$moves" "$(echo "($last - $first) / $moves" | bc -l)"
}

# The same moves to the pulse screen and back, with six carrier slider steps
# on each pulse screen (clicks at their places on a 1920 x 1080 screen): a
# stepped screen paints its plots ahead, into pictures of its own.
stepped_pulse_route() {
    local first last
    first=$(rss_kib)
    for i in $(seq $((moves / 2))); do
        move "space"
        xdotool mousemove 491 179 click 1 key --delay 30 Right Left Right Left Right Left
        sleep 0.3
        # "Back", clicked: the slider has the focus now
        xdotool mousemove 144 33 click 1
        current=$(wait_new_window "$current") || fail "no start screen after Back"
        xdotool windowactivate --sync "$current" >/dev/null 2>&1
        sleep 0.3
        printf 'stepped pulse round %d: %d KiB\n' "$i" "$(rss_kib)"
    done
    last=$(rss_kib)
    printf '== start <-> pulse, stepped: %d KiB before, %d KiB after %d moves: %.0f KiB per move\n' \
        "$first" "$last" $((moves / 2 * 2)) "$(echo "($last - $first) / ($moves / 2 * 2)" | bc -l)"
}

printf 'screen %s, start: %d KiB\n' "$geometry" "$(rss_kib)"
route "start <-> pulse" "space" "space"
[ "$geometry" = 1920x1080 ] && stepped_pulse_route
route "start <-> beam" "Tab space" "space"
route "start <-> image" "Tab Tab space" "space"
move "space"
route "pulse: Load defaults" "Tab space" ""
move "space"
move "Tab space"
route "beam: Load defaults" "Tab space" ""
move "space"
move "Tab Tab space"
route "image: Load defaults" "Tab space" ""
