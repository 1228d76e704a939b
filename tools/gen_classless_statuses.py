#!/usr/bin/env python3
"""One-off generator of game/rules/statuses/ClasslessStatuses.inc.

Sorts the status names of StatusTable.inc that have no status class (stack mode NoInstance) into
the two kinds the design notes of the apply functions give them:

    HookOnly  the application only runs the redirect step; the name's behaviour is its registry
              hooks, or code that looks for the name among a hit's effects
    Instant   the application runs an effect on the spot

A name is HookOnly when the notes list it under a "no component" or "hook-only name" label (a
bullet and its sub-bullets, a "Hook-only names" line, or the table that follows such a line);
every other classless name is Instant. One QUILL_CLASSLESS_STATUS(name, kind) line per name, in
the byte order of StatusTable.inc. Usage:
    gen_classless_statuses.py StatusTable.inc NOTES.md... > ClasslessStatuses.inc
"""
import pathlib
import re
import sys

NAME = re.compile(r"[`\"](\w+)[`\"]")
LABEL = re.compile(r"no component|hook-only name", re.I)


def hook_only_names(lines, classless):
    found = set()
    i = 0
    while i < len(lines):
        line = lines[i]
        bullet = re.match(r"^(\s*)- (.*)$", line)
        if bullet:
            label = re.split(r"[`\"]", bullet.group(2), maxsplit=1)[0]
            if LABEL.search(label):
                depth = len(bullet.group(1))
                found.update(n for n in NAME.findall(line) if n in classless)
                j = i + 1
                while j < len(lines):
                    sub = re.match(r"^(\s*)- ", lines[j])
                    if not sub or len(sub.group(1)) <= depth:
                        break
                    found.update(n for n in NAME.findall(lines[j]) if n in classless)
                    j += 1
                i = j
                continue
        if line.startswith("Hook-only names"):
            found.update(n for n in NAME.findall(line) if n in classless)
            j = i + 1
            while j < len(lines) and not lines[j].startswith("|"):
                if lines[j].strip():
                    break
                j += 1
            while j < len(lines) and lines[j].startswith("|"):
                row = re.match(r"^\| [`\"](\w+)[`\"] \|", lines[j])
                if row:
                    if row.group(1) not in classless:
                        sys.exit(f"hook-only row names a status with a class: {row.group(1)}")
                    found.add(row.group(1))
                j += 1
            i = j
            continue
        i += 1
    return found


def main(status_table, notes):
    classless = [m.group(1) for m in re.finditer(r"^QUILL_STATUS\((\w+), \w+, NoInstance,",
                                                 pathlib.Path(status_table).read_text(), re.M)]
    names = set(classless)
    hook_only = set()
    for path in notes:
        lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
        # Only the sections that list the apply functions' members by kind.
        section = []
        keep = False
        for line in lines:
            if line.startswith("# "):
                if keep:
                    hook_only |= hook_only_names(section, names)
                section = []
                keep = bool(re.match(r"^# .*(Status apply functions|[Aa]pply-time behaviour of statuses)", line))
                continue
            if keep:
                section.append(line)
        if keep:
            hook_only |= hook_only_names(section, names)
    print("// The status names without a status class, by what applying one does: HookOnly runs only the")
    print("// redirect step (the name works through its registry hooks, or through code that looks for it")
    print("// among a hit's effects), Instant runs an effect on the spot. In StatusTable.inc's order.")
    print("// Written by tools/gen_classless_statuses.py; StatusRegistryTest holds it to the notes' counts.")
    for n in classless:
        print(f"QUILL_CLASSLESS_STATUS({n}, {'HookOnly' if n in hook_only else 'Instant'})")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
