#!/usr/bin/env python3
"""One-off generator of engine/ComponentSystem/ComponentClassTable.inc.

Reads the design notes that list the component classes (Markdown: tables of
"| `Name` | `Base` | id |" rows and lists of "`Name` id" under a heading that
names the direct base) and writes one X-macro line per class, in id order.

The checked-in table is the source of truth and has been edited by hand since;
do not regenerate it over those edits. Usage:
    gen_class_table.py NOTES.md > ComponentClassTable.inc
"""
import re
import sys

ROW = re.compile(r"^\| `(\w+)` \| `(\w+)` \| (\d+) \|")
LIST_HEAD = re.compile(r"^-? ?Derived (?:directly )?from `(\w+)` \((\d+)(?: class(?:es)?)?\): (.*)$")
LETTER_HEAD = re.compile(r"^- ([A-Z]) \((\d+)\): (.*)$")
ITEM = re.compile(r"`(\w+)` (\d+)")


def main(path):
    classes = {}  # name -> (base, id)

    def add(name, base, cid):
        old = classes.get(name)
        if old and old != (base, cid):
            sys.exit(f"{name}: listed as {old} and as {(base, cid)}")
        classes[name] = (base, cid)

    letter_base = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "have no subclasses of their own" in line or "derive directly from `Passive`" in line:
                letter_base = "Passive"
            m = ROW.match(line)
            if m:
                add(m.group(1), m.group(2), int(m.group(3)))
                continue
            m = LIST_HEAD.match(line)
            if not m and letter_base:
                m2 = LETTER_HEAD.match(line)
                if m2:
                    m = (None, letter_base, m2.group(2), m2.group(3))
                    base, count, rest = m[1], int(m[2]), m[3]
                else:
                    continue
            elif m:
                base, count, rest = m.group(1), int(m.group(2)), m.group(3)
            else:
                continue
            items = ITEM.findall(rest)
            if len(items) != count:
                sys.exit(f"list under {base} announces {count} classes, holds {len(items)}")
            for name, cid in items:
                add(name, base, int(cid))

    ids = {}
    for name, (base, cid) in classes.items():
        if cid in ids:
            sys.exit(f"id {cid} held by {ids[cid]} and {name}")
        ids[cid] = name
        if base != "Component" and base not in classes:
            sys.exit(f"{name}: unknown base {base}")
    for cid in sorted(ids):
        name = ids[cid]
        print(f"QUILL_COMPONENT_CLASS({name}, {classes[name][0]}, {cid})")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
