#!/usr/bin/env python3
"""One filter-band step of the image screen, as a lecturer would write it with
numpy and matplotlib (Agg), timed per update; the image benchmark runs it in
its own session and reports its time beside ours.

Input: the Gaussian beam of mode 1 plus the screen's default noise (broadband,
intensity 10, and the Gaussian grating, f = 175 of 200, w = 39 of 50), made
once: a band step does not make new noise. Every update, with a new band b:

  combination  working = source + noise, its range, grey picture of the input;
  pipeline     fft2 divided by 256 per pass, centred log magnitude, circular
               low-pass centred at (127.5, 127.5) with R^2 = b (b <= 49) or
               (b - 50)^2 + 50, the 719-point filter circle, the spectrum by
               the hue rule (or grey with --grey), ifft2 unscaled, grey
               picture of the output; all three pictures reduced to RGB565;
  display      the three 256 x 256 pictures as 600 x 600 squares side by side
               in a 1920 x 1080 figure at dpi 100.

Variants of the display:
  full      set_data on the three images and fig.canvas.draw() (bilinear)
  naive     clear the axes, imshow anew, fig.canvas.draw()
  blit      cached background; draw_artist of each image and blit (bilinear)
  blit_pil  as blit, the pictures first scaled to 600 x 600 by PIL (bilinear)
            and handed over as RGBA, shown 1:1 with nearest interpolation

Usage: reference_image.py [VARIANT] [UPDATES] [--grey] [--png=FILE]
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
from matplotlib.colors import hsv_to_rgb  # noqa: E402

SIDE = 256
BEAM_K = -0.5050505050505051
WARMUP = 5

_axis = np.arange(SIDE, dtype=np.float64)
X, Y = np.meshgrid(_axis, _axis, indexing="ij")  # element [x, y]


def beam():
    r2 = (X - 128.96) ** 2 / 400.0 + (Y - 128.96) ** 2 / 400.0
    return np.trunc(255.0 * np.exp(BEAM_K * r2))


def default_noise(seed=7):
    """Broadband noise (A = 10) plus the Gaussian grating, the screen's defaults."""
    intensity = 10
    draws = np.random.default_rng(seed).integers(0, 32768, size=(SIDE, SIDE))
    broadband = np.trunc((draws / 32767.0 - 0.5) * 2.0 * intensity * 5.0)
    f, f_max, w, w_max = 175, 200, 39, 50
    period = (f_max + 6 - f) / 20.0
    width = float(w_max - w + 4)
    d2 = ((X - 127.5) ** 2 + (Y - 127.5) ** 2) / (width * width)
    envelope = np.trunc(255.0 * np.exp(BEAM_K * d2))
    return broadband + np.sin(X / period) * np.sin(Y / period) * envelope


SOURCE = beam()
NOISE = default_noise()
CENTRED_D2 = (_axis[:, None] - 127.5) ** 2 + (_axis[None, :] - 127.5) ** 2
CIRCLE_ANGLES = 2.0 * np.pi * np.arange(1, 720) / 720.0


def to_rgb565(rgb):
    """8-bit RGB reduced to 5-6-5 bits and widened again by bit replication."""
    r, g, b = rgb[..., 0] >> 3, rgb[..., 1] >> 2, rgb[..., 2] >> 3
    out = np.empty_like(rgb)
    out[..., 0] = (r << 3) | (r >> 2)
    out[..., 1] = (g << 2) | (g >> 4)
    out[..., 2] = (b << 3) | (b >> 2)
    return out


def stretched(values, lo, hi, top):
    """trunc((v - lo) * top / (hi - lo)), -1 where that is not a number."""
    with np.errstate(invalid="ignore", divide="ignore"):
        m = np.trunc((values - lo) * float(top) / (hi - lo))
    return np.nan_to_num(m, nan=-1.0)


def grey_picture(values, lo=None, hi=None):
    if lo is None:
        lo, hi = values.min(), values.max()
    level = np.clip(stretched(values, lo, hi, 255), 0, 255).astype(np.uint8)
    return np.repeat(level[..., None], 3, axis=2)


def hue_picture(values, lo, hi):
    m = stretched(values, lo, hi, 340)
    soft = (m >= 141) & (m <= 229)
    hue = np.where(m < 0, 340.0, np.where(soft, 320.0 - m, 340.0 - m))
    sat_val = np.where(soft, 200.0, 255.0) / 255.0
    hsv = np.stack([np.mod(hue, 360.0) / 360.0, sat_val, sat_val], axis=-1)
    return (hsv_to_rgb(hsv) * 255.0 + 0.5).astype(np.uint8)


