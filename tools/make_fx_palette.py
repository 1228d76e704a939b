#!/usr/bin/env python3
"""Makes demo/textures/fx_palette.png, the colours of palette-coloured spell art (the build runs it).

One row per palette, counted from 0 at the top; each row holds three colours, left to right: the
base (what the art draws in pure red), the markings (pure green) and the light (pure blue). The
colours are the dusk palette of the title screen and the battle art, one element to a row.
Run from anywhere; it writes next to the demo's other data.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_film_textures import ROOT, write_png  # noqa: E402

PALETTES = [
    ("fire", "f26a2a", "ffb04a", "fff1c4"),
    ("water", "3a7ad8", "6ab0ff", "e8f4ff"),
    ("nature", "4a8a2a", "8ad86a", "e8ffd8"),
    ("arcane", "7a3ac8", "c08aff", "f4e8ff"),
    ("holy", "d8a020", "ffe070", "fffbea"),
    ("shadow", "3a2a4a", "6a4a8a", "c8b8dc"),
    ("ice", "6ac0d8", "b8f0ff", "ffffff"),
    ("blood", "8a1c2a", "d84a5a", "ffd8dc"),
]


def main():
    rows = []
    for _, *colours in PALETTES:
        row = []
        for c in colours:
            row += [int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16)]
        rows.append(row)
    os.makedirs(ROOT, exist_ok=True)
    write_png(os.path.join(ROOT, "fx_palette.png"), 3, len(PALETTES), 3, rows)


if __name__ == "__main__":
    main()
