#!/usr/bin/env python3
"""Writes the furniture footprint file ("data/furniture_info.data") from a text description.

The description holds one block per furniture kind:

    piece Basket            # the kind's name, as the furniture data and the art name it
    at 11 12                # footprint tile of the block's lower-left character (default 12 12)
    ===                     # rows from the top down
    ###
    |.|

Characters: '.' empty, '#' solid, '=' surface (things rest on it), '|' support (must lie on a
surface), '+' extra clickable area, 'o' a dropping's spot. The footprint is 24 by 24 tiles; tile
(12, 12) starts at the piece's anchor, and a block's row and column give tile (at x + column,
at y + rows below it). Lines starting with '#' before a block's rows, and blank lines, are
comments. A mistake is reported with the file and line and nothing is written.

    make_furniture_info.py DESCRIPTION OUTPUT        write OUTPUT
    make_furniture_info.py --check DESCRIPTION FILE  fail unless FILE is what DESCRIPTION gives
"""
import struct
import sys

SIDE = 24
KINDS = {'.': 0, '#': 1, '=': 2, '|': 3, '+': 4, 'o': 5}


class DescriptionError(Exception):
    pass


def parse(path):
    pieces = {}
    name = None
    at = (12, 12)
    rows = []
    where = {}

    def finish():
        if name is None:
            return
        if not rows:
            raise DescriptionError(f"{path}:{where[name]}: piece {name} has no rows")
        tiles = bytearray(SIDE * SIDE)
        for i, (line_no, row) in enumerate(rows):
            y = at[1] + len(rows) - 1 - i
            for column, ch in enumerate(row):
                x = at[0] + column
                if ch not in KINDS:
                    raise DescriptionError(f"{path}:{line_no}: piece {name}: unknown tile '{ch}'")
                if KINDS[ch] == 0:
                    continue
                if not (0 <= x < SIDE and 0 <= y < SIDE):
                    raise DescriptionError(
                        f"{path}:{line_no}: piece {name}: tile ({x}, {y}) lies outside the {SIDE} by {SIDE} footprint")
                tiles[y * SIDE + x] = KINDS[ch]
        pieces[name] = bytes(tiles)

    with open(path, encoding='utf-8') as f:
        for line_no, raw in enumerate(f, 1):
            line = raw.rstrip('\n').rstrip()
            words = line.split()
            if not words:
                continue
            if words[0] == 'piece':
                finish()
                if len(words) != 2:
                    raise DescriptionError(f"{path}:{line_no}: 'piece' takes one name without blanks")
                name = words[1]
                if name in pieces or name in where:
                    raise DescriptionError(f"{path}:{line_no}: piece {name} is described twice")
                where[name] = line_no
                at = (12, 12)
                rows = []
            elif words[0] == 'at' and not rows:
                if name is None or len(words) != 3:
                    raise DescriptionError(f"{path}:{line_no}: 'at' takes a tile x and y, inside a piece")
                try:
                    at = (int(words[1]), int(words[2]))
                except ValueError:
                    raise DescriptionError(f"{path}:{line_no}: 'at' takes whole numbers") from None
            elif line.lstrip().startswith('#') and not set(line.strip()) <= set(KINDS):
                continue
            else:
                if name is None:
                    raise DescriptionError(f"{path}:{line_no}: tiles before the first 'piece'")
                rows.append((line_no, line.strip()))
    finish()
    return pieces


def encode(pieces):
    out = bytearray(struct.pack('<ii', 1, len(pieces)))
    # In byte order of the names, as the game writes the file.
    for name in sorted(pieces, key=lambda n: n.encode('utf-8')):
        encoded = name.encode('utf-8')
        out += struct.pack('<q', len(encoded)) + encoded + struct.pack('<i', 0) + pieces[name]
    return bytes(out)


def main(argv):
    check = len(argv) == 4 and argv[1] == '--check'
    if not check and len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    description, target = argv[-2], argv[-1]
    try:
        data = encode(parse(description))
    except (DescriptionError, OSError) as e:
        print(f"make_furniture_info: {e}", file=sys.stderr)
        return 1
    if check:
        try:
            with open(target, 'rb') as f:
                current = f.read()
        except OSError as e:
            print(f"make_furniture_info: {e}", file=sys.stderr)
            return 1
        if current != data:
            print(f"make_furniture_info: {target} is not what {description} describes; run the tool again",
                  file=sys.stderr)
            return 1
        return 0
    with open(target, 'wb') as f:
        f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
