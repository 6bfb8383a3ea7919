# Sourced by the tests that drive the program over AT-SPI (tests/app/atspi.sh,
# tests/e2e/wayland.sh). start_accessibility_buses FOLDER starts a session
# bus of our own and at-spi2-core's accessibility bus beside it (their
# sockets where XDG_RUNTIME_DIR says, their output in FOLDER), exports
# DBUS_SESSION_BUS_ADDRESS, adds their processes to $pids, and sets $a11y to
# the accessibility bus's address; start_session_bus and
# start_accessibility_bus do each half. They use the caller's fail and
# wait_until. end_started_processes ends every process in $pids, those the
# caller added too.

pids=""
end_started_processes() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null
    done
}

a11y_address() {
    a11y=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
        sed -n 's/^ *string "\(.*\)"$/\1/p')
    [ -n "$a11y" ]
}

start_session_bus() {
    dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$1/bus" || fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$1/bus")
    pids="$pids $(sed -n 2p "$1/bus")"
}

start_accessibility_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher
    "$launcher" --launch-immediately >"$1/launcher.log" 2>&1 &
    pids="$pids $!"
    wait_until "the accessibility bus" a11y_address || fail "no accessibility bus"
}

start_accessibility_buses() {
    start_session_bus "$1"
    start_accessibility_bus "$1"
}
