#!/usr/bin/python3
"""Paints the demo's bitmap textures (demo/art/textures/*.png), which the art sources fill
shapes with. The PNG files are kept in the repository as source art; this script is how they
were made, and running it again gives the same files.

  paint_textures.py OUT_DIR
"""
import math
import os
import random
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import write_png  # noqa: E402


def periodic_noise(w, h, seed, octaves=((1, 1.0), (2, 0.5), (4, 0.25), (8, 0.12))):
    """Smooth noise that tiles: a sum of sines with whole-period frequencies."""
    rng = random.Random(seed)
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    out = np.zeros((h, w))
    for freq, amp in octaves:
        for _ in range(3):
            fx, fy = rng.randint(-freq, freq), rng.randint(-freq, freq)
            ph = rng.uniform(0, 2 * math.pi)
            out += amp * np.sin(2 * math.pi * (fx * x / w + fy * y / h) + ph)
    out -= out.min()
    return out / max(out.max(), 1e-9)


def to_rgba(rgb, alpha=None):
    h, w = rgb.shape[:2]
    a = np.full((h, w), 255, np.uint8) if alpha is None else np.clip(alpha * 255 + 0.5, 0, 255).astype(np.uint8)
    return np.dstack([np.clip(rgb * 255 + 0.5, 0, 255).astype(np.uint8), a])


def wood(w=64, h=64):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    n = periodic_noise(w, h, 7)
    grain = 0.5 + 0.5 * np.sin(2 * math.pi * (y / h * 6 + n * 1.6))
    plank = ((y % 32) < 1.5).astype(np.float64)  # seams between planks
    light = np.array([0.62, 0.42, 0.25])
    dark = np.array([0.43, 0.27, 0.15])
    t = (0.55 * grain + 0.45 * n)[..., None]
    rgb = dark + (light - dark) * t
    rgb *= (1 - 0.45 * plank)[..., None]
    return to_rgba(rgb)


def stars(w=256, h=128, seed=11):
    rng = random.Random(seed)
    alpha = np.zeros((h, w))
    rgb = np.ones((h, w, 3))
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    for _ in range(70):
        sx, sy = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.choice((0.6, 0.8, 1.0, 1.3, 1.8))
        glow = np.exp(-((x - sx) ** 2 + (y - sy) ** 2) / (2 * r * r))
        alpha = np.maximum(alpha, glow * rng.uniform(0.5, 1.0))
        if rng.random() < 0.3:
            tint = np.array([1.0, 0.9, 0.7]) if rng.random() < 0.5 else np.array([0.75, 0.85, 1.0])
            rgb = np.where((glow > 0.2)[..., None], tint, rgb)
    return to_rgba(rgb, alpha)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '../../demo/art/textures')
    os.makedirs(out, exist_ok=True)
    for name, img in (('wood', wood()), ('stars', stars())):
        h, w = img.shape[:2]
        write_png(os.path.join(out, name + '.png'), w, h, img.tobytes())


if __name__ == '__main__':
    main()
