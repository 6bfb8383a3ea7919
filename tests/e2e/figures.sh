#!/usr/bin/env bash
# The figure copied and saved, as a lecturer does it for the slides: on the
# pulse screen, with the plots changed from the defaults, Ctrl+S and a name
# typed into the save dialog give pulse.png, pulse.svg and pulse.pdf; on the
# image screen the pictures' context menu gives picture.png. Each PNG must be
# exactly the pixels of the screen at some place, and of a plausible size;
# the SVG must be a drawing with the curves and captions as vector items, the
# PDF a document with a page. Ctrl+C must put the same picture as the saved
# one on the clipboard, as a PNG. Nothing may be written but the files named.
# Usage: figures.sh PROGRAM PYTHON. Screenshots of the save dialog, of the
# context menu and the saved figures are left in screenshots/figures/ of the
# build folder.
#
# Positions are those of the 1920 x 1080 screens, the same in both editions.
set -u
. "$(dirname "$0")/xsession.sh"

program=$(readlink -f "$1")
python=$2
helper="$(cd "$(dirname "$0")" && pwd)/figurefiles.py"
name=$(basename "$program")
build_dir=$(dirname "$program")
edition=en
case $name in *_ru) edition=ru ;; esac
say() { if [ "$edition" = ru ]; then echo "$2"; else echo "$1"; fi; }

shots="$build_dir/screenshots/figures"
mkdir -p "$shots" || fail "cannot make $shots"
rm -f "$shots/${edition}_"*.png

# an empty home and XDG folders, which must stay empty; the figures go to a
# folder beside them
scratch="$session_dir/user"
make_user_folders "$scratch" || fail "no scratch folders"
out="$session_dir/out"
mkdir "$out" || fail "no scratch folder"

start_x
# a plain X session, without a session bus, as in writesnothing.sh
start_plain "$scratch" DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/runtime/bus" "$program"
# env replaces itself with the program: the same process
prog_pid=$app_pid


within() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }
titled() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }

# In the save dialog $1 over the screen $2: the name typed whole over the one
# offered, Return, and the file written. $3 names the screenshot of the
# dialog, if one is wanted.
caption=$(say "Save figure" "Сохранить рисунок")
save_as() {
    local dialog=$1 screen=$2 file="$out/$3"
    activate "$dialog" || fail "the save dialog did not become active"
    wait_until "the dialog to be titled $caption" titled "$dialog" "$caption" ||
        fail "the save dialog is titled '$(xdotool getwindowname "$dialog")'"
    if [ -n "${4-}" ]; then
        settled_hash >/dev/null || fail "the screen did not settle"
        import -window root "$shots/${edition}_$4.png" || fail "no screenshot"
    fi
    keys ctrl+a
    xdotool type --delay 20 "$file"
    keys Return
    wait_until "$3 to be written" "$python" "$helper" complete "$file" || fail "$3 was not written"
    wait_until "the dialog to close" program_alone || fail "the save dialog did not close"
    activate "$screen" || fail "the screen did not become active after saving"
}

# The saved PNG $1 must show on the screen pixel for pixel; the screen is
# looked at until it does (it repaints where the dialog was).
raw() { convert "$1" -depth 8 rgb:"$2"; }
figure_on_screen() {
    import -window root -depth 8 rgb:"$session_dir/screen.rgb" 2>/dev/null &&
        "$python" "$helper" onscreen "$session_dir/figure.rgb" "$fig_w" "$fig_h" \
            "$session_dir/screen.rgb" 1920 1080 >"$session_dir/place" 2>"$session_dir/onscreen.log"
}
check_png_on_screen() {
    read -r fig_w fig_h < <("$python" "$helper" size "$out/$1") || fail "$1 is no PNG"
    raw "$out/$1" "$session_dir/figure.rgb" || fail "$1 cannot be read"
    wait_until "$1 to show on the screen" figure_on_screen ||
        fail "$1 (${fig_w}x$fig_h) is not what the screen shows: $(cat "$session_dir/onscreen.log")"
    cp "$out/$1" "$shots/${edition}_$1" || fail "cannot keep $1"
}

