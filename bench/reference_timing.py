"""What both matplotlib references report of their timed updates.

summary() saves the last frame when asked (--png=FILE) and returns the
spread of the update times and of their computation part, in ms, as the
benchmarks read them (bench/reference_python.h), with the given fields.
"""
import matplotlib
import matplotlib.pyplot as plt
import numpy as np


def summary(fig, png, totals, computes, **fields):
    if png:
        plt.imsave(png, np.asarray(fig.canvas.buffer_rgba()))
    total, compute = np.array(totals), np.array(computes)

    def spread(a):
        return {"median": float(np.median(a)), "min": float(a.min()), "max": float(a.max())}

    return {
        **fields,
        "updates": int(total.size),
        "total_ms": spread(total),
        "compute_ms": spread(compute),
        "draw_ms_median_of_differences": float(np.median(total - compute)),
        "matplotlib": matplotlib.__version__,
        "numpy": np.__version__,
    }
