"""Reading and driving the program over AT-SPI, as a screen reader does.

Shared by the screen-reader test (tests/app/atspi_check.py) and the walk on
Wayland (tests/e2e/wayland_walk.py). Every wait ends as soon as its
condition holds and gives up after PATIENCE seconds, saying what it waited
for; failed checks are gathered in `failures`."""

import sys
import time

import pyatspi

PATIENCE = 60  # seconds; a wait ends as soon as its condition holds

# Roles of the things a person reads or works on the screen; containers,
# labels and the parts of the plots are not among them.
CONTROL_ROLES = {
    "push button", "check box", "radio button", "slider", "spin button",
    "text", "combo box", "image", "chart",
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def role_of(node):
    """The role by its number, which is what a screen reader goes by. Its
    name is read from at-spi2-core's table, which changed: since 2.56 role 43
    (a push button) is named "button"."""
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return "push button"
    return node.getRoleName()


def spoken(text):
    """A reader speaks words, not the spaces that pad a label."""
    return " ".join(text.split())


def wait_for(what, probe):
    deadline = time.monotonic() + PATIENCE
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            failures.append("gave up after %d s waiting for %s" % (PATIENCE, what))
            sys.exit("FAIL:\n" + "\n".join(failures))
        time.sleep(0.1)


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clearCache()
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.startswith("vellora"):
            return app
    return None


def shown_windows():
    """The program's windows that are shown, as (object path, window): a
    window replaced by another leaves the application's list (its native
    window is released), so only the path tells a new window from an old
    one of the same kind."""
    app = program()
    if app is None:
        return []
    app.clearCache()
    found = []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is None:
            continue
        window.clearCache()
        if window.getState().contains(pyatspi.STATE_SHOWING):
            found.append((window.path, window))
    return found


def shown_window(title_check=None):
    for _, window in shown_windows():
        if title_check is None or title_check(window):
            return window
    return None


def walk(node, found):
    """Every object under node that is shown, read afresh."""
    node.clearCache()
    if not node.getState().contains(pyatspi.STATE_SHOWING):
        return found
    found.append(node)
    for k in range(node.childCount):
        child = node.getChildAtIndex(k)
        if child is not None:
            walk(child, found)
    return found


def controls(window):
    return [o for o in walk(window, []) if role_of(o) in CONTROL_ROLES]


def find(window, role, name):
    for o in controls(window):
        if role_of(o) == role and spoken(o.name) == name:
            return o
    return None


def act(node, action):
    actions = node.queryAction()
    for k in range(actions.nActions):
        if actions.getName(k) == action:
            actions.doAction(k)
            return
    sys.exit("FAIL: %s %r has no action %s" % (role_of(node), node.name, action))
