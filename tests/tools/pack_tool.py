#!/usr/bin/python3
"""Independent writer and reader of the game's resource pack, for cross-checking the mod manager.

Layout: int32 count; per entry int16 path length, path bytes, int32 size; then the contents in
table order. All little-endian.

  pack_tool.py write PACK DIR        pack every file below DIR (sorted by path)
  pack_tool.py write-raw PACK LIST   LIST is a JSON list of [path, text] or [path, text, size]
                                     (size overrides the size field; hostile packs)
  pack_tool.py truncate PACK N       cut PACK to its first N bytes
  pack_tool.py list PACK             print a JSON list of [path, size, sha256] in table order
  pack_tool.py tree DIR              print a JSON object path -> sha256 of every file below DIR
"""
import hashlib
import json
import os
import struct
import sys


def write_pack(pack, entries):
    with open(pack, "wb") as f:
        f.write(struct.pack("<i", len(entries)))
        for name, data, size in entries:
            raw = name if isinstance(name, bytes) else name.encode("utf-8")
            f.write(struct.pack("<h", len(raw)))
            f.write(raw)
            f.write(struct.pack("<i", len(data) if size is None else size))
        for _, data, _ in entries:
            f.write(data)


def read_pack(pack):
    with open(pack, "rb") as f:
        blob = f.read()
    pos = 0
    (count,) = struct.unpack_from("<i", blob, pos)
    pos += 4
    table = []
    for _ in range(max(count, 0)):
        (n,) = struct.unpack_from("<h", blob, pos)
        pos += 2
        name = blob[pos:pos + n].decode("utf-8")
        pos += n
        (size,) = struct.unpack_from("<i", blob, pos)
        pos += 4
        table.append((name, size))
    out = []
    for name, size in table:
        data = blob[pos:pos + size]
        if len(data) != size:
            raise SystemExit("pack truncated at " + name)
        pos += size
        out.append([name, size, hashlib.sha256(data).hexdigest()])
    if pos != len(blob):
        raise SystemExit("trailing bytes after the contents")
    return out


def tree(folder):
    result = {}
    for base, _, files in os.walk(folder):
        for fn in files:
            full = os.path.join(base, fn)
            rel = os.path.relpath(full, folder).replace(os.sep, "/")
            with open(full, "rb") as f:
                result[rel] = hashlib.sha256(f.read()).hexdigest()
    return result


def main():
    cmd = sys.argv[1]
    if cmd == "write":
        pack, folder = sys.argv[2], sys.argv[3]
        entries = []
        for rel in sorted(tree(folder)):
            with open(os.path.join(folder, rel), "rb") as f:
                entries.append((rel, f.read(), None))
        write_pack(pack, entries)
    elif cmd == "write-raw":
        pack, listed = sys.argv[2], json.loads(sys.argv[3])
        entries = []
        for item in listed:
            name = item[0].encode("utf-8").decode("unicode_escape").encode("latin-1") if "\\x" in item[0] else item[0]
            entries.append((name, item[1].encode("utf-8"), item[2] if len(item) > 2 else None))
        write_pack(pack, entries)
    elif cmd == "truncate":
        pack, n = sys.argv[2], int(sys.argv[3])
        with open(pack, "rb") as f:
            blob = f.read()
        with open(pack, "wb") as f:
            f.write(blob[:n])
    elif cmd == "list":
        print(json.dumps(read_pack(sys.argv[2])))
    elif cmd == "tree":
        print(json.dumps(tree(sys.argv[2]), sort_keys=True))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
