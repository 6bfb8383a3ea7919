# Sourced by the end-to-end scripts: a private 1920 x 1080 X server at 96 dpi
# with a window manager (without one, full-screen requests are not honoured),
# and helpers to find the program's windows. Everything started here is ended
# on exit.
#
# Every wait here ends as soon as what it waits for holds, and gives up only
# after $patience seconds: far longer than any step takes on a loaded
# machine (the sanitized suite runs its tests side by side), so that only a
# step that never comes fails. On giving up it says what it waited for.

session_dir=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
patience=${VELLORA_E2E_PATIENCE:-60}

end_session() {
    for pid in $app_pid $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$session_dir"
}
trap end_session EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$session_dir/app.log" ] && sed 's/^/  program: /' "$session_dir/app.log" >&2
    exit 1
}

# wait_until WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds.
# After $patience seconds (or $wait_bound, when set) it gives up, says on
# standard error that it waited for WHAT, and fails.
wait_until() {
    local what=$1 bound=${wait_bound:-$patience}
    shift
    local deadline=$((SECONDS + bound))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "gave up after $bound s waiting for $what" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Starts the X server, 1920 x 1080 unless another WIDTHxHEIGHT is given,
# and the window manager.
start_x() {
    rm -f "$session_dir/display"
    # -displayfd picks a free display number, so parallel runs never collide
    Xvfb -displayfd 3 -screen 0 "${1:-1920x1080}x24" -dpi 96 -nolisten tcp 3>"$session_dir/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    wait_until "Xvfb to name its display" test -s "$session_dir/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$session_dir/display")"
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    wait_until "openbox to manage the display" window_manager_running || fail "openbox did not start"
}

window_manager_running() {
    wmctrl -m >/dev/null 2>&1
}

start_program() {
    "$@" >"$session_dir/app.log" 2>&1 &
    app_pid=$!
}

# The ids of the visible windows titled "Vellora", one a line.
visible_windows() {
    xdotool search --onlyvisible --name '^Vellora$' 2>/dev/null
}

visible_count() {
    visible_windows | grep -c .
}

# Prints the id of the one visible window titled "Vellora" that is not $1,
# once there is exactly one.
one_new_window() {
    new_ids=$(visible_windows | grep -vx "$1")
    [ "$(printf '%s\n' "$new_ids" | grep -c .)" = 1 ]
}
wait_new_window() {
    local old=${1:-none}
    wait_until "one new visible window titled Vellora besides $old" one_new_window "$old" || return 1
    echo "$new_ids"
}

window_size() {
    xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Waits until the window $1 is WIDTHxHEIGHT $2 (the window manager's answer
# to a full-screen request may come after the window is mapped).
has_size() { [ "$(window_size "$1")" = "$2" ]; }
wait_window_size() {
    wait_until "window $1 to be $2" has_size "$1" "$2" ||
        { echo "  window $1 is $(window_size "$1")" >&2; return 1; }
}

# Succeeds once exactly one window titled "Vellora" is visible: the window
# system may show the new screen a moment before it has unmapped the one
# that it replaced.
single_visible() { [ "$(visible_count)" = 1 ]; }
wait_single_visible() {
    wait_until "a single visible window titled Vellora" single_visible
}

# Makes $1 the active window and waits until the window manager says it is:
# from then on key presses go to it.
# (asked again at every look, in case the manager was not ready for the first
# request)
is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    xdotool windowactivate "$1" >/dev/null 2>&1
    return 1
}
activate() {
    wait_until "window $1 to become the active window" is_active "$1"
}

# Waits for the program to end ($1 seconds at most, $patience unless given);
# sets exit_code (124 if it did not end).
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_program_end() {
    exit_code=124
    wait_bound=${1:-$patience} wait_until "the program to end" program_ended || return 0
    wait "$app_pid"
    exit_code=$?
    app_pid=""
}
