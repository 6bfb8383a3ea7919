#!/usr/bin/python3
"""The pulse screen as a screen reader reads it over AT-SPI.

Run by atspi.sh with the program started on a private accessibility bus.
Opens the pulse screen from the menu with the menu button's own action,
checks the role and name of every control a person sees, then switches the
noise and the filter on with their actions and checks what that enables.
Argument: the edition, en or ru."""

import os
import re
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspitree import act, check, controls, failures, find, role_of, shown_window, spoken, wait_for, walk  # noqa: E402

edition = sys.argv[1]


def tr(english, russian):
    return russian if edition == "ru" else english


# Every control of the pulse screen as (role, name); a combo box is called
# by its current item and labelled by the label beside it.
PULSE = [
    ("push button", tr("Back", "Назад в меню")),
    ("push button", tr("Load defaults", "Сброс параметров")),
    ("combo box", tr("Gaussian", "Гаусс")),
    ("text", tr("Carrier frequency", "Несущая частота")),
    ("slider", tr("Carrier frequency", "Несущая частота")),
    ("check box", tr("Add noise", "Наложение шума")),
    ("radio button", tr("Color", "Цветной")),
    ("slider", tr("band", "полоса")),
    ("slider", tr("frequency", "частота")),
    ("radio button", tr("White", "Белый")),
    ("slider", tr("White", "Белый")),
    ("radio button", tr("Broadband", "Широкополосный")),
    ("slider", tr("Broadband", "Широкополосный")),
    ("check box", tr("Regular component", "Регулярной компоненты")),
    ("check box", tr("Noise component", "Шумовой компоненты")),
    ("check box", tr("Total", "Полный")),
    ("check box", tr("Filter", "Фильтр")),
    ("radio button", tr("Window", "Окно")),
    ("radio button", tr("Supergaussian", "Супергаусс")),
    ("text", tr("Band", "Ширина")),
    ("slider", tr("Band", "Ширина")),
    ("text", tr("Central frequency", "Центральная частота")),
    ("slider", tr("Central frequency", "Центральная частота")),
    ("text", tr("Order n", "Порядок n")),
    ("slider", tr("Order n", "Порядок n")),
    ("spin button", tr("Scale", "Масштаб")),
    ("chart", tr("Input signal", "Входной сигнал")),
    ("chart", tr("Spectrum", "Спектр")),
    ("chart", tr("Output signal", "Выходной сигнал")),
]


def is_a_demonstration(window):
    return find(window, "push button", tr("Load defaults", "Сброс параметров")) is not None


# the start screen, and the menu button that opens the pulse screen
start = wait_for("the start screen", shown_window)
menu = wait_for("the menu button", lambda: find(start, "push button", tr("Pulse filtering", "Фильтрация импульса")))
act(menu, "Press")
pulse = wait_for("the pulse screen", lambda: shown_window(is_a_demonstration))

# every control with its true role and its name, nothing hidden, nothing more
seen = controls(pulse)
names = sorted((role_of(o), spoken(o.name)) for o in seen)
check(names == sorted(PULSE), "controls differ:\n  seen     %s\n  expected %s" % (names, sorted(PULSE)))
for o in walk(pulse, []):
    role, name = role_of(o), spoken(o.name)
    # the fault this guards against: controls as fillers named after their box
    check(not (role == "filler" and name), "a filler named %r" % name)
    if edition == "en":
        check(not re.search("[А-Яа-яЁё]", name), "a Russian name in the English edition: %s %r" % (role, name))
for o in seen:
    extents = o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(extents.width > 0 and extents.height > 0, "%s %r has no size" % (role_of(o), o.name))

combo = find(pulse, "combo box", tr("Gaussian", "Гаусс"))
if combo is not None:
    labels = [target.name for relation in combo.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(k) for k in range(relation.getNTargets()))]
    check(tr("Envelope", "Огибающая") in labels, "the envelope box is labelled by %s" % labels)

# values where they are
for role, name, value in [("slider", tr("Carrier frequency", "Несущая частота"), 40),
                          ("spin button", tr("Scale", "Масштаб"), 2),
                          ("slider", tr("band", "полоса"), 5)]:
    o = find(pulse, role, name)
    check(o is not None and o.queryValue().currentValue == value, "%s %r does not say %s" % (role, name, value))


def sensitive(role, name):
    o = find(pulse, role, name)
    return o is not None and o.getState().contains(pyatspi.STATE_SENSITIVE)


# At start the noise and filter controls are there but disabled; the boxes'
# own actions switch them on, and the controls of the chosen kinds follow.
check(not sensitive("radio button", tr("Color", "Цветной")), "the noise kinds are enabled at start")
act(find(pulse, "check box", tr("Add noise", "Наложение шума")), "Toggle")
wait_for("the noise kinds to be enabled", lambda: sensitive("radio button", tr("Color", "Цветной")))
check(sensitive("slider", tr("band", "полоса")), "the coloured-noise band slider stays disabled")
check(not sensitive("slider", tr("White", "Белый")), "the white-noise slider is enabled with coloured noise")
act(find(pulse, "check box", tr("Filter", "Фильтр")), "Toggle")
wait_for("the filter band to be enabled", lambda: sensitive("slider", tr("Band", "Ширина")))
check(sensitive("radio button", tr("Window", "Окно")), "the window filter stays disabled")
check(not sensitive("slider", tr("Order n", "Порядок n")), "the order is enabled for the window filter")
noise = find(pulse, "check box", tr("Add noise", "Наложение шума"))
check(noise is not None and noise.getState().contains(pyatspi.STATE_CHECKED), "the noise box is not checked")

if failures:
    sys.exit("FAIL:\n" + "\n".join(failures))
print("pulse screen read over AT-SPI: %d controls, noise and filter switched on" % len(seen))
