#!/usr/bin/python3
"""Independent writer of the resource pack format, for test fixtures.

Layout: int32 count; count records of (int16 path length, path bytes, int32 size); then the
contents of every record back to back in table order. Little-endian, no padding.

  write_pack.py OUT --dir FOLDER        every file below FOLDER, paths relative with "/"
  write_pack.py OUT --entry PATH=TEXT   one record holding TEXT (repeatable, kept in order)
Both may be combined; --dir records come first.
"""
import os
import struct
import sys


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    out = argv[1]
    records = []
    args = argv[2:]
    i = 0
    while i < len(args):
        if args[i] == "--dir":
            root = args[i + 1]
            for folder, dirs, files in os.walk(root):
                dirs.sort()
                for name in sorted(files):
                    full = os.path.join(folder, name)
                    if not os.path.isfile(full):
                        continue
                    rel = os.path.relpath(full, root).replace(os.sep, "/")
                    with open(full, "rb") as f:
                        records.append((rel.encode("utf-8", "surrogateescape"), f.read()))
        elif args[i] == "--entry":
            path, _, text = args[i + 1].partition("=")
            records.append((path.encode("utf-8"), text.encode("utf-8")))
        else:
            sys.exit("unknown argument " + args[i])
        i += 2
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(struct.pack("<i", len(records)))
        for path, data in records:
            f.write(struct.pack("<h", len(path)))
            f.write(path)
            f.write(struct.pack("<i", len(data)))
        for _, data in records:
            f.write(data)
    os.replace(tmp, out)


if __name__ == "__main__":
    main(sys.argv)
