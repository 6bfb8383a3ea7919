#!/usr/bin/python3
"""The walk of moves on a Wayland compositor, driven over AT-SPI.

Run by wayland.sh with the program started natively on weston and on a
private accessibility bus. From the start screen, nine moves (each
demonstration, its "Load defaults", "Back") are made with the buttons' own
actions; after each, exactly one window of the program is shown, of the
kind the move opens, and the compositor's scene graph holds exactly one
top-level of the program: in the full-screen layer, covering the output.
With a seat, the new window is also the active one, with the focus on its
first control. Last, "Exit".
Arguments: the edition (en or ru), the program's process id, and "seat"
when the compositor has one (anything else: none)."""

import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspitree import act, check, controls, failures, find, shown_windows, wait_for  # noqa: E402

edition, pid, with_seat = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "seat"


def tr(english, russian):
    return russian if edition == "ru" else english


BACK = tr("Back", "Назад в меню")
LOAD = tr("Load defaults", "Сброс параметров")
PULSE = tr("Pulse filtering", "Фильтрация импульса")
BEAM = tr("Filtering of a Gaussian beam", "Фильтрация гауссова пучка")
IMAGE = tr("Image filtering", "Фильтрация изображения")
OPEN = tr("Open file ...", "Открыть файл ...")

# the button pressed, and the kind of screen it opens
MOVES = [
    (PULSE, "pulse"), (LOAD, "pulse"), (BACK, "menu"),
    (BEAM, "beam"), (LOAD, "beam"), (BACK, "menu"),
    (IMAGE, "image"), (LOAD, "image"), (BACK, "menu"),
]
# each kind's first control, where the focus starts
FIRST = {"menu": PULSE, "pulse": BACK, "beam": BACK, "image": BACK}


def kind_of(window):
    shown = controls(window)
    if any(o.getRoleName() == "chart" for o in shown):
        return "pulse"
    if find(window, "push button", PULSE):
        return "menu"
    if find(window, "push button", OPEN):
        return "image"
    if find(window, "push button", LOAD):
        return "beam"
    return None


def program_ended():
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(") ", 1)[1][0] in "ZX"
    except FileNotFoundError:
        return True


def only_new_window(seen, kind):
    """The one window shown, once it is a new one of that kind."""
    if program_ended():
        failures.append("the program ended by itself, waiting for the %s screen" % kind)
        sys.exit("FAIL:\n" + "\n".join(failures))
    shown = shown_windows()
    if len(shown) != 1 or shown[0][0] in seen:
        return None
    path, window = shown[0]
    return (path, window) if kind_of(window) == kind else None


def scene():
    """The outputs (x1, y1, x2, y2) and the program's top-level views, each
    as (layer position, (x1, y1, x2, y2)), from the compositor's scene graph."""
    text = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True, timeout=30).stdout
    outputs, views = [], []
    layer, section, view_is_ours = None, None, False
    for line in text.splitlines():
        m = re.match(r"^Output \d+ ", line)
        if m:
            section = "output"
            continue
        m = re.match(r"^Layer \d+ \(pos (0x[0-9a-f]+)\):", line)
        if m:
            section, layer = "layer", int(m.group(1), 16)
            continue
        m = re.match(r"^\tView \d+ \(role xdg_toplevel, PID (\d+),", line)
        if section == "layer" and line.startswith("\tView "):
            view_is_ours = bool(m) and int(m.group(1)) == pid
            continue
        m = re.match(r"^\t+position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
        if m:
            box = tuple(int(v) for v in m.groups())
            if section == "output":
                outputs.append(box)
            elif section == "layer" and view_is_ours:
                views.append((layer, box))
                view_is_ours = False
    return outputs, views


FULLSCREEN_LAYER = 0xB0000000  # weston's desktop shell


def shown_full_screen():
    outputs, views = scene()
    return len(views) == 1 and views[0][0] == FULLSCREEN_LAYER and views[0][1] in outputs


def active_with_focus(window, kind):
    window.clearCache()
    if not window.getState().contains(pyatspi.STATE_ACTIVE):
        return False
    first = find(window, "push button", FIRST[kind])
    return first is not None and first.getState().contains(pyatspi.STATE_FOCUSED)


def arrived(window, kind, what):
    wait_for("the compositor to show %s full-screen, alone" % what, shown_full_screen)
    if with_seat:
        wait_for("%s to be active with the focus on %r" % (what, FIRST[kind]),
                 lambda: active_with_focus(window, kind))


seen = set()
path, current = wait_for("the start screen", lambda: only_new_window(seen, "menu"))
seen.add(path)
arrived(current, "menu", "the start screen")
for button, kind in MOVES:
    began = time.monotonic()
    pressed = wait_for("the button %r" % button, lambda: find(current, "push button", button))
    act(pressed, "Press")
    what = "the %s screen after %r" % (kind, button)
    path, current = wait_for(what, lambda: only_new_window(seen, kind))
    seen.add(path)
    arrived(current, kind, what)
    print("%-40s %.2f s" % (what, time.monotonic() - began))

check(len(seen) == len(MOVES) + 1, "windows seen: %d" % len(seen))
if failures:
    sys.exit("FAIL:\n" + "\n".join(failures))
act(find(current, "push button", tr("Exit", "Выход")), "Press")
print("%d moves, each a new window full-screen%s" % (len(MOVES), ", active and focused" if with_seat else ""))
