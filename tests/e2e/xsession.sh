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
xorg_pid=""
wm_pid=""
# fluxbox can hang in its own SIGTERM handler (seen: blocked on a lock,
# SIGTERM masked, for good), so it is ended with SIGKILL
wm_signal=TERM
app_pid=""
patience=${VELLORA_E2E_PATIENCE:-60}

end_session() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill -"$wm_signal" "$wm_pid" 2>/dev/null
    for pid in $xvfb_pid $xorg_pid; do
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
    start_window_manager openbox
}

# Starts a real X server with several monitors instead: Xorg with the dummy
# video driver, whose RandR outputs DUMMY0, DUMMY1, ... are set up with
# set_monitors. Xvfb has a single screen whatever its size. Needs root.
# Its configuration and log stay in the session folder, and -configdir
# points at an empty folder there: the machine's own X configuration
# (/etc/X11) is not read, no graphics card or input device is touched, and
# -displayfd takes a display number that no running server has.
start_xorg() {
    mkdir -p "$session_dir/xorg.conf.d"
    # input devices are neither looked for nor added: the test's key
    # presses come through XTEST
    cat >"$session_dir/xorg.conf" <<'END'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 262144
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 5760 2160
    EndSubSection
EndSection
END
    rm -f "$session_dir/display"
    Xorg -displayfd 3 -config "$session_dir/xorg.conf" -configdir "$session_dir/xorg.conf.d" \
        -logfile "$session_dir/xorg.log" -noreset -nolisten tcp -novtswitch -sharevts \
        3>"$session_dir/display" >/dev/null 2>&1 &
    xorg_pid=$!
    wait_until "Xorg to name its display" test -s "$session_dir/display" ||
        { tail -n 20 "$session_dir/xorg.log" >&2; fail "Xorg did not start (its log's end above)"; }
    export DISPLAY=":$(head -n 1 "$session_dir/display")"
}

# set_monitors WxH WxH ...: the first size on DUMMY0, the primary monitor
# at 0,0, each next one on the next output, to the right of the previous
# one, and every other output off. A size "off" switches its output off (a
# laptop's lid closed): the first one on is then the primary. Waits until
# the server reports that layout.
set_monitors() {
    local args=() x=0 n=0 size mode primary=""
    for size in "$@"; do
        if [ "$size" = off ]; then
            args+=(--output "DUMMY$n" --off)
            n=$((n + 1))
            continue
        fi
        mode="vellora_$size"
        # a mode of our own per size, on every output that gets it (the
        # dummy driver offers its built-in ones only on DUMMY0)
        if ! xrandr | grep -q "^ *$mode "; then
            local w=${size%x*} h=${size#*x}
            # blanking as in CVT's reduced-blanking timings, 60 Hz
            xrandr --newmode "$mode" $(((w + 160) * (h + 30) * 60 / 1000))e-3 \
                "$w" $((w + 48)) $((w + 80)) $((w + 160)) "$h" $((h + 3)) $((h + 8)) $((h + 30)) ||
                fail "xrandr cannot make the mode $size"
        fi
        xrandr --addmode "DUMMY$n" "$mode" 2>/dev/null
        args+=(--output "DUMMY$n" --mode "$mode" --pos "${x}x0")
        [ -z "$primary" ] && args+=(--primary) && primary=DUMMY$n
        x=$((x + ${size%x*}))
        n=$((n + 1))
    done
    local out
    for out in $(xrandr | awk '/^DUMMY[0-9]+ connected/ {print $1}'); do
        [ "${out#DUMMY}" -ge "$n" ] && args+=(--output "$out" --off)
    done
    xrandr "${args[@]}" || fail "xrandr cannot set the monitors $*"
    wait_until "the monitors $* to be set" monitors_are "$@" ||
        { xrandr --listmonitors >&2; fail "the monitors are not $*"; }
}

# Prints the monitors as X,Y,W,H, one a line, the primary first.
monitors() {
    xrandr --listmonitors | awk 'NR > 1 {
        split($3, g, /[\/x+]/); print g[5] "," g[6] "," g[1] "," g[3] }'
}

monitors_are() {
    local expected="" x=0 size
    for size in "$@"; do
        [ "$size" = off ] && continue
        expected+="$x,0,${size%x*},${size#*x}"$'\n'
        x=$((x + ${size%x*}))
    done
    [ "$(monitors)" = "${expected%$'\n'}" ]
}

# start_window_manager [openbox|fluxbox]: starts it and waits until it
# manages the display. Fluxbox writes its settings into ~/.fluxbox on its
# first start: its home is a folder of the session. Its style's wallpaper is
# switched off: setting it starts fbsetbg, which fails here and maps a
# message window at some moment, which would take the focus from the program.
start_window_manager() {
    wm_name=${1:-openbox}
    wm_signal=TERM
    [ "$wm_name" = fluxbox ] && wm_signal=KILL
    launch_window_manager
    wait_until "$wm_name to manage the display" window_manager_up ||
        { sed 's/^/  window manager: /' "$session_dir/wm.log" >&2; fail "$wm_name did not start"; }
}

launch_window_manager() {
    case $wm_name in
        fluxbox)
            mkdir -p "$session_dir/home/.fluxbox"
            echo 'background: none' >"$session_dir/home/.fluxbox/overlay"
            HOME="$session_dir/home" fluxbox >>"$session_dir/wm.log" 2>&1 & ;;
        *)
            "$wm_name" >>"$session_dir/wm.log" 2>&1 & ;;
    esac
    wm_pid=$!
}

