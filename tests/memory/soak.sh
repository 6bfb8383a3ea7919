#!/usr/bin/env bash
# Soak: 10,000 control steps on each demonstration screen (the pulse screen
# and both image modes) by real key presses and mouse clicks, with the
# resident memory at the start, every 1,000 steps and at the end. Not part
# of the test suite; run it by hand after a build:
#   tests/memory/soak.sh build/vellora_en [steps]
# Clicks use the positions of the controls in the 1920 x 1080 layout.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
steps=${2:-10000}
. "$(dirname "$0")/../e2e/xsession.sh"

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }

start_x
cd "$(dirname "$program")" || exit 1

# soak NAME MENU-KEYS SLIDER-X SLIDER-Y TOGGLE-X TOGGLE-Y [SETUP-X SETUP-Y]
# Opens a screen from the menu, optionally clicks a set-up control, focuses
# a slider by clicking its handle, then steps it with the arrow keys; every
# hundredth step is a click on a check box instead.
soak() {
    local name=$1 keys=$2 sx=$3 sy=$4 tx=$5 ty=$6 done=0 batch
    start_program "$program"
    local start screen
    start=$(wait_new_window) || fail "no window"
    xdotool windowactivate --sync "$start" >/dev/null 2>&1
    sleep 0.5
    # shellcheck disable=SC2086
    xdotool key --delay 50 $keys
    screen=$(wait_new_window "$start") || fail "$name did not open"
    sleep 1
    [ $# -ge 8 ] && click "$7" "$8"
    click "$sx" "$sy"
    printf '%s, start: %d KiB\n' "$name" "$(rss_kib)"
    while [ "$done" -lt "$steps" ]; do
        # 99 key steps and one click make a hundred
        batch=$(printf 'Right Left %.0s' $(seq 49))
        # shellcheck disable=SC2086
        xdotool key --delay 12 $batch Right
        click "$tx" "$ty"
        xdotool mousemove "$sx" "$sy" click 1
        done=$((done + 100))
        if [ $((done % 1000)) = 0 ]; then
            sleep 1
            printf '%s, %d steps: %d KiB\n' "$name" "$done" "$(rss_kib)"
        fi
    done
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

soak "pulse" "space" 489 179 16 240
soak "beam" "Tab space" 1490 232 218 138 1356 142
soak "image" "Tab Tab space" 1685 232 799 138 1549 142
