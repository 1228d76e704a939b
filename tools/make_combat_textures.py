#!/usr/bin/env python3
"""Makes the battle materials' textures in demo/textures/ (the build runs it): the floors and
surfaces of the liquids (water, blood, freezing water, oil, creep, the mutating ooze, lava), the
flowing debris and blood, ice and its cracks, the road's cobbles, a smooth noise, and three eye
strips. Every texture tiles, so the materials can lay them across the whole board; everything is
drawn from fixed seeds, so the same run gives the same files.
"""
import math
import os
import random
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_eye_strip  # noqa: E402
from make_film_textures import ROOT, write_png  # noqa: E402

SIZE = 128


def periodic_noise(seed, octaves=((1, 1.0), (2, 0.55), (4, 0.3), (8, 0.16), (16, 0.08)), size=SIZE):
    """Smooth noise in 0..1 that tiles: a sum of waves with whole-period frequencies."""
    rng = random.Random(seed)
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    out = np.zeros((size, size))
    for freq, amp in octaves:
        for _ in range(4):
            fx, fy = rng.randint(-freq, freq), rng.randint(-freq, freq)
            if fx == 0 and fy == 0:
                fx = freq
            out += amp * np.sin(2 * math.pi * (fx * x + fy * y) / size + rng.uniform(0, 2 * math.pi))
    out -= out.min()
    return out / max(out.max(), 1e-9)


def blobs(seed, count, radius, size=SIZE):
    """Soft round specks scattered over a tiling square, 0..1."""
    rng = random.Random(seed)
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    out = np.zeros((size, size))
    for _ in range(count):
        cx, cy = rng.uniform(0, size), rng.uniform(0, size)
        r = radius * rng.uniform(0.5, 1.3)
        dx = np.minimum(abs(x - cx), size - abs(x - cx))
        dy = np.minimum(abs(y - cy), size - abs(y - cy))
        out = np.maximum(out, np.clip(1.0 - np.hypot(dx, dy) / r, 0, 1) ** 1.5)
    return out


def ramp(t, dark, light):
    dark, light = np.array(dark) / 255.0, np.array(light) / 255.0
    return dark + (light - dark) * t[..., None]


def save(name, rgb, alpha=None):
    h, w = rgb.shape[:2]
    a = np.ones((h, w)) if alpha is None else alpha
    px = np.dstack([np.clip(rgb, 0, 1), np.clip(a, 0, 1)[..., None]])
    rows = np.clip(px * 255 + 0.5, 0, 255).astype(np.uint8).reshape(h, w * 4).tolist()
    write_png(os.path.join(ROOT, name), w, h, 4, rows)


def liquid(prefix, seed, dark, light, glint, glint_alpha):
    """A liquid's floor (opaque, mottled) and its surface (light ripples, partly clear)."""
    floor = periodic_noise(seed)
    save(prefix + "bottom.png", ramp(floor, dark, light))
    ripples = periodic_noise(seed + 1, ((2, 0.6), (4, 1.0), (8, 0.5)))
    crest = np.clip((ripples - 0.55) / 0.45, 0, 1)
    save(prefix + "top.png", ramp(crest, light, glint), crest * glint_alpha)


def flowing(name, seed, colour, count, radius):
    specks = blobs(seed, count, radius)
    save(name, ramp(specks, colour, colour), specks * 0.9)


