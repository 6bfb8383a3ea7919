#!/usr/bin/env bash
# The program natively on Wayland, as KDE Plasma's Wayland session runs it:
# Qt's wayland plugin on a real compositor (weston), no X display. The walk
# of moves is driven over the accessibility bus by wayland_walk.py beside
# this file, which checks every new window in the compositor's own scene
# graph; then "Exit" must end the program with exit code 0.
#
# Usage: wayland.sh PROGRAM PYTHON [MODE]   (PYTHON: one that has pyatspi)
#   headless   weston's headless backend, no seat (the default)
#   scale2     the same at buffer scale 2: a 3840 x 2160 output that
#              shows 1920 x 1080 logical pixels
#   seat       weston's X11 backend in a private Xvfb: a seat, so windows
#              are activated and take the keyboard focus
# Everything started here is ended on exit; nothing is written outside a
# scratch folder.
set -u
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/../support/a11ybus.sh"

program=$1
python=$2
mode=${3:-headless}
walker="$(cd "$(dirname "$0")" && pwd)/wayland_walk.py"
edition=en
case "$(basename "$program")" in *_ru) edition=ru ;; esac

# the buses (and whatever else started) end before the session
trap 'end_started_processes; end_session' EXIT

# a private runtime folder (Wayland and the buses keep their sockets there)
# and home; no X display unless the seat's compositor needs one
export XDG_RUNTIME_DIR="$session_dir/runtime" HOME="$session_dir/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" && mkdir "$HOME" || fail "no scratch folders"

socket=vellora-wayland
ini="$session_dir/weston.ini"
# no panel: weston 14's shell places full-screen windows below it, partly
# off the output
printf '[shell]\npanel-position=none\n' >"$ini"
case $mode in
    headless)
        backend=(--backend=headless-backend.so --use-pixman --width=1920 --height=1080) ;;
    scale2)
        printf '[output]\nname=headless\nscale=2\n' >>"$ini"
        # the size is logical: a 3840 x 2160 mode
        backend=(--backend=headless-backend.so --use-pixman --width=1920 --height=1080) ;;
    seat)
        # Xvfb alone, no window manager: weston's window is all it shows
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$session_dir/display" >/dev/null 2>&1 &
        xvfb_pid=$!
        wait_until "Xvfb to name its display" test -s "$session_dir/display" || fail "Xvfb did not start"
        export DISPLAY=":$(head -n 1 "$session_dir/display")"
        backend=(--backend=x11-backend.so --use-pixman --width=1920 --height=1080) ;;
    *) fail "unknown mode $mode" ;;
esac

# --debug: the scene graph is readable with weston-debug only then;
# --idle-time=0: the shell never fades the output (after which the
# compositor stops repainting)
weston "${backend[@]}" --socket="$socket" --config="$ini" --debug --idle-time=0 \
    >"$session_dir/weston.log" 2>&1 &
pids="$pids $!"
weston_up() { [ -S "$XDG_RUNTIME_DIR/$socket" ] && WAYLAND_DISPLAY=$socket weston-debug -l >/dev/null 2>&1; }
wait_until "weston to take clients" weston_up ||
    { sed 's/^/  weston: /' "$session_dir/weston.log" >&2; fail "weston did not start"; }

# a session bus of our own
start_session_bus "$session_dir"

# natively on Wayland: no X display for the program, whatever the seat's
# compositor uses
start_program env -u DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
    -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program"

# The accessibility bus comes once the program shows its window, as when a
# screen reader is started during the lecture. Qt 5.15.15 (Debian 13) that
# finds the bus already there at its start registers with the registry
# before it has connected to the bus, and never again: the program would be
# missing from the tree (a fault of Qt's bridge on Wayland; Qt 5.15.8 of
# Debian 12 connects first).
program_mapped() {
    WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null | grep -q "role xdg_toplevel, PID $app_pid,"
}
wait_until "the program's window in the compositor" program_mapped || fail "the program showed no window"
start_accessibility_bus "$session_dir"

WAYLAND_DISPLAY=$socket "$python" "$walker" "$edition" "$app_pid" "$([ "$mode" = seat ] && echo seat || echo none)" ||
    fail "the walk on Wayland ($mode)"
wait_program_end
[ "$exit_code" = 0 ] || fail "exit code $exit_code after Exit"
echo "PASS: $(basename "$program") on Wayland ($mode)"
