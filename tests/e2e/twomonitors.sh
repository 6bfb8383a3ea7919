#!/usr/bin/env bash
# A lecture hall: a laptop with a projector beside it as a second monitor
# (an extended desktop). On a real X server with two monitors, under openbox
# and under fluxbox, the start screen opens full-screen on the primary
# monitor; the window manager then moves it to the second one, and every
# window of the walk that follows (a menu button, "Load defaults", "Back")
# must open exactly over that second monitor, where the lecturer put the
# program, not back on the laptop; moved back to the laptop, the next windows
# open there. The walk is made with real key presses and ends with "Exit" and
# exit code 0. Every layout and window manager is run even when an earlier
# one fails. Needs root (Xorg with the dummy driver).
#
# A screenshot of the second monitor with the image screen on it is left in
# screenshots/twomonitors/ of the working directory (the build folder).
set -u
. "$(dirname "$0")/xsession.sh"

program=$1
shots="$PWD/screenshots/twomonitors"
mkdir -p "$shots" || fail "cannot make $shots"

# The walks, one move a line: the keys pressed on the current window, and
# what opens. Focus starts on the first button of every screen: "Pulse
# filtering" on the menu, "Back" elsewhere, and "Load defaults" is the next
# one after "Back". The menu's buttons are, in order, pulse, beam, image,
# authors, exit. Each walk starts and ends on the menu.
projector_walk="space:pulse
Tab space:pulse after Load defaults
space:menu after Back
Tab space:beam
space:menu after Back
Tab Tab space:image
Tab space:image after Load defaults
space:menu after Back"
# back on the laptop: the next windows follow it there
laptop_walk="space:pulse
space:menu after Back"

# walk_on MONITOR MOVES: makes the moves from the current window; every new
# window must cover the monitor X,Y,W,H exactly. After the image screen's
# "Load defaults", a screenshot of the monitor is taken, named after the run
# ($name of walk).
walk_on() {
    local monitor=$1 keys what next
    while IFS=: read -r keys what; do
        activate "$current" || { problem "window $current did not become active before '$what'"; return 1; }
        # still there: a window manager that moved it after mapping it has
        # done so by the time it has made it active
        has_geometry "$current" "$monitor" ||
            { problem "window $current left the monitor $monitor for $(window_geometry "$current")"; return 1; }
        # shellcheck disable=SC2086
        xdotool key --delay 50 $keys
        next=$(wait_new_window "$current") || { problem "keys '$keys' did not open the $what screen"; return 1; }
        wait_covers "$next" "$monitor" "the $what screen" || return 1
        wait_single_visible || { problem "more than one window visible after the $what screen opened"; return 1; }
        current=$next
        if [ "$what" = "image after Load defaults" ]; then
            last_hash=""
            wait_until "the monitor $monitor to settle" monitor_settled "$monitor" &&
                monitor_pixels "$monitor" "$shots/$name.png" ||
                { problem "no screenshot of the monitor $monitor"; return 1; }
        fi
    done <<<"$2"
}

# walk PRIMARY SECOND NAME: one run of the program with the monitors
# PRIMARY and SECOND (X,Y,W,H each); says what went wrong and fails.
walk() {
    local primary=$1 second=$2 name=$3 x y w h
    IFS=, read -r x y w h <<<"$primary"
    # the pointer on the primary monitor, where a window manager that
    # places windows by the pointer would put a new one anyway
    xdotool mousemove $((x + w / 2)) $((y + h / 2))

    start_program env -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
        -u QT_ENABLE_HIGHDPI_SCALING -u QT_SCALE_FACTOR -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        QT_QPA_PLATFORM=xcb "$program"
    current=$(wait_new_window) || { problem "no window titled Vellora appeared"; return 1; }
    wait_covers "$current" "$primary" "the start screen" || return 1
    activate "$current" || { problem "the start screen did not become active"; return 1; }

    move_to "$second" && walk_on "$second" "$projector_walk" &&
        move_to "$primary" && walk_on "$primary" "$laptop_walk" || return 1

    activate "$current" || { problem "the last start screen did not become active"; return 1; }
    xdotool key --delay 50 Tab Tab Tab Tab space        # "Exit"
    wait_program_end
    [ "$exit_code" = 0 ] || { problem "exit code $exit_code after Exit"; return 1; }
}

start_xorg
failed=""
# 1920 x 1080 twice; a laptop's 1366 x 768 (primary) with a 1024 x 768 projector
for layout in "1920x1080 1920x1080" "1366x768 1024x768"; do
    # shellcheck disable=SC2086
    set_monitors $layout
    primary=$(monitors | sed -n 1p)
    second=$(monitors | sed -n 2p)
    for wm in openbox fluxbox; do
        case_name="$(basename "$program")_${layout/ /+}_$wm"
        echo "=== ${layout/ /+}, $wm"
        start_window_manager "$wm"
        if ! walk "$primary" "$second" "$case_name"; then
            failed="$failed ${layout/ /+}/$wm"
            sed 's/^/  program: /' "$session_dir/app.log" >&2
        fi
        # a failed walk may leave the program running
        if [ -n "$app_pid" ]; then
            kill "$app_pid" 2>/dev/null
            wait "$app_pid" 2>/dev/null
        fi
        app_pid=""
        stop_window_manager
    done
done

# each failed run has shown its program's output already
rm -f "$session_dir/app.log"
[ -z "$failed" ] || fail "windows off their monitor or a broken walk with:$failed"
echo "PASS: $(basename "$program")"
