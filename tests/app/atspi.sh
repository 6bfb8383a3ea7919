#!/bin/bash
# The pulse screen as a screen reader reads it: the real program on a private
# X server, session bus and accessibility bus, read and driven over AT-SPI by
# atspi_check.py beside this file. Usage: atspi.sh PROGRAM PYTHON (a Python
# that has pyatspi). Everything started here is ended on exit, and nothing
# is written outside a scratch folder.
set -u
program=$1
python=$2
checker="$(cd "$(dirname "$0")" && pwd)/atspi_check.py"
. "$(dirname "$0")/../support/a11ybus.sh"
edition=en
case "$(basename "$program")" in *_ru) edition=ru ;; esac

dir=$(mktemp -d)
cleanup() {
    end_started_processes
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in app launcher; do
        [ -s "$dir/$log.log" ] && sed "s/^/  $log: /" "$dir/$log.log" >&2
    done
    exit 1
}

wait_until() {
    local what=$1 deadline=$((SECONDS + 60))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && fail "gave up after 60 s waiting for $what"
        sleep 0.05
    done
}

# The X server keeps its root window's properties when its last client goes
# (by default it resets and drops them).
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -noreset -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
pids="$pids $!"
wait_until "Xvfb to name its display" test -s "$dir/display"
export DISPLAY=":$(head -n 1 "$dir/display")"

# a session bus of our own; the buses keep their sockets in the scratch folder
export HOME="$dir" XDG_RUNTIME_DIR="$dir"
start_accessibility_buses "$dir"

# Qt 5.15 that learns the accessibility bus only from the session bus asks
# for the address without waiting, registers with the registry before it is
# connected, and never registers again: the program stays out of the tree.
# The address on the root window connects it at once.
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$a11y" || fail "cannot put the bus address on the root window"

QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$dir/app.log" 2>&1 &
app_pid=$!
pids="$app_pid $pids"

"$python" "$checker" "$edition" || fail "the screen as read over AT-SPI"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended by itself"
echo "PASS"
