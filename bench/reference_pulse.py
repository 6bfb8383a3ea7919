#!/usr/bin/env python3
"""One step of the pulse screen's carrier slider, as a lecturer would write it
with numpy and matplotlib (Agg), timed per update; the pulse benchmark runs it
in its own session and reports its time beside ours.

Every update redoes the screen's heaviest step: a new carrier frequency with
the Gaussian envelope, broadband noise on (level 8, made again from the same
seed), the window filter on (band 1 Hz, centre 4 Hz) and all three components
shown. That is three forward and two inverse transforms of 4096 points, the
filter on the 2048 bins and their partners, and three plots drawn antialiased
with 2 px lines (square caps, bevel joins) in the right half of a
1920 x 1080 figure at dpi 100, each 960 x 360 px:
  input     the noisy pulse (4096 points) and the zero line,
  spectrum  the filter curve (2000 points), the spectra of the total, the
            signal and the noise (4096 points each) and the zero line,
  output    the filtered pulse (4096 points) and the zero line.

Variants of the drawing:
  full   set_ydata on the lines, new y limits, fig.canvas.draw()
  naive  clear the axes and plot everything anew, fig.canvas.draw()
  blit   fixed limits; cached backgrounds, draw_artist of the lines, blit

Usage: reference_pulse.py [VARIANT] [UPDATES] [--nosimplify] [--png=FILE]
(--nosimplify turns matplotlib's path simplification off, to see its share.)
Prints JSON: median, min and max milliseconds per update (total, and the
computation alone), after 5 warm-up updates.
"""
import json
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from reference_timing import summary  # noqa: E402
from matplotlib.ticker import AutoMinorLocator  # noqa: E402

POINTS = 4096
HALF = POINTS // 2
STEP_S = 0.009765625
WARMUP = 5
NOISE_SEED = 2024
BROADBAND_LEVEL = 8
WINDOW_BAND, WINDOW_CENTRE = 1.0, 4.0

PX = 72.0 / 100.0  # one pixel in points at dpi 100
CURVE = {"linewidth": 2 * PX, "antialiased": True, "solid_capstyle": "projecting", "solid_joinstyle": "bevel"}
ZERO_LINE = dict(CURVE, linewidth=PX, color="black")

# time in transform order (0 .. 20 s, then -20 .. 0 s) and in display order
T_TRANSFORM = np.concatenate([np.arange(HALF) * STEP_S, -20.0 + np.arange(HALF) * STEP_S])
T_DISPLAY = -20.0 + np.arange(POINTS) * STEP_S
F_SPECTRUM = np.arange(POINTS) * 0.025
F_FILTER = np.arange(2000) * 0.006
F_BINS = np.arange(HALF) / 40.0


def gaussian_pulse(t, carrier):
    return np.exp(-t * t) * np.cos(2.0 * np.pi * carrier * t)


def window(f):
    half = WINDOW_BAND / 2.0
    return ((f >= WINDOW_CENTRE - half) & (f <= WINDOW_CENTRE + half)).astype(np.float64)


