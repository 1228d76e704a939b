#!/usr/bin/env python3
"""Makes demo/textures/palette.png, the battle's palette map of the cats' fur (the build runs it).

The rows are the palettes the cats' own shader holds (demo/shaders/paletted.shader, read here so
that the two never differ): row n is palette n, and row 0 repeats palette 1, which is what that
shader draws for palette 0. Each row holds three colours, left to right: the base coat (what the
art draws in pure red), the markings (pure green) and the light fur (pure blue).
Run from anywhere; it writes next to the demo's other data.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_film_textures import ROOT, write_png  # noqa: E402

SHADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "shaders", "paletted.shader")


def shader_palettes(text):
    """The shader's palettes, each three (r, g, b) colours of 0..255."""
    table = re.search(r"kPalettes\[(\d+)\]\s*=\s*vec3\[\d+\]\((.*?)\);", text, re.S)
    if not table:
        raise SystemExit(f"{SHADER}: no kPalettes table")
    count = int(table.group(1))
    colours = [tuple(round(float(v) * 255) for v in m)
               for m in re.findall(r"vec3\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*\)", table.group(2))]
    if len(colours) != count or count % 3 != 0:
        raise SystemExit(f"{SHADER}: kPalettes says {count} colours and holds {len(colours)}")
    return [colours[i:i + 3] for i in range(0, count, 3)]


def main():
    with open(SHADER, encoding="utf-8") as f:
        palettes = shader_palettes(f.read())
    rows = [[v for colour in p for v in colour] for p in [palettes[0]] + palettes]
    os.makedirs(ROOT, exist_ok=True)
    write_png(os.path.join(ROOT, "palette.png"), 3, len(rows), 3, rows)


if __name__ == "__main__":
    main()
