#!/usr/bin/env bash
# Remakes the README's screenshots from the real programs under a private
# 1920 x 1080 X server. Run from the top of the tree after a build:
#   docs/screenshots.sh [build-folder]
# The clicks use the positions of the controls in that 1920 x 1080 layout.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
. "$top/tests/e2e/xsession.sh"
start_x

shoot() { import -window root "$top/docs/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }

# Starts an edition and opens the menu entry reached with the given keys;
# sets $screen. Keys "" leave it on the start screen.
open_screen() {
    cd "$build" || exit 1
    start_program "./vellora_$1"
    start=$(wait_new_window) || fail "vellora_$1 did not start"
    xdotool windowactivate --sync "$start" >/dev/null 2>&1
    sleep 1
    screen=$start
    if [ -n "$2" ]; then
        # shellcheck disable=SC2086
        xdotool key --delay 50 $2
        screen=$(wait_new_window "$start") || fail "vellora_$1: '$2' opened no screen"
        sleep 1
    fi
}

close_program() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

for lang in en ru; do
    open_screen "$lang" ""
    shoot "start_$lang"
    xdotool key space                  # "Pulse filtering"
    pulse=$(wait_new_window "$start") || fail "no pulse screen"
    sleep 1
    shoot "pulse_$lang"
    if [ "$lang" = en ]; then
        click 16 240                   # "Add noise": coloured noise, "Total" ticked
        shoot pulse_noise_en
        click 16 240                   # noise off again
        click 16 765                   # "Filter"
        click 348 828                  # "Supergaussian"
        shoot pulse_supergauss_en
    fi
    close_program

    open_screen "$lang" "Tab space"    # "Filtering of a Gaussian beam"
    shoot "beam_$lang"
    if [ "$lang" = en ]; then
        click 1356 142                 # "Add filter": the circle on the spectrum
        shoot beam_filter_en
        click 1356 142                 # filter off again
        click 218 138                  # "Broadband"
        click 960 146                  # "Noise only"
        shoot beam_noiseonly_en
    fi
    close_program

    open_screen "$lang" "Tab Tab space" # "Image filtering"
    shoot "picture_$lang"
    if [ "$lang" = en ]; then
        click 1302 239                 # "x2": the middle of the spectrum, in colour
        shoot picture_zoom2_en
    fi
    close_program
done