def recompute(carrier_raw):
    carrier = carrier_raw / 10.0
    amplitude = 12.0 / 2.0
    # the noise cache, made again from the same seed
    draws = np.random.default_rng(NOISE_SEED).integers(0, 32768, POINTS)
    uniform = 2.0 * (draws / 32767.0 - 0.5)
    signal = gaussian_pulse(T_TRANSFORM, carrier)
    noise = ((15 * BROADBAND_LEVEL) // 100) * uniform * np.sqrt(np.abs(signal))
    shown_input = gaussian_pulse(T_DISPLAY, carrier) + np.roll(noise, HALF)

    spectra = [np.fft.fft(x.astype(np.complex128)) for x in (signal, noise, signal + noise)]
    reals = [s.real.copy() for s in spectra]
    peak = reals[0].max()

    gain = window(F_BINS)
    filter_curve = window(F_FILTER) * 1.9 * peak
    for s in spectra:
        s[:HALF] *= gain
        s[HALF:] *= gain[::-1]  # bin k and its partner 4095 - k
    for r in reals:
        r[:HALF] *= gain
    output = np.roll(np.fft.ifft(spectra[0]).real + np.fft.ifft(spectra[1]).real, HALF)
    return {
        "input": shown_input,
        "signal": reals[0],
        "noise": reals[1],
        "total": reals[2],
        "filter": filter_curve,
        "output": output,
        "peak": peak,
        "amplitude": amplitude,
    }


def build_figure():
    fig = plt.figure(figsize=(19.2, 10.8), dpi=100)
    third = 1.0 / 3.0
    axes = [fig.add_axes([0.5, bottom + 0.03, 0.5, third - 0.03]) for bottom in (2 * third, third, 0.0)]
    return fig, axes


def dress(ax, face):
    ax.set_facecolor(face)
    ax.yaxis.set_visible(False)
    ax.tick_params(axis="x", labelsize=12)
    ax.xaxis.set_minor_locator(AutoMinorLocator())
    ax.grid(True, which="major", color="black", linestyle=":", linewidth=PX)
    ax.grid(True, which="minor", axis="x", color="gray", linestyle=":", linewidth=PX)


def plot_all(axes, data, animated=False):
    top, middle, bottom = axes
    for ax, face in zip(axes, ("white", "#eeeeee", "white")):
        dress(ax, face)
    lines = {}
    top.plot([-20, 20], [0, 0], **ZERO_LINE)
    (lines["input"],) = top.plot(T_DISPLAY, data["input"], color="red", animated=animated, **CURVE)
    middle.plot([-10, 10], [0, 0], **ZERO_LINE)
    for name, x, colour in (
        ("filter", F_FILTER, "black"),
        ("total", F_SPECTRUM, "darkgreen"),
        ("signal", F_SPECTRUM, "red"),
        ("noise", F_SPECTRUM, "blue"),
    ):
        (lines[name],) = middle.plot(x, data[name], color=colour, animated=animated, **CURVE)
    bottom.plot([-20, 20], [0, 0], **ZERO_LINE)
    (lines["output"],) = bottom.plot(T_DISPLAY, data["output"], color="red", animated=animated, **CURVE)
    set_limits(axes, data)
    top.set_xlim(-3, 3)
    middle.set_xlim(0, 9)
    bottom.set_xlim(-3, 3)
    return lines


def set_limits(axes, data):
    a, peak = data["amplitude"], data["peak"]
    axes[0].set_ylim(-a, a)
    axes[1].set_ylim(-0.3 * peak, 1.9 * peak)
    axes[2].set_ylim(-a, a)


def set_curves(lines, data):
    for name in ("input", "filter", "total", "signal", "noise", "output"):
        lines[name].set_ydata(data[name])


LINES_OF_AXES = (("input",), ("filter", "total", "signal", "noise"), ("output",))


def measure(variant, updates, png=None):
    if variant not in ("full", "naive", "blit"):
        raise SystemExit("unknown variant " + variant)
    carriers = [10 + k % 70 for k in range(updates + WARMUP)]  # 1.0 .. 7.9 Hz
    fig, axes = build_figure()
    lines = plot_all(axes, recompute(carriers[0]), animated=variant == "blit")
    fig.canvas.draw()
    backgrounds = [fig.canvas.copy_from_bbox(ax.bbox) for ax in axes] if variant == "blit" else None

    totals, computes = [], []
    for k, carrier in enumerate(carriers):
        start = time.perf_counter()
        data = recompute(carrier)
        computed = time.perf_counter()
        if variant == "full":
            set_curves(lines, data)
            set_limits(axes, data)
            fig.canvas.draw()
        elif variant == "naive":
            for ax in axes:
                ax.cla()
            lines = plot_all(axes, data)
            fig.canvas.draw()
        else:
            set_curves(lines, data)
            for ax, background, names in zip(axes, backgrounds, LINES_OF_AXES):
                fig.canvas.restore_region(background)
                for name in names:
                    ax.draw_artist(lines[name])
                fig.canvas.blit(ax.bbox)
        done = time.perf_counter()
        if k >= WARMUP:
            totals.append((done - start) * 1e3)
            computes.append((computed - start) * 1e3)

    return summary(fig, png, totals, computes, variant=variant,
                   path_simplify=bool(matplotlib.rcParams["path.simplify"]))


def main(argv):
    if "--nosimplify" in argv:
        matplotlib.rcParams["path.simplify"] = False
    positional = [a for a in argv if not a.startswith("--")]
    png = next((a.split("=", 1)[1] for a in argv if a.startswith("--png=")), None)
    variant = positional[0] if positional else "full"
    updates = max(1, int(positional[1])) if len(positional) > 1 else 50
    print(json.dumps(measure(variant, updates, png=png), indent=1))


if __name__ == "__main__":
    main(sys.argv[1:])
