#!/usr/bin/env python3
"""Makes demo/textures/eyestrip.png, the strip of cat's eyes the shader test scene tiles over
the screen: eight 64 x 64 frames side by side (512 x 64, RGBA), the pupil looking ahead, left,
right, up and down, wide open, half shut and shut, so a shader that steps through the frames
makes the eyes glance about and blink. The build runs it; it draws without randomness.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_film_textures import ROOT, write_png  # noqa: E402

SIZE = 64
# Per frame: pupil offset (x, y) in pixels, pupil half-width, how open the lids are (1 = open).
FRAMES = [(0, 0, 3.0, 1.0), (-9, 0, 3.0, 1.0), (9, 0, 3.0, 1.0), (0, -6, 3.0, 1.0),
          (0, 6, 3.0, 1.0), (0, 0, 7.0, 1.0), (0, 2, 3.0, 0.45), (0, 0, 3.0, 0.0)]
IRIS_IN, IRIS_OUT, LINE, PUPIL = (250, 214, 90), (150, 170, 40), (26, 13, 10), (12, 8, 8)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def eye_pixel(x, y, dx, dy, pupil, open_):
    """RGBA of one pixel of an almond eye centred in its frame."""
    cx, cy = x - SIZE / 2 + 0.5, y - SIZE / 2 + 0.5
    half_w, half_h = 28.0, 18.0 * max(open_, 0.06)
    # The almond: two arcs meeting at the corners.
    t = max(0.0, 1 - (cx / half_w) ** 2)
    edge = half_h * t ** 0.75
    inside = abs(cy) <= edge and abs(cx) < half_w
    outline = abs(abs(cy) - edge) < 2.2 and abs(cx) < half_w + 1
    if not inside:
        return LINE + (255,) if outline else (0, 0, 0, 0)
    r = math.hypot(cx - dx, cy - dy) / 17.0
    colour = lerp(IRIS_IN, IRIS_OUT, min(1.0, r))
    if abs(cx - dx) < pupil * math.sqrt(max(0.0, 1 - ((cy - dy) / 16.0) ** 2)):
        colour = PUPIL
    if math.hypot(cx - dx + 5, cy - dy + 6) < 3.2 and open_ > 0.5:
        colour = (255, 255, 245)
    if outline:
        colour = LINE
    return colour + (255,)


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for dx, dy, pupil, open_ in FRAMES:
            for x in range(SIZE):
                row.extend(eye_pixel(x, y, dx, dy, pupil, open_))
        rows.append(row)
    os.makedirs(ROOT, exist_ok=True)
    write_png(os.path.join(ROOT, "eyestrip.png"), SIZE * len(FRAMES), SIZE, 4, rows)


if __name__ == "__main__":
    main()
