#!/usr/bin/env bash
# Start screen -> pulse screen -> "Back" -> beam screen -> "Back" -> image
# screen -> "Back" -> "Exit", with real key presses; the program must end by
# itself with exit code 0.
set -u
. "$(dirname "$0")/xsession.sh"

start_x
start_program "$1"

start=$(wait_new_window) || fail "no window titled Vellora appeared"
[ "$(window_size "$start")" = 1920x1080 ] || fail "start screen is $(window_size "$start"), not full-screen"
xdotool windowactivate --sync "$start" >/dev/null 2>&1
sleep 0.3

# focus starts on the first menu button, "Pulse filtering"
xdotool key --delay 50 space
pulse=$(wait_new_window "$start") || fail "the pulse screen did not replace the start screen"
[ "$(window_size "$pulse")" = 1920x1080 ] || fail "pulse screen is not full-screen"
wait_single_visible || fail "more than one window visible"
sleep 0.3

# focus starts on "Back"
xdotool key --delay 50 space
menu=$(wait_new_window "$pulse") || fail "Back did not show a new start screen"
[ "$menu" != "$start" ] || fail "Back showed the old start screen again"
sleep 0.3

# the two image screens: "Filtering of a Gaussian beam" is the second menu
# button, "Image filtering" the third; each opens with focus on "Back"
for tabs in "Tab" "Tab Tab"; do
    # shellcheck disable=SC2086
    xdotool key --delay 50 $tabs space
    image=$(wait_new_window "$menu") || fail "menu button after '$tabs' did not open an image screen"
    [ "$(window_size "$image")" = 1920x1080 ] || fail "image screen is $(window_size "$image"), not full-screen"
    wait_single_visible || fail "more than one window visible"
    sleep 0.3
    xdotool key --delay 50 space
    menu=$(wait_new_window "$image") || fail "Back on the image screen did not show a new start screen"
    sleep 0.3
done

# "Exit" is the fifth menu button
xdotool key --delay 50 Tab Tab Tab Tab space
wait_program_end
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "PASS: $(basename "$1")"
