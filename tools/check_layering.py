#!/usr/bin/env python3
"""Checks that a library or program stays inside its layer.

  check_layering.py includes BUILD_DIR TARGET [--except REGEX] PATTERN...
      Every header that the compiler read for TARGET's objects (Ninja's dependency records)
      must match none of the patterns: the SWF parsing side reads no GL header, the component
      system no window, GL or audio header, whatever include chain would bring one in. Objects
      whose path, or the path of every source of their batch, matches the --except pattern are
      not checked (the start-up, which may).
  check_layering.py program FILE PATTERN...
      The program's needed shared libraries and its symbols must match none of the patterns:
      a headless test program links no window system, GL or application object.

Exits 1 and names each offender when a pattern matches.
"""
import re
import subprocess
import sys


def object_headers(build_dir, target):
    """Maps each object of TARGET to the headers Ninja recorded for it."""
    out = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], check=True,
                         capture_output=True, text=True).stdout
    marker = "/CMakeFiles/%s.dir/" % target
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line[0].isspace():
            name = line.split(":", 1)[0]
            current = name if marker in "/" + name else None
            if current:
                deps[current] = []
        elif current and line.strip():
            deps[current].append(line.strip())
    return deps


def exempt(obj, headers, skip):
    """An object is exempt when its own path matches, or when it is a batch of sources that are
    compiled as one and every one of them matches: a batch that mixes exempt and other sources is
    checked whole, so such a source is kept out of batches."""
    if skip.search(obj):
        return True
    sources = [h for h in headers if h.endswith(".cpp") and "/unity/" not in h]
    return "/unity/" in obj and bool(sources) and all(skip.search(src) for src in sources)


def check_includes(build_dir, target, patterns, skip=None):
    deps = object_headers(build_dir, target)
    if skip is not None:
        deps = {obj: headers for obj, headers in deps.items() if not exempt(obj, headers, skip)}
    if not deps:
        print("no dependency records for %s: build it first" % target)
        return 1
    bad = [(obj, h) for obj, headers in deps.items() for h in headers
           if any(p.search(h) for p in patterns)]
    for obj, h in bad:
        print("%s reads %s" % (obj, h))
    print("%d objects of %s checked, %d forbidden headers" % (len(deps), target, len(bad)))
    return 1 if bad else 0


def check_program(path, patterns):
    dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    needed = re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic)
    symbols = subprocess.run(["nm", "-C", path], check=True, capture_output=True, text=True).stdout.splitlines()
    bad = ["needs " + n for n in needed if any(p.search(n) for p in patterns)]
    bad += ["holds " + s.split(" ", 2)[-1] for s in symbols if any(p.search(s) for p in patterns)]
    for b in bad[:40]:
        print(b)
    print("%s: %d libraries, %d symbols checked, %d forbidden" % (path, len(needed), len(symbols), len(bad)))
    return 1 if bad else 0


def main(argv):
    if len(argv) >= 5 and argv[1] == "includes":
        rest, skip = argv[4:], None
        if len(rest) >= 3 and rest[0] == "--except":
            skip, rest = re.compile(rest[1]), rest[2:]
        return check_includes(argv[2], argv[3], [re.compile(p) for p in rest], skip)
    if len(argv) >= 4 and argv[1] == "program":
        return check_program(argv[2], [re.compile(p) for p in argv[3:]])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