def radius_squared(band):
    if band <= 0:
        return 0
    return band if band <= 49 else (band - 50) ** 2 + 50


def step(band, colour=True):
    """The combination and the pipeline for one band; three pictures, x across."""
    working = SOURCE + NOISE
    picture_in = to_rgb565(grey_picture(working))

    transformed = np.fft.fft2(working) / float(SIDE * SIDE)
    magnitude = np.abs(np.fft.fftshift(transformed))
    nonzero = magnitude != 0
    log_spectrum = np.zeros_like(magnitude)
    np.log(magnitude, out=log_spectrum, where=nonzero)
    lo, hi = log_spectrum.min(), log_spectrum.max()

    r2 = radius_squared(band)
    inside = CENTRED_D2 <= float(r2)
    transformed *= np.fft.ifftshift(inside)

    r = np.sqrt(float(r2))
    cx = np.trunc(128.5 + r * np.cos(CIRCLE_ANGLES)).astype(np.int64)
    cy = np.trunc(128.5 + r * np.sin(CIRCLE_ANGLES)).astype(np.int64)
    on_grid = (cx >= 0) & (cx < SIDE) & (cy >= 0) & (cy < SIDE)
    spectrum = hue_picture(log_spectrum, lo, hi) if colour else grey_picture(log_spectrum, lo, hi)
    spectrum[cx[on_grid], cy[on_grid]] = (255, 0, 0)
    picture_spectrum = to_rgb565(spectrum)

    filtered = np.fft.ifft2(transformed) * float(SIDE * SIDE)
    picture_out = to_rgb565(grey_picture(filtered.real))

    # element [x, y] is pixel (x, y): rows of the shown array are y
    return [p.transpose(1, 0, 2) for p in (picture_in, picture_spectrum, picture_out)]


def scaled_rgba(pictures):
    from PIL import Image

    return [
        np.asarray(Image.fromarray(np.ascontiguousarray(p)).resize((600, 600), Image.BILINEAR).convert("RGBA"))
        for p in pictures
    ]


def build_figure():
    fig = plt.figure(figsize=(19.2, 10.8), dpi=100)
    axes = []
    for k in range(3):
        left = (15 + 635 * k) / 1920.0
        ax = fig.add_axes([left, 60 / 1080.0, 600 / 1920.0, 600 / 1080.0])
        ax.set_axis_off()
        axes.append(ax)
    return fig, axes


def put(axes, pictures, interpolation, animated):
    return [ax.imshow(p, interpolation=interpolation, animated=animated) for ax, p in zip(axes, pictures)]


def measure(variant, updates, colour=True, png=None):
    if variant not in ("full", "naive", "blit", "blit_pil"):
        raise SystemExit("unknown variant " + variant)
    bands = [1 + (7 * k) % 200 for k in range(updates + WARMUP)]
    fig, axes = build_figure()
    blit = variant.startswith("blit")
    first = step(80, colour)
    if variant == "blit_pil":
        images = put(axes, scaled_rgba(first), "nearest", True)
    else:
        images = put(axes, first, "bilinear", blit)
    fig.canvas.draw()
    backgrounds = [fig.canvas.copy_from_bbox(ax.bbox) for ax in axes] if blit else None

    totals, computes = [], []
    for k, band in enumerate(bands):
        start = time.perf_counter()
        pictures = step(band, colour)
        computed = time.perf_counter()
        if variant == "full":
            for image, picture in zip(images, pictures):
                image.set_data(picture)
            fig.canvas.draw()
        elif variant == "naive":
            for ax in axes:
                ax.cla()
                ax.set_axis_off()
            images = put(axes, pictures, "bilinear", False)
            fig.canvas.draw()
        else:
            if variant == "blit_pil":
                pictures = scaled_rgba(pictures)
            for ax, image, picture, background in zip(axes, images, pictures, backgrounds):
                image.set_data(picture)
                fig.canvas.restore_region(background)
                ax.draw_artist(image)
                fig.canvas.blit(ax.bbox)
        done = time.perf_counter()
        if k >= WARMUP:
            totals.append((done - start) * 1e3)
            computes.append((computed - start) * 1e3)

    return summary(fig, png, totals, computes, variant=variant, colour=colour)


def main(argv):
    positional = [a for a in argv if not a.startswith("--")]
    png = next((a.split("=", 1)[1] for a in argv if a.startswith("--png=")), None)
    variant = positional[0] if positional else "full"
    updates = max(1, int(positional[1])) if len(positional) > 1 else 50
    print(json.dumps(measure(variant, updates, colour="--grey" not in argv, png=png), indent=1))


if __name__ == "__main__":
    main(sys.argv[1:])
