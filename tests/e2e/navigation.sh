#!/usr/bin/env bash
# Start screen -> pulse screen -> "Back" -> beam screen -> "Back" -> image
# screen -> "Back" -> "Exit", with real key presses; the program must end by
# itself with exit code 0.
set -u
. "$(dirname "$0")/xsession.sh"

start_x
start_program "$1"

start=$(wait_new_window) || fail "no window titled Vellora appeared"
wait_window_size "$start" 1920x1080 || fail "the start screen is not full-screen"
activate "$start" || fail "the start screen did not become active"

# focus starts on the first menu button, "Pulse filtering"
xdotool key --delay 50 space
pulse=$(wait_new_window "$start") || fail "the pulse screen did not replace the start screen"
wait_window_size "$pulse" 1920x1080 || fail "the pulse screen is not full-screen"
wait_single_visible || fail "more than one window visible"
activate "$pulse" || fail "the pulse screen did not become active"

# focus starts on "Back"
xdotool key --delay 50 space
menu=$(wait_new_window "$pulse") || fail "Back did not show a new start screen"
[ "$menu" != "$start" ] || fail "Back showed the old start screen again"
activate "$menu" || fail "the new start screen did not become active"

# the two image screens: "Filtering of a Gaussian beam" is the second menu
# button, "Image filtering" the third; each opens with focus on "Back"
for tabs in "Tab" "Tab Tab"; do
    # shellcheck disable=SC2086
    xdotool key --delay 50 $tabs space
    image=$(wait_new_window "$menu") || fail "menu button after '$tabs' did not open an image screen"
    wait_window_size "$image" 1920x1080 || fail "the image screen is not full-screen"
    wait_single_visible || fail "more than one window visible"
    activate "$image" || fail "the image screen did not become active"
    xdotool key --delay 50 space
    menu=$(wait_new_window "$image") || fail "Back on the image screen did not show a new start screen"
    activate "$menu" || fail "the new start screen did not become active"
done

# "Exit" is the fifth menu button
xdotool key --delay 50 Tab Tab Tab Tab space
wait_program_end
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "PASS: $(basename "$1")"