# --- pulse screen, the plots changed from the defaults
start=$(wait_new_window) || fail "no window titled Vellora appeared"
activate "$start" || fail "the start window did not become active"
click 960 567                               # "Pulse filtering"
pulse=$(wait_new_window "$start") || fail "the pulse screen did not open"
activate "$pulse" || fail "the pulse window did not become active"
before=$(settled_hash) || fail "the screen did not settle"
click 491 179; keys Right Right             # carrier frequency slider
click 16 765                                # "Filter" group box
click 348 828                               # "Supergaussian"
wait_until "the pulse screen to change" screen_changed_from "$before" ||
    fail "the controls of the pulse screen changed nothing"
settled_hash >/dev/null || fail "the pulse screen did not settle"

keys ctrl+s
dialog=$(wait_other_window "$pulse") || fail "Ctrl+S did not show a dialog"
save_as "$dialog" "$pulse" pulse.png savedialog
check_png_on_screen pulse.png
# the column of the three plots: 1225 px wide at 1920 x 1080, most of the height
within "$fig_w" 1150 1300 && within "$fig_h" 860 1080 ||
    fail "pulse.png is ${fig_w}x$fig_h, not the column of the plots"
pulse_w=$fig_w pulse_h=$fig_h

# --- the clipboard: the same picture, offered as a PNG
keys ctrl+c
clip_offers_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
wait_until "the clipboard to offer image/png" clip_offers_png || fail "Ctrl+C put no PNG on the clipboard"
xclip -selection clipboard -t image/png -o >"$session_dir/clip.png" || fail "the clipboard's PNG cannot be read"
read -r clip_w clip_h < <("$python" "$helper" size "$session_dir/clip.png") || fail "the clipboard holds no PNG"
[ "$clip_w x $clip_h" = "$pulse_w x $pulse_h" ] ||
    fail "the clipboard's picture is ${clip_w}x$clip_h, the saved one ${pulse_w}x$pulse_h"
raw "$session_dir/clip.png" "$session_dir/clip.rgb" || fail "the clipboard's PNG cannot be decoded"
cmp -s "$session_dir/clip.rgb" "$session_dir/figure.rgb" || fail "the clipboard's picture differs from the saved pulse.png"

# --- the vector files
for file in pulse.svg pulse.pdf; do
    keys ctrl+s
    dialog=$(wait_other_window "$pulse") || fail "Ctrl+S did not show a dialog again"
    save_as "$dialog" "$pulse" "$file"
done
"$python" "$helper" svg "$out/pulse.svg" \
    "$(say "Input signal" "Входной сигнал")" "$(say Spectrum Спектр)" "$(say "Output signal" "Выходной сигнал")" \
    >/dev/null || fail "pulse.svg is not the drawing of the plots"
"$python" "$helper" pdf "$out/pulse.pdf" || fail "pulse.pdf is not a document of the plots"

# --- image screen, saved from the pictures' context menu
click 144 33                                # "Back"
menu=$(wait_new_window "$pulse") || fail "Back on the pulse screen did not show the start screen"
activate "$menu" || fail "the menu window did not become active"
keys Tab Tab space                          # "Image filtering"
image=$(wait_new_window "$menu") || fail "the image screen did not open"
activate "$image" || fail "the image window did not become active"
settled_hash >/dev/null || fail "the image screen did not settle"
click 960 660 3                             # the spectrum, right button
popup=$(wait_other_window "$image") || fail "no context menu on the pictures"
settled_hash >/dev/null || fail "the screen did not settle"
import -window root "$shots/${edition}_contextmenu.png" || fail "no screenshot"
keys Down Down Return                       # "Save figure ..."
dialog=$(wait_other_window "$image" "$popup") || fail "the context menu did not show the save dialog"
save_as "$dialog" "$image" picture.png
check_png_on_screen picture.png
# the captions, the three pictures and the legend: nearly the whole width
within "$fig_w" 1850 1920 && within "$fig_h" 600 900 ||
    fail "picture.png is ${fig_w}x$fig_h, not the row of the pictures"

kill -0 "$prog_pid" 2>/dev/null || fail "the program ended"
left=$(find "$scratch" -mindepth 2)
[ -z "$left" ] || fail "files appeared in the home and XDG folders: $left"
saved=$(cd "$out" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$saved" = "./picture.png ./pulse.pdf ./pulse.png ./pulse.svg " ] || fail "the figures' folder holds $saved"
echo "PASS: $name"
