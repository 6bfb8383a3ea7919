#!/usr/bin/env bash
# The hall changes during the lecture: on a real X server with a laptop
# panel and a projector (Xorg's dummy driver, two RandR outputs) under
# openbox, one run of the program lives through the laptop's mode changing
# under the start screen, its authors page, the pulse, beam and image
# screens, the projector unplugged under a screen and plugged in again, and
# the lid closed and opened. After every change exactly one window of the
# program is visible, it covers one existing monitor, and it looks as a new
# window of its kind opened there: the one that "Load defaults" (or, for
# the start screen, a way there and "Back") then opens over the same
# monitor, compared pixel by pixel. Navigation goes on from each, and
# "Exit" ends the program with exit code 0. Needs root (Xorg).
#
# The screenshots of each comparison are left in screenshots/hallchange/
# of the working directory (the build folder).
set -u
. "$(dirname "$0")/xsession.sh"

program=$1
name=$(basename "$program")
shots="$PWD/screenshots/hallchange/$name"
rm -rf "$shots" && mkdir -p "$shots" || fail "cannot make $shots"

# Pixels that may differ between a window that lived through a change and a
# new one of its kind: one in 2000 of the monitor's (393 at 1024 x 768).
# Both are laid out for the same size from the same state (the defaults),
# their pictures fitted anew and their plots drawn from the same samples,
# and most changes give the same pixels. After some, the tick marks of a
# few sliders come out in another shade (seen: 82 to 276 pixels, each of
# them on a tick mark, the ticks where they were). What this test is for
# changes far more: the logos fitted
# to the old size differed in 1.7 million pixels, one label a pixel off
# moves thousands.
allowed_per_2000=1

# the monitor X,Y,W,H that the window $1 covers exactly, if any
covered_monitor() {
    local geometry
    geometry=$(window_geometry "$1")
    monitors | grep -qx "$geometry" && echo "$geometry"
}
covers_a_monitor() { [ -n "$(covered_monitor "$1")" ]; }

# settled_pixels MONITOR FILE: the monitor's pixels, to FILE, once they
# have stood still for two seconds. A window that the window manager has
# just moved or resized is repainted by the program only when it gets to
# it, which on a loaded machine (the sanitized suite runs side by side) can
# come after two looks that found nothing new.
still_since=0
monitor_still() {
    local now
    now=$(monitor_pixels "$1" | md5sum)
    if [ "$now" != "$last_hash" ]; then
        last_hash=$now
        still_since=$SECONDS
        return 1
    fi
    [ $((SECONDS - still_since)) -ge 2 ]
}
settled_pixels() {
    last_hash=""
    wait_until "the monitor $1 to stand still" monitor_still "$1" && monitor_pixels "$1" "$2"
}

changes=0
# after_change WHAT KIND OPENER...: the hall has changed (WHAT) under the
# current window, of KIND; the OPENER command then opens a new window of the
# same kind from it (moves with go). The one window must cover an existing
# monitor and look as that new one, which must open over the same monitor.
after_change() {
    local what=$1 kind=$2 monitor differing
    shift 2
    changes=$((changes + 1))
    local shot
    shot="$shots/$(printf '%02d' $changes)"
    wait_single_visible || { problem "$what: more than one window visible"; return 1; }
    wait_until "window $current to cover a monitor after $what" covers_a_monitor "$current" ||
        { problem "$what: window $current is at $(window_geometry "$current"), over no monitor of: $(monitors | tr '\n' ' ')"; return 1; }
    monitor=$(covered_monitor "$current")
    activate "$current" || { problem "$what: window $current did not become active"; return 1; }
    # the window manager may call a window active that it moved out of
    # full-screen and back (move_to) while the input focus stays elsewhere:
    # the program then paints it as an inactive window. A lecturer's click
    # on it gives it the focus; so does this.
    xdotool windowfocus --sync "$current" 2>/dev/null
    settled_pixels "$monitor" "$shot-changed.png" || { problem "$what: no screenshot"; return 1; }
    "$@" || { problem "$what: no new $kind screen to compare with"; return 1; }
    has_geometry "$current" "$monitor" ||
        { problem "$what: the new $kind screen is at $(window_geometry "$current"), not over $monitor"; return 1; }
    settled_pixels "$monitor" "$shot-new.png" || { problem "$what: no screenshot of the new window"; return 1; }
    differing=$(compare -metric AE "$shot-changed.png" "$shot-new.png" "$shot-difference.png" 2>&1 >/dev/null)
    echo "$(printf '%02d' $changes) $what: the $kind screen over $monitor, $differing pixels differ from a new one"
    local x y w h
    IFS=, read -r x y w h <<<"$monitor"
    [ "${differing%% *}" -le $((w * h * allowed_per_2000 / 2000)) ] 2>/dev/null ||
        { problem "$what: $differing pixels differ from a new $kind screen ($shot-*.png)"; return 1; }
}