def cobbles(seed):
    """Rounded stones in a tiling square with dark joints between them (the nearest stone's
    distance against the second nearest)."""
    rng = random.Random(seed)
    y, x = np.mgrid[0:SIZE, 0:SIZE].astype(np.float64)
    points = [(rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(0.8, 1.1)) for _ in range(22)]
    d1 = np.full((SIZE, SIZE), 1e9)
    d2 = np.full((SIZE, SIZE), 1e9)
    shade = np.zeros((SIZE, SIZE))
    for px, py, tone in points:
        dx = np.minimum(abs(x - px), SIZE - abs(x - px))
        dy = np.minimum(abs(y - py), SIZE - abs(y - py))
        d = np.hypot(dx, dy)
        closer = d < d1
        d2 = np.where(closer, d1, np.minimum(d2, d))
        shade = np.where(closer, tone, shade)
        d1 = np.where(closer, d, d1)
    joint = np.clip((d2 - d1) / 4.0, 0, 1)
    grain = periodic_noise(seed + 1, ((8, 1.0), (16, 0.6)))
    t = np.clip(shade * (0.55 + 0.3 * grain) * (0.35 + 0.65 * joint), 0, 1)
    save("road.png", ramp(t, (40, 34, 52), (200, 190, 215)))


def ice():
    frost = periodic_noise(31)
    cracks = np.zeros((SIZE, SIZE))
    rng = random.Random(32)
    for _ in range(9):
        x, y, angle = rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(0, 2 * math.pi)
        for _ in range(60):
            cracks[int(y) % SIZE, int(x) % SIZE] = 1.0
            angle += rng.uniform(-0.35, 0.35)
            x, y = x + math.cos(angle), y + math.sin(angle)
    glow = np.maximum(cracks, 0.5 * (np.roll(cracks, 1, 0) + np.roll(cracks, 1, 1)))
    save("ice.png", ramp(np.clip(0.5 * frost + glow, 0, 1), (120, 160, 205), (235, 248, 255)), 0.35 + 0.5 * glow)
    bend = np.dstack([periodic_noise(33, ((4, 1.0), (8, 0.5))), periodic_noise(34, ((4, 1.0), (8, 0.5))),
                      np.full((SIZE, SIZE), 0.5)])
    save("ice_distortion.png", bend)


def eye_strips():
    """The wall of eyes in three moods: the demo's amber eyes, cold blue ones and red ones."""
    moods = [("eyestrip1.png", (250, 214, 90), (150, 170, 40)), ("eyestrip2.png", (150, 215, 250), (40, 90, 170)),
             ("eyestrip3.png", (250, 120, 90), (170, 30, 40))]
    for name, inner, outer in moods:
        make_eye_strip.IRIS_IN, make_eye_strip.IRIS_OUT = inner, outer
        rows = []
        for y in range(make_eye_strip.SIZE):
            row = []
            for dx, dy, pupil, open_ in make_eye_strip.FRAMES:
                for x in range(make_eye_strip.SIZE):
                    row.extend(make_eye_strip.eye_pixel(x, y, dx, dy, pupil, open_))
            rows.append(row)
        write_png(os.path.join(ROOT, name), make_eye_strip.SIZE * len(make_eye_strip.FRAMES), make_eye_strip.SIZE, 4, rows)


def main():
    os.makedirs(ROOT, exist_ok=True)
    liquid("water", 1, (24, 52, 86), (70, 130, 170), (210, 240, 255), 0.8)
    liquid("blood", 3, (70, 6, 12), (150, 20, 30), (230, 90, 90), 0.6)
    liquid("freezingwater", 5, (60, 100, 140), (150, 200, 230), (245, 252, 255), 0.9)
    liquid("oil", 7, (10, 8, 14), (40, 34, 50), (150, 120, 190), 0.7)
    liquid("creep", 9, (40, 14, 40), (110, 40, 100), (220, 130, 210), 0.6)
    liquid("mutate", 11, (30, 70, 10), (110, 170, 30), (220, 255, 120), 0.7)
    liquid("lava", 13, (120, 20, 0), (255, 120, 10), (255, 235, 140), 0.9)
    flowing("flowing_debris.png", 15, (120, 150, 90), 14, 5.0)
    flowing("flowing_blood.png", 17, (120, 10, 16), 18, 4.0)
    save("perlinnoise.png", np.dstack([periodic_noise(19)] * 3))
    cobbles(21)
    ice()
    eye_strips()


if __name__ == "__main__":
    main()
