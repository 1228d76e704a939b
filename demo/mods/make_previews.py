#!/usr/bin/python3
"""Draws the demo mods' small preview images (plain PNG, no image library needed)."""
import math
import os
import struct
import zlib


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    blob = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    blob += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(blob)


def tails(x, y):
    wave = math.sin(x / 18.0 + math.sin(y / 30.0) * 2.0)
    return (int(200 + 40 * wave), int(140 + 30 * wave), int(90 + 20 * wave))


def lanterns(x, y):
    glow = 0.0
    for cx, cy in ((120, 120), (240, 90), (360, 140)):
        d = math.hypot(x - cx, y - cy)
        glow += max(0.0, 1.0 - d / 70.0)
    g = min(1.0, glow)
    return (int(30 + 225 * g), int(25 + 170 * g), int(45 + 40 * g))


def night(x, y):
    star = ((x * 7919 + y * 104729) % 997) == 0
    if star:
        return (255, 255, 240)
    t = y / 270.0
    return (int(10 + 30 * t), int(15 + 40 * t), int(60 + 80 * t))


here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, "FluffierTails", "preview.png"), 480, 270, tails)
png(os.path.join(here, "CozyLanterns", "preview.png"), 480, 270, lanterns)
png(os.path.join(here, "NightSkyMusic", "preview.png"), 480, 270, night)