# go XDOTOOL KIND: a move made with the xdotool command words XDOTOOL on the
# current window; the new window of KIND covers the same monitor and is
# made the active one
go() {
    local monitor next
    monitor=$(covered_monitor "$current")
    [ -n "$monitor" ] || { problem "window $current covers no monitor before '$1'"; return 1; }
    activate "$current" || { problem "window $current did not become active before '$1'"; return 1; }
    # shellcheck disable=SC2086
    xdotool $1
    next=$(wait_new_window "$current") || { problem "'$1' did not open the $2 screen"; return 1; }
    wait_covers "$next" "$monitor" "the $2 screen" || return 1
    wait_single_visible || { problem "more than one window visible after the $2 screen opened"; return 1; }
    current=$next
    activate "$current" || { problem "the $2 screen did not become active"; return 1; }
}

keys() {
    activate "$current" && xdotool key --delay 50 "$@"
}

# Focus starts on "Pulse filtering" on the menu, on "Back" elsewhere; the
# menu's buttons are, in order, pulse, beam, image, authors, exit.
load_defaults() { go "key --delay 50 Tab space" "$1"; }
new_menu() { go "key space" pulse && go "key space" menu; }
# from the authors page of a start screen over the 1920 x 1080 laptop: its
# "Back to menu", "Pulse filtering" there, "Back", and "Authors" on the new
# start screen
new_authors() {
    [ "$(covered_monitor "$current")" = 0,0,1920,1080 ] ||
        { problem "the authors page is not over the 1920 x 1080 laptop"; return 1; }
    activate "$current" && xdotool mousemove 960 1017 click 1 &&
        go "mousemove 960 567 click 1" pulse && go "key space" menu && keys Tab Tab Tab space
}

laptop=1920x1080
projector=1024x768
mirrored=1024x768                  # the laptop's mode for a projector in mirror mode
small_laptop=1366x768

hall() {
    set_monitors $laptop $projector
    start_program env -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
        -u QT_ENABLE_HIGHDPI_SCALING -u QT_SCALE_FACTOR -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        QT_QPA_PLATFORM=xcb "$program"
    current=$(wait_new_window) || { problem "no window titled Vellora appeared"; return 1; }
    wait_covers "$current" "0,0,1920,1080" "the start screen" || return 1

    # the laptop's mode under the start screen, then under its authors page
    set_monitors $mirrored $projector
    after_change "the laptop mirrored at $mirrored" menu new_menu || return 1
    move_to "0,0,1024,768" && keys Tab Tab Tab space || return 1         # "Authors"
    set_monitors $laptop $projector
    after_change "the laptop back at $laptop, on the authors page" menu new_authors || return 1

    # the pulse screen: the laptop's mode, then on the projector, unplugged
    # under it and plugged in again
    activate "$current" && xdotool mousemove 960 1017 click 1 || return 1  # "Back to menu"
    go "mousemove 960 567 click 1" pulse || return 1
    set_monitors $small_laptop $projector
    after_change "the laptop at $small_laptop" pulse load_defaults pulse || return 1
    move_to "1366,0,1024,768" || return 1
    set_monitors $small_laptop
    after_change "the projector unplugged" pulse load_defaults pulse || return 1
    set_monitors $small_laptop $projector
    move_to "1366,0,1024,768" || return 1
    after_change "the projector plugged in again, the screen moved there" pulse load_defaults pulse || return 1

    # the beam screen on the projector, unplugged under it
    go "key space" menu && go "key --delay 50 Tab space" beam || return 1
    set_monitors $small_laptop
    after_change "the projector unplugged under the beam screen" beam load_defaults beam || return 1

    # the image screen: the laptop's mode, the lid closed and opened
    set_monitors $laptop $projector
    go "key space" menu && go "key --delay 50 Tab Tab space" image || return 1
    set_monitors $mirrored $projector
    after_change "the laptop mirrored at $mirrored under the image screen" image load_defaults image || return 1
    set_monitors off $projector
    after_change "the lid closed" image load_defaults image || return 1
    set_monitors $laptop $projector
    after_change "the lid opened" image load_defaults image || return 1
    # "Back" opens the start screen over the monitor the image screen covers
    go "key space" menu || return 1

    # the lid closed and opened under the pulse screen on the projector: the
    # outputs move under the window, and "Back" must open over the monitor
    # that the window covers then
    go "key space" pulse && move_to "1920,0,1024,768" || return 1
    set_monitors off $projector
    after_change "the lid closed under the pulse screen on the projector" pulse load_defaults pulse || return 1
    set_monitors $laptop $projector
    after_change "the lid opened again" pulse load_defaults pulse && go "key space" menu || return 1

    keys Tab Tab Tab Tab space || { problem "the last start screen did not become active"; return 1; }  # "Exit"
    wait_program_end
    [ "$exit_code" = 0 ] || { problem "exit code $exit_code after Exit"; return 1; }
}

start_xorg
start_window_manager openbox
hall || fail "the hall changed and the program did not follow ($changes changes; screenshots in $shots)"
echo "PASS: $name, $changes changes of the hall"
