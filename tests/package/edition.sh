# shellcheck shell=bash
# Sourced by the package scripts after tests/e2e/xsession.sh and start_x:
# starts one installed edition the way a user would and checks what an
# installation can get wrong.
#
#   check_edition NAME PROGRAM_DIR SHOT_DIR COMMAND...
#
# COMMAND starts the program (from a folder other than its own). The checks:
# a window titled "Vellora" covers the screen; the program works in its own
# folder PROGRAM_DIR (as this machine sees it); the start screen read its
# logos and the image screen ("Image filtering", Tab Tab space) read its
# default picture, with no message box over it (a picture that is missing
# shows one, titled "Error"); "Back" and "Exit" end the program with exit
# code 0. Screenshots of both screens go to SHOT_DIR; the middle of the image
# screen's input surface must not be of one colour.
#
# Needs xdotool, xwininfo, import (ImageMagick) and strace on this machine.

# The process of the edition being checked, for the caller's clean-up: strace
# leaves the program running when it is ended itself.
edition_pid=""
end_edition() {
    [ -n "$edition_pid" ] && kill -KILL "$edition_pid" 2>/dev/null
    edition_pid=""
}

# Whether the trace shows the program opening $1 with success (a call that
# another thread interrupted shows its result on a later line: taken as read).
read_ok() {
    grep -E "openat\(AT_FDCWD, \"$1\"" "$trace" | grep -qvE ' = -1 '
}

check_edition() {
    local name=$1 program_dir=$2 shots=$3
    shift 3
    local trace="$session_dir/$name.trace" start image menu pid cwd size spread windows
    : >"$trace"
    # strace follows the command into a chroot too: the paths it shows are
    # those the program asked for
    # LeakSanitizer cannot work under ptrace: in a sanitizer build it is
    # switched off for this traced run, the rest of ASan stays
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        start_program strace -f -qq -e trace=openat,chdir -o "$trace" "$@"

    start=$(wait_new_window) || fail "$name: no window titled Vellora appeared"
    size=$(window_size "$start")
    local w=${size%x*} h=${size#*x}
    if [ "$w" -lt 1824 ] || [ "$h" -lt 1026 ]; then
        fail "$name: the start screen is ${size}, not full-screen"
    fi

    pid=$(xdotool getwindowpid "$start") || fail "$name: the window names no process"
    edition_pid=$pid
    cwd=$(readlink "/proc/$pid/cwd")
    [ "$cwd" = "$(readlink -f "$program_dir")" ] ||
        fail "$name: works in $cwd, not in its own folder $program_dir"

    xdotool windowactivate --sync "$start" >/dev/null 2>&1
    sleep 0.5
    import -window root "$shots/${name}_start.png"
    for picture in ./bin/tarn.png ./bin/lyn.png; do
        read_ok "${picture//./\\.}" || fail "$name: the start screen did not read $picture"
    done

    xdotool key --delay 80 Tab Tab space       # "Image filtering"
    image=$(wait_new_window "$start")
    # a message box would be one more visible window of the program
    sleep 2
    windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)
    if [ -z "$image" ] || [ "$(printf '%s\n' "$windows" | grep -c .)" != 1 ]; then
        import -window root "$shots/${name}_image.png"
        fail "$name: the image screen did not open alone; visible windows:$(
            for id in $windows; do printf ' "%s"' "$(xdotool getwindowname "$id")"; done)"
    fi
    read_ok '\./images/tarn_blur\.bmp' || fail "$name: the image screen did not read ./images/tarn_blur.bmp"
    import -window root "$shots/${name}_image.png"
    # the middle of the input surface, left; one colour there means no picture
    spread=$(convert "$shots/${name}_image.png" -crop 520x520+60+400 +repage \
        -format '%[fx:standard_deviation]' info: 2>/dev/null)
    awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' ||
        fail "$name: the input surface is one colour (spread ${spread:-?}): no picture shown"

    xdotool windowactivate --sync "$image" >/dev/null 2>&1
    sleep 0.3
    xdotool key --delay 80 space               # focus starts on "Back"
    menu=$(wait_new_window "$image") || fail "$name: Back did not show the start screen"
    xdotool windowactivate --sync "$menu" >/dev/null 2>&1
    sleep 0.3
    xdotool key --delay 80 Tab Tab Tab Tab space   # "Exit"
    wait_program_end
    [ "$exit_code" = 0 ] || fail "$name: exit code $exit_code"
    edition_pid=""
    echo "PASS: $name"
}

# The files an installation holds, relative to its prefix.
expected_files() {
    printf '%s\n' \
        bin/vellora_en bin/vellora_ru \
        lib/vellora/vellora_en lib/vellora/vellora_ru \
        lib/vellora/bin/tarn.png lib/vellora/bin/lyn.png \
        lib/vellora/bin/pellan.jpg lib/vellora/bin/orvik.jpg \
        lib/vellora/images/tarn_blur.bmp \
        share/applications/vellora-en.desktop share/applications/vellora-ru.desktop
    for size in 16 24 32 48 64 128 256; do
        echo "share/icons/hicolor/${size}x${size}/apps/vellora.png"
    done
}

# Reads the Exec line of the desktop entry $1 into the array exec_cmd: the
# string escapes of the value undone, then split into words as the shell
# does, which for the quoting the desktop entry format allows gives the same
# words; field codes (%f, %U, ...) are dropped.
read_exec() {
    local line word words=()
    line=$(sed -n 's/^Exec=//p' "$1" | head -n 1)
    [ -n "$line" ] || fail "$1 has no Exec line"
    line=${line//\\\\/\\}
    eval "words=($line)"
    exec_cmd=()
    for word in "${words[@]}"; do
        [[ $word =~ ^%[a-zA-Z]$ ]] || exec_cmd+=("$word")
    done
}

# Validates the desktop entries given; hints are shown, errors fail.
validate_entries() {
    command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (package desktop-file-utils)"
    desktop-file-validate "$@" || fail "the desktop entries do not validate"
}
