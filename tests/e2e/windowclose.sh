#!/usr/bin/env bash
# Closing the visible window by the window manager's own means, here on the
# pulse screen, ends the program like "Exit" does: exit code 0.
set -u
. "$(dirname "$0")/xsession.sh"

start_x
start_program "$1"

start=$(wait_new_window) || fail "no window titled Vellora appeared"
activate "$start" || fail "the start screen did not become active"
xdotool key --delay 50 space           # "Pulse filtering"
pulse=$(wait_new_window "$start") || fail "the pulse screen did not open"
# managed by the window manager: full-screen and active
wait_window_size "$pulse" 1920x1080 || fail "the pulse screen is not full-screen"
activate "$pulse" || fail "the pulse screen did not become active"

wmctrl -i -c "$pulse"
wait_program_end
[ "$exit_code" = 0 ] || fail "exit code $exit_code after the window manager closed the pulse screen"
echo "PASS: $(basename "$1")"
