#!/usr/bin/env bash
# Runs the screen-size test program $1 on three private X servers in turn,
# each with openbox: 800 x 600, 1920 x 1080, and 3840 x 2160 with Qt's scale
# factor 2 (1920 x 1080 logical pixels at a device-pixel ratio of 2). The
# program shows every screen full-screen, checks it and leaves a screenshot
# in screenshots/ of the working directory, which must be the build folder.
# Every screen kind is run even when an earlier one fails.
set -u
. "$(dirname "$0")/xsession.sh"

test_program=$(readlink -f "$1")

stop_x() {
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    wm_pid=""
    xvfb_pid=""
}

failed=""
for kind in 800x600:1 1920x1080:1 3840x2160:2; do
    size=${kind%:*}
    ratio=${kind#*:}
    echo "=== $size, device-pixel ratio $ratio"
    start_x "$size"
    # only the ratio asked for: nothing from the caller's environment scales
    env -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING \
        -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$ratio" "$test_program"
    code=$?
    [ "$code" = 0 ] || failed="$failed $size@$ratio (exit code $code)"
    stop_x
done

[ -z "$failed" ] || fail "screens with problems at:$failed"
echo "PASS: $(basename "$test_program")"
