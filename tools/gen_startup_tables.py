#!/usr/bin/env python3
"""One-off generator of game/rules/director/StartupTables.inc, the fixed tables the program
builds before it starts.

Reads the design notes' section on the global start-up tables (Markdown) and writes:
    QUILL_NPC(index, "name")                 the non-player characters, in table order
    QUILL_LEVELUP_FALLBACK(kind, fallback)   the level-up choice kinds and their fallbacks
    QUILL_EQUIPMENT_SLOT("name")             the equipment slot names, in order
    QUILL_WHEEL_LAYOUT(level, "layout")      the wheel of fate layouts by success level
Usage:
    gen_startup_tables.py NOTES.md > StartupTables.inc
"""
import re
import sys


def main(path):
    text = open(path, encoding="utf-8").read()
    start = re.search(r"^# .*Global start-up tables$", text, re.M).start()
    text = text[start:text.index("\n# ", start + 1)]

    npcs = re.findall(r'^\| (\d+) \| "(\w+)" \|\s*$', text, re.M)
    fallback_line = re.search(r"Entries \(key → value\): ([^(]*)\(", text).group(1)
    fallbacks = re.findall(r"(\d+) → (\d+)", fallback_line)
    slots_line = re.search(r"Equipment slot names \(list of strings, in order\): ([^.]*)\.", text).group(1)
    slots = re.findall(r'"(\w+)"', slots_line)
    wheels = {}
    for row in re.findall(r'^\| (\d+) \| "([SsfF]{20})" \|(?: (\d+) \| "([SsfF]{20})" \|)?', text, re.M):
        wheels[int(row[0])] = row[1]
        if row[2]:
            wheels[int(row[2])] = row[3]

    out = ["// The fixed tables the game builds before it starts. Written by tools/gen_startup_tables.py",
           "// from the design notes; StartupTablesTest holds it to their counts."]
    out += [f'QUILL_NPC({i}, "{n}")' for i, n in npcs]
    out += [f"QUILL_LEVELUP_FALLBACK({k}, {v})" for k, v in fallbacks]
    out += [f'QUILL_EQUIPMENT_SLOT("{s}")' for s in slots]
    out += [f'QUILL_WHEEL_LAYOUT({level}, "{wheels[level]}")' for level in sorted(wheels)]
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
