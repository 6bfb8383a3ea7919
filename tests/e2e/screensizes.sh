#!/usr/bin/env bash
# Runs the screen-size test program $1 on a private X server with openbox in
# the case that $2 names: WIDTHxHEIGHT device pixels, then any of
#   _dpiN    the desktop's text scaling, Xft.dpi N in the server's resources
#            before the program starts (without it, the server's own 96 dpi)
#   _scaleF  Qt's scale factor F for this one program (QT_SCALE_FACTOR)
#   _auto    Qt's automatic scaling switched on, as desktops that scale do
#            (QT_AUTO_SCREEN_SCALE_FACTOR=1)
# e.g. 1920x1080_dpi144_auto. The program must then see a device-pixel ratio
# of N / 96 times F; it shows every screen full-screen, checks it and leaves
# a screenshot and the form's layout in screenshots/$2/ of the working
# directory, which must be the build folder. A scaled case must lay every
# form out as the same logical screen at 96 dpi does (1920 x 1080 at 150 %
# as 1280 x 720): that screen is run too, into screenshots/$2/unscaled/.
set -u
. "$(dirname "$0")/xsession.sh"

test_program=$(readlink -f "$1")
case_name=$2

pixels=${case_name%%_*}
dpi=""
scale=1
auto=""
for option in $(tr _ ' ' <<<"${case_name#"$pixels"}"); do
    case $option in
    dpi*) dpi=${option#dpi} ;;
    scale*) scale=${option#scale} ;;
    auto) auto=1 ;;
    *) fail "unknown option $option in the case $case_name" ;;
    esac
done
ratio=$(awk -v dpi="${dpi:-96}" -v scale="$scale" 'BEGIN { print dpi / 96 * scale }')

stop_x() {
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    wm_pid=""
    xvfb_pid=""
}

# run_on PIXELS XFT_DPI SCALE AUTO FOLDER RATIO [REFERENCE]: the program on
# its own X server; its screenshots go to screenshots/FOLDER, and its layouts
# are compared with those in screenshots/REFERENCE when given.
run_on() {
    echo "=== $1, Xft.dpi ${2:-unset}, scale factor $3, automatic scaling $([ -n "$4" ] && echo on || echo off):" \
        "ratio $6"
    start_x "$1"
    if [ -n "$2" ]; then
        echo "Xft.dpi: $2" | xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi"
    fi
    # only the scaling asked for: nothing from the caller's environment scales
    env -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING \
        -u QT_SCALE_FACTOR_ROUNDING_POLICY -u QT_DEVICE_PIXEL_RATIO -u QT_USE_PHYSICAL_DPI \
        -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        ${4:+QT_AUTO_SCREEN_SCALE_FACTOR=1} QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$3" \
        VELLORA_SCREEN_CASE="$5" VELLORA_SCREEN_RATIO="$6" VELLORA_SCREEN_REFERENCE="${7:+screenshots/$7}" \
        "$test_program"
    code=$?
    stop_x
    return $code
}

# A scaled case must lay every form out as the same logical screen at 96 dpi
# does: that screen runs first, and the scaled run compares its layouts with
# what it left.
failed=""
reference=""
if [ "$ratio" != 1 ]; then
    # Qt rounds the logical screen to whole pixels (1366 x 768 at 125 % is
    # 1093 x 614)
    logical=$(awk -v size="$pixels" -v ratio="$ratio" 'BEGIN {
        split(size, wh, "x"); printf "%dx%d", wh[1] / ratio + 0.5, wh[2] / ratio + 0.5 }')
    reference=$case_name/unscaled
    # at Xft.dpi 96, as a desktop at 100 % sets it: without it Qt takes the
    # server's dpi from its size in whole millimetres (1536 px on 406 mm are
    # 96.09 dpi, a ratio of 1.001)
    run_on "$logical" 96 1 "" "$reference" 1 || failed="$failed $logical (exit code $?)"
fi
run_on "$pixels" "$dpi" "$scale" "$auto" "$case_name" "$ratio" "$reference" ||
    failed="$failed $case_name (exit code $?)"

[ -z "$failed" ] || fail "screens with problems at:$failed"
echo "PASS: $(basename "$test_program") $case_name"
