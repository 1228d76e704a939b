#!/usr/bin/env python3
"""Makes the film look's textures in demo/textures/ from a fixed seed (the build runs it).

color_noise_large.png: 256 x 256 colour noise, each channel uniform over 0-255 (the grain).
filmdust.png: 512 x 512, red = soft specks of dust of several sizes, green = thin curled hairs
(alpha is opaque). Run from anywhere; it writes next to the demo's other data.
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "textures")


def write_png(path, width, height, channels, rows):
    kind = {3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def noise(rng, size=256):
    return [[rng.randrange(256) for _ in range(size * 3)] for _ in range(size)]


def dust(rng, size=512):
    red = [[0.0] * size for _ in range(size)]
    green = [[0.0] * size for _ in range(size)]

    def splat(layer, x, y, radius, value):
        r = int(math.ceil(radius + 1))
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                d = math.hypot(dx, dy)
                a = max(0.0, min(1.0, radius + 0.5 - d)) * value
                px, py = (int(x) + dx) % size, (int(y) + dy) % size  # the texture repeats
                layer[py][px] = max(layer[py][px], a)

    # Specks: mostly tiny, a few larger and irregular (clusters of blobs).
    for _ in range(36):
        x, y = rng.uniform(0, size), rng.uniform(0, size)
        big = rng.random() < 0.2
        for _ in range(rng.randint(2, 5) if big else 1):
            splat(red, x + rng.uniform(-2, 2), y + rng.uniform(-2, 2),
                  rng.uniform(1.2, 2.6) if big else rng.uniform(0.5, 1.3), rng.uniform(0.6, 1.0))
    # Hairs: a wandering curve, thin, fading at both ends.
    for _ in range(5):
        x, y = rng.uniform(0, size), rng.uniform(0, size)
        angle = rng.uniform(0, 2 * math.pi)
        turn = rng.uniform(-0.012, 0.012)
        length = rng.randint(90, 200)
        for i in range(length):
            fade = math.sin(math.pi * i / length) ** 0.5
            splat(green, x, y, 0.55, 0.9 * fade)
            turn += rng.uniform(-0.002, 0.002)
            angle += turn + rng.uniform(-0.02, 0.02)
            x += math.cos(angle)
            y += math.sin(angle)

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            row += [int(red[y][x] * 255 + 0.5), int(green[y][x] * 255 + 0.5), 0, 255]
        rows.append(row)
    return rows


def main():
    os.makedirs(ROOT, exist_ok=True)
    rng = random.Random(20695)
    write_png(os.path.join(ROOT, "color_noise_large.png"), 256, 256, 3, noise(rng))
    write_png(os.path.join(ROOT, "filmdust.png"), 512, 512, 4, dust(rng))


if __name__ == "__main__":
    main()
