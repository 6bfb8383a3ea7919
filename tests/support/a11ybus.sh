# Sourced by the tests that drive the program over AT-SPI (tests/app/atspi.sh,
# tests/e2e/wayland.sh). start_accessibility_buses FOLDER starts a session
# bus of our own and at-spi2-core's accessibility bus beside it (their
# sockets where XDG_RUNTIME_DIR says, their output in FOLDER), exports
# DBUS_SESSION_BUS_ADDRESS, adds their processes to $pids, and sets $a11y to
# the accessibility bus's address. It uses the caller's fail and wait_until.

a11y_address() {
    a11y=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
        sed -n 's/^ *string "\(.*\)"$/\1/p')
    [ -n "$a11y" ]
}

start_accessibility_buses() {
    local dir=$1 launcher
    dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$dir/bus" || fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$dir/bus")
    pids="$pids $(sed -n 2p "$dir/bus")"
    launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher
    "$launcher" --launch-immediately >"$dir/launcher.log" 2>&1 &
    pids="$pids $!"
    wait_until "the accessibility bus" a11y_address || fail "no accessibility bus"
}
