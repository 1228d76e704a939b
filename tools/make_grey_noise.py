#!/usr/bin/env python3
"""Makes demo/textures/grey_noise.png, the scream ring's noise, from a fixed seed (the build runs it).

128 x 128 grey value noise that repeats at its edges: three octaves of a lattice of random values
(8, 16 and 32 cells across) blended with a smooth step and weighted 4:2:1, stretched to 0-255.
Run from anywhere; it writes next to the demo's other data.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_film_textures import ROOT, write_png  # noqa: E402

SIZE = 128


def octave(rng, cells):
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    step = SIZE / cells

    def smooth(t):
        return t * t * (3 - 2 * t)

    out = []
    for y in range(SIZE):
        gy, fy = divmod(y / step, 1.0)
        y0, y1 = int(gy) % cells, (int(gy) + 1) % cells
        row = []
        for x in range(SIZE):
            gx, fx = divmod(x / step, 1.0)
            x0, x1 = int(gx) % cells, (int(gx) + 1) % cells
            sx, sy = smooth(fx), smooth(fy)
            top = lattice[y0][x0] * (1 - sx) + lattice[y0][x1] * sx
            bottom = lattice[y1][x0] * (1 - sx) + lattice[y1][x1] * sx
            row.append(top * (1 - sy) + bottom * sy)
        out.append(row)
    return out


def main():
    rng = random.Random(1678)
    layers = [(octave(rng, 8), 4.0), (octave(rng, 16), 2.0), (octave(rng, 32), 1.0)]
    total = [[sum(layer[y][x] * w for layer, w in layers) for x in range(SIZE)] for y in range(SIZE)]
    low = min(min(r) for r in total)
    high = max(max(r) for r in total)
    rows = []
    for r in total:
        row = []
        for v in r:
            g = int(round((v - low) / (high - low) * 255))
            row += [g, g, g]
        rows.append(row)
    os.makedirs(ROOT, exist_ok=True)
    write_png(os.path.join(ROOT, "grey_noise.png"), SIZE, SIZE, 3, rows)


if __name__ == "__main__":
    main()
