#!/usr/bin/env bash
# Qt's own file dialogs speak the edition's language: the buttons of the
# image screen's open dialog and of the figure's save dialog, read over
# AT-SPI by dialogbuttons.py beside this file, are "Открыть"/"Сохранить" and
# "Отмена" in the Russian edition, "Open"/"Save" and "Cancel" in the English
# one. The dialogs are opened and closed with real clicks and keys: Escape
# cancels each, and the open dialog cancelled shows the error box, which
# Return closes. Usage: dialogtexts.sh PROGRAM PYTHON (a Python that has
# pyatspi).
#
# Positions are those of the 1920 x 1080 screens, the same in both editions.
set -u
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/../support/a11ybus.sh"

program=$(readlink -f "$1")
python=$2
reader="$(cd "$(dirname "$0")" && pwd)/dialogbuttons.py"
name=$(basename "$program")
edition=en
case $name in *_ru) edition=ru ;; esac
say() { if [ "$edition" = ru ]; then echo "$2"; else echo "$1"; fi; }

# the buses (and whatever else started) end before the session
trap 'end_started_processes; end_session' EXIT

scratch="$session_dir/user"
make_user_folders "$scratch" || fail "no scratch folders"

start_x
export XDG_RUNTIME_DIR="$scratch/runtime"
start_accessibility_buses "$session_dir"
# Qt 5.15 connects to the accessibility bus at once only when its address is
# on the root window (see tests/app/atspi.sh)
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$a11y" || fail "cannot put the bus address on the root window"

start_plain "$scratch" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_ACCESSIBILITY=1 \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program"
prog_pid=$app_pid


# the dialog's buttons: those wanted there, none of the other edition's
buttons_read() {
    "$python" "$reader" "$@" || fail "the dialog's buttons as read over AT-SPI"
}
cancel=$(say Cancel Отмена)
not_cancel=$(say Отмена Cancel)

start=$(wait_new_window) || fail "no window titled Vellora appeared"
activate "$start" || fail "the start window did not become active"
keys Tab Tab space                          # "Image filtering"
image=$(wait_new_window "$start") || fail "the image screen did not open"
activate "$image" || fail "the image window did not become active"

# --- the open dialog, cancelled: the error box, closed with Return
click 198 190                               # "Open file ..."
dialog=$(wait_other_window "$image") || fail "Open file did not show a dialog"
activate "$dialog" || fail "the open dialog did not become active"
buttons_read "$(say Open Открыть)" "$cancel" -- "$(say Открыть Open)" "$not_cancel"
keys Escape
box=$(wait_other_window "$image" "$dialog") || fail "cancelling the open dialog did not show an error"
activate "$box" || fail "the error box did not become active"
keys Return
wait_until "the error box to close" program_alone || fail "the error box did not close"
activate "$image" || fail "the image window did not become active again"

# --- the save dialog, cancelled: nothing more
keys ctrl+s
dialog=$(wait_other_window "$image") || fail "Ctrl+S did not show a dialog"
activate "$dialog" || fail "the save dialog did not become active"
buttons_read "$(say Save Сохранить)" "$cancel" -- "$(say Сохранить Save)" "$not_cancel"
keys Escape
wait_until "the save dialog to close" program_alone || fail "Escape did not close the save dialog"

kill -0 "$prog_pid" 2>/dev/null || fail "the program ended"
echo "PASS: $name"
