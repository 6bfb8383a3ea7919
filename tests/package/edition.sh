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

# Whether the screen (or the picture file $2), cut by the ImageMagick
# options $1, has more than one colour; sets spread.
not_one_colour() {
    # shellcheck disable=SC2086 # the options are words
    if [ -n "${2:-}" ]; then
        spread=$(convert "$2" $1 -format '%[fx:standard_deviation]' info: 2>/dev/null)
    else
        spread=$(import -window root png:- 2>/dev/null | convert - $1 -format '%[fx:standard_deviation]' info: 2>/dev/null)
    fi
    awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }'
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
    covers_screen() {
        local size w h
        size=$(window_size "$1")
        w=${size%x*} h=${size#*x}
        [ "${w:-0}" -ge 1824 ] && [ "${h:-0}" -ge 1026 ]
    }
    wait_until "the start screen to cover the screen" covers_screen "$start" ||
        fail "$name: the start screen is $(window_size "$start"), not full-screen"

    pid=$(xdotool getwindowpid "$start") || fail "$name: the window names no process"
    edition_pid=$pid
    cwd=$(readlink "/proc/$pid/cwd")
    [ "$cwd" = "$(readlink -f "$program_dir")" ] ||
        fail "$name: works in $cwd, not in its own folder $program_dir"

    activate "$start" || fail "$name: the start screen did not become active"
    for picture in ./bin/tarn.png ./bin/lyn.png; do
        read_ok "${picture//./\\.}" || fail "$name: the start screen did not read $picture"
    done
    # the logos are read before the first paint; the shot waits for a
    # window that is not of one colour
    wait_until "the start screen to be painted" not_one_colour "" ||
        fail "$name: the start screen was never painted"
    import -window root "$shots/${name}_start.png"

    xdotool key --delay 80 Tab Tab space       # "Image filtering"
    image=$(wait_new_window "$start")
    # Either the picture on the input surface (the middle of it, left) or a
    # message box, which would be one more visible window of the program:
    # the box comes before the picture is shown, if at all.
    picture_or_box() {
        windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)
        [ "$(printf '%s\n' "$windows" | grep -c .)" -gt 1 ] && return 0
        not_one_colour "-crop 520x520+60+400 +repage"
    }
    wait_until "a picture on the image screen's input surface, or a message box" picture_or_box
    windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)
    import -window root "$shots/${name}_image.png"
    if [ -z "$image" ] || [ "$(printf '%s\n' "$windows" | grep -c .)" != 1 ]; then
        fail "$name: the image screen did not open alone; visible windows:$(
            for id in $windows; do printf ' "%s"' "$(xdotool getwindowname "$id")"; done)"
    fi
    # read by the picture decoder, which is handed the whole path
    read_ok '[^"]*/images/tarn_blur\.bmp' || fail "$name: the image screen did not read ./images/tarn_blur.bmp"
    not_one_colour "-crop 520x520+60+400 +repage" "$shots/${name}_image.png" ||
        fail "$name: the input surface is one colour (spread $spread): no picture shown"

    activate "$image" || fail "$name: the image screen did not become active"
    xdotool key --delay 80 space               # focus starts on "Back"
    menu=$(wait_new_window "$image") || fail "$name: Back did not show the start screen"
    activate "$menu" || fail "$name: the new start screen did not become active"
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
        lib/vellora/vellora_en lib/vellora/vellora_ru lib/vellora/vellora_decode \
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

# Checks what an install below $1 holds as the programs see it from $2 (the
# same folder, or / for a root the programs run in): bin/vellora_<lang>
# links to ../lib/vellora/vellora_<lang>, and each edition's desktop entry
# runs $2/bin/vellora_<lang> in $2/lib/vellora; the entries validate.
check_links_and_entries() {
    local lang entry
    for lang in en ru; do
        [ "$(readlink "$1/bin/vellora_$lang")" = "../lib/vellora/vellora_$lang" ] ||
            fail "$2/bin/vellora_$lang does not link to ../lib/vellora/vellora_$lang"
    done
    validate_entries "$1"/share/applications/vellora-*.desktop
    for lang in en ru; do
        entry="$1/share/applications/vellora-$lang.desktop"
        read_exec "$entry"
        [ "${exec_cmd[*]}" = "$2/bin/vellora_$lang" ] || fail "vellora-$lang.desktop runs '${exec_cmd[*]}'"
        grep -qxF "Path=$2/lib/vellora" "$entry" || fail "vellora-$lang.desktop has the wrong Path"
    done
}

# Validates the desktop entries given; hints are shown, errors fail.
validate_entries() {
    command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (package desktop-file-utils)"
    desktop-file-validate "$@" || fail "the desktop entries do not validate"
}
