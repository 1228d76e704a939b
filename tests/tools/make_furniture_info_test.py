#!/usr/bin/env python3
"""The footprint tool: the bytes it writes for a small description, and the mistakes it refuses
with the file and line, writing nothing."""
import os
import struct
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'make_furniture_info.py')


def run(description):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, 'footprints.txt')
        out = os.path.join(d, 'furniture_info.data')
        with open(src, 'w', encoding='utf-8') as f:
            f.write(description)
        r = subprocess.run([sys.executable, TOOL, src, out], capture_output=True, text=True)
        data = open(out, 'rb').read() if os.path.exists(out) else None
        return r.returncode, r.stderr, data


def record(name, tiles):
    grid = bytearray(576)
    for (x, y), kind in tiles.items():
        grid[y * 24 + x] = kind
    encoded = name.encode()
    return struct.pack('<q', len(encoded)) + encoded + struct.pack('<i', 0) + bytes(grid)


failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


# Two pieces, written in byte order of their names whatever the description's order; rows from
# the top down, the block's lower-left character at its "at" tile.
rc, err, data = run("""# a comment
piece table
at 11 11
=#=
|.|

piece Box
+
""")
check('a good description is written: ' + err, rc == 0)
expected = struct.pack('<ii', 1, 2) + record('Box', {(12, 12): 4}) + record(
    'table', {(11, 12): 2, (12, 12): 1, (13, 12): 2, (11, 11): 3, (13, 11): 3})
check('the bytes of the file', data == expected)

for description, line, words in [
    ("piece a\nx\n", 2, "unknown tile 'x'"),
    ("piece a\nat 23 12\n##\n", 3, "outside"),
    ("piece a\n#\npiece a\n#\n", 3, "described twice"),
    ("#\n", 1, "before the first 'piece'"),
    ("piece a\nat one 2\n#\n", 2, "whole numbers"),
    ("piece a b\n", 1, "one name"),
    ("piece a\n", 1, "has no rows"),
]:
    rc, err, data = run(description)
    check(f'{words}: refused', rc == 1)
    check(f'{words}: names the line ({err.strip()})', f'footprints.txt:{line}:' in err and words in err)
    check(f'{words}: writes nothing', data is None)

if failures:
    print('\n'.join(failures))
    sys.exit(1)