# Whether the window manager manages the display; one that has ended
# without doing so (it found the display not ready) is started again.
window_manager_up() {
    window_manager_is "$wm_name" && return 0
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        echo "$wm_name ended before it managed the display; started again" >>"$session_dir/wm.log"
        launch_window_manager
    fi
    return 1
}

# Ends the window manager and waits until none manages the display, so that
# the next one starts on a display of its own.
stop_window_manager() {
    [ -n "$wm_pid" ] || return 0
    kill -"$wm_signal" "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=""
    wait_until "$wm_name to let go of the display" no_window_manager || fail "$wm_name did not end"
}

window_manager_running() {
    wmctrl -m >/dev/null 2>&1
}

no_window_manager() { ! window_manager_running; }

# the name that the manager itself gives, "Openbox" or "Fluxbox"
window_manager_is() {
    wmctrl -m 2>/dev/null | grep -qix "Name: $1"
}

start_program() {
    "$@" >"$session_dir/app.log" 2>&1 &
    app_pid=$!
}

# Makes the empty home and XDG folders under $1 for start_plain.
make_user_folders() {
    for d in home config cache data state runtime; do
        mkdir -p "$1/$d" || return 1
    done
    chmod 700 "$1/runtime"
}

# Starts the command after $1 in a plain environment: nothing from the
# caller's (a session manager, a platform theme, a live session bus) takes
# part, and the home and XDG folders are those under $1 (make_user_folders),
# where anything kept for the user would show. The command may begin with
# more VAR=value; the sanitizers' options are passed on.
start_plain() {
    local user=$1
    shift
    start_program env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" \
        HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_CACHE_HOME="$user/cache" \
        XDG_DATA_HOME="$user/data" XDG_STATE_HOME="$user/state" XDG_RUNTIME_DIR="$user/runtime" \
        ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"} ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        "$@"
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

# --- driving the program: clicks, keys, the screen, its other windows

# Clicks and keys go to the active window in order, and the program handles
# each before the next: no pause is needed between them. $3: the button
# (1 unless given, 3 for the context menu).
click() {
    xdotool mousemove "$1" "$2" click "${3:-1}"
}

keys() {
    xdotool key --delay 80 "$@"
}

screen_hash() {
    import -window root rgb:- 2>/dev/null | md5sum
}

screen_changed_from() { [ "$(screen_hash)" != "$1" ]; }

# Succeeds when the screen looks as it did at the previous call: a screen
# that has been painted and is left alone.
last_hash=""
screen_settled() {
    local now
    now=$(screen_hash)
    [ "$now" = "$last_hash" ] && return 0
    last_hash=$now
    return 1
}
settled_hash() {
    last_hash=""
    wait_until "the screen to settle" screen_settled || return 1
    echo "$last_hash"
}

# Prints the one visible window of the program $prog_pid that is neither $1
# nor $2 (a dialog, a menu or a message box over a screen), once there is one.
one_other_window() {
    other_ids=$(xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null | grep -vx "$1" | grep -vx "$2")
    [ "$(printf '%s\n' "$other_ids" | grep -c .)" = 1 ]
}
wait_other_window() {
    wait_until "one more visible window of the program" one_other_window "$1" "${2:-none}" || return 1
    echo "$other_ids"
}

# Waits for the program $prog_pid to show a single window.
program_alone() { [ "$(xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null | grep -c .)" = 1 ]; }
wait_alone() {
    wait_until "the program to show a single window" program_alone
}

# --- monitors and the windows over them (the two-monitor tests)

# X,Y,W,H of the window $1: its absolute upper-left corner and its size
window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y "," w "," h}'
}
has_geometry() { [ "$(window_geometry "$1")" = "$2" ]; }

# Waits until the window $1 covers exactly the monitor X,Y,W,H $2.
wait_covers() {
    wait_until "window $1 to cover the monitor $2" has_geometry "$1" "$2" ||
        { problem "$3: window $1 is at $(window_geometry "$1"), not over the monitor $2"; return 1; }
}

problem() { echo "  $*" >&2; }

# The part of the screen that the monitor X,Y,W,H $1 shows, written to $2
# (raw pixels on standard output unless given).
monitor_pixels() {
    local x y w h
    IFS=, read -r x y w h <<<"$1"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "${2:-rgb:-}" 2>/dev/null
}

# Succeeds when the monitor looks as it did at the previous call: a screen
# that has been painted and is left alone.
last_hash=""
monitor_settled() {
    local now
    now=$(monitor_pixels "$1" | md5sum)
    [ "$now" = "$last_hash" ] && return 0
    last_hash=$now
    return 1
}

# move_to MONITOR: the lecturer drags the current window to the monitor
# X,Y,W,H: out of full-screen, moved, full-screen again, there. It is moved
# as a window smaller than the monitor: fluxbox leaves a window of exactly
# the monitor's size that it makes full-screen where its title bar had put
# it, 19 px low (any program's window, ImageMagick's display too).
move_to() {
    local x y w h
    IFS=, read -r x y w h <<<"$1"
    wmctrl -i -r "$current" -b remove,fullscreen &&
        wmctrl -i -r "$current" -e "0,$((x + 50)),$((y + 50)),$((w - 100)),$((h - 100))" &&
        wmctrl -i -r "$current" -b add,fullscreen ||
        { problem "wmctrl could not move window $current"; return 1; }
    wait_covers "$current" "$1" "the screen moved by the window manager"
}
