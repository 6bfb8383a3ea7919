#!/usr/bin/python3
"""The push buttons of the program's file dialog, read over AT-SPI, for
dialogtexts.sh. Waits until a dialog of the program is shown whose buttons
include every name given (mnemonic marks dropped), then checks that none of
the names after "--" is among them.

Usage: dialogbuttons.py NAME... [-- NOT_NAME...]"""

import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspitree import PATIENCE, role_of, shown_windows, spoken, walk  # noqa: E402

args = sys.argv[1:]
cut = args.index("--") if "--" in args else len(args)
wanted, unwanted = args[:cut], args[cut + 1:]


def buttons(window):
    return sorted(spoken(o.name.replace("&", "")) for o in walk(window, []) if role_of(o) == "push button")


def dialogs_buttons():
    return [buttons(w) for _, w in shown_windows() if w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)]


seen = []


def dialog_found():
    global seen
    seen = dialogs_buttons()
    return any(all(name in found for name in wanted) for found in seen)


deadline = time.monotonic() + PATIENCE
while not dialog_found():
    if time.monotonic() > deadline:
        sys.exit("FAIL: after %d s no dialog with the buttons %s; the dialogs' buttons: %s" % (PATIENCE, wanted, seen))
    time.sleep(0.1)
found = next(f for f in seen if all(name in f for name in wanted))
stray = [name for name in unwanted if name in found]
if stray:
    sys.exit("FAIL: the dialog's buttons %s include %s" % (found, stray))
print("buttons: %s" % ", ".join(found))
