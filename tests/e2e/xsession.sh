# Sourced by the end-to-end scripts: a private 1920 x 1080 X server at 96 dpi
# with a window manager (without one, full-screen requests are not honoured),
# and helpers to find the program's windows. Everything started here is ended
# on exit.

session_dir=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""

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

# Starts the X server, 1920 x 1080 unless another WIDTHxHEIGHT is given,
# and the window manager.
start_x() {
    rm -f "$session_dir/display"
    # -displayfd picks a free display number, so parallel runs never collide
    Xvfb -displayfd 3 -screen 0 "${1:-1920x1080}x24" -dpi 96 -nolisten tcp 3>"$session_dir/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$session_dir/display" ] && break
        sleep 0.05
    done
    [ -s "$session_dir/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$session_dir/display")"
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        wmctrl -m >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "openbox did not start"
}

start_program() {
    "$@" >"$session_dir/app.log" 2>&1 &
    app_pid=$!
}

# Prints the id of the one visible window titled "Vellora" that is not $1,
# waiting up to 10 s for it.
wait_new_window() {
    local old=${1:-none} ids
    for _ in $(seq 200); do
        ids=$(xdotool search --onlyvisible --name '^Vellora$' 2>/dev/null | grep -vx "$old")
        if [ "$(printf '%s\n' "$ids" | grep -c .)" = 1 ]; then
            echo "$ids"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

window_size() {
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

visible_count() {
    xdotool search --onlyvisible --name '^Vellora$' 2>/dev/null | grep -c .
}

# Succeeds once exactly one window titled "Vellora" is visible, waiting up to
# 5 s: the window system may show the new screen a moment before it has
# unmapped the one that it replaced.
wait_single_visible() {
    for _ in $(seq 100); do
        [ "$(visible_count)" = 1 ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to $1 s (10 s unless given) for the program to end; sets
# exit_code (124 if it did not).
wait_program_end() {
    exit_code=124
    for _ in $(seq $((${1:-10} * 20))); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            wait "$app_pid"
            exit_code=$?
            app_pid=""
            return 0
        fi
        sleep 0.05
    done
}
