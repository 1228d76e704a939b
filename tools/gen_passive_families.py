#!/usr/bin/env python3
"""One-off generator of game/rules/passives/PassiveFamilies.inc.

Reads the design notes' index (a table of sections: number, file:line, length, title) and the
sections of the families of passives and statuses (numbers 15, 22, 23 and 24 before the dot),
and gives every passive class of PassiveManifest.inc and every status of StatusTable.inc that
those sections name to one family: the section that defines it (a table row or a line that
starts with its name, its registry entry or apply step, 100 points each) or, failing that,
names it most; ties go to the earlier section. A family is written under its section's title,
one line per family that holds a name, in the notes' order:
    QUILL_PASSIVE_FAMILY("title", "Name1 Name2 ...")
The last line gives the number of sections read, for the test that holds the table to them.
Usage:
    gen_passive_families.py INDEX.md NOTES_DIR PassiveManifest.inc StatusTable.inc > PassiveFamilies.inc
"""
import collections
import pathlib
import re
import sys

FAMILY_SUBSYSTEMS = ("15", "22", "23", "24")


def main(index, notes_dir, manifest, status_table):
    classes = set(re.findall(r"^QUILL_PASSIVE_(?:BUILT|TO_COME)\((\w+)", pathlib.Path(manifest).read_text(), re.M))
    statuses = set(re.findall(r"^QUILL_STATUS\((\w+)", pathlib.Path(status_table).read_text(), re.M))
    names = classes | statuses
    sections = []
    for line in pathlib.Path(index).read_text().splitlines():
        m = re.match(r"\| (\d+)\.(\d+) \| (piece-\d+\.md):(\d+) \| (\d+) \| (.*?) \|", line)
        if m and m.group(1) in FAMILY_SUBSYSTEMS:
            sections.append((m.group(3), int(m.group(4)), int(m.group(5)), m.group(6)))
    if not sections:
        sys.exit("no family section found in the index")
    files = {}
    score = collections.defaultdict(lambda: collections.Counter())
    for i, (f, start, length, _) in enumerate(sections):
        lines = files.setdefault(f, (pathlib.Path(notes_dir) / f).read_text().splitlines())[start - 1:start - 1 + length]
        for line in lines:
            for name in re.findall(r"`(\w+)`", line):
                if name not in names:
                    continue
                q = re.escape(name)
                defines = (re.match(r"\|\s*`" + q + r"`", line) or re.search(r"`" + q + r"`\s*\((class id|type|base)", line)
                           or re.match(r"#+ .*`" + q + r"`", line) or re.match(r"(Registry entry|Apply step) of `" + q + r"`", line))
                score[name][i] += 100 if defines else 1
    family = collections.defaultdict(list)
    for name, by_section in score.items():
        best = max(by_section.items(), key=lambda kv: (kv[1], -kv[0]))[0]
        family[best].append(name)
    print("// The families of passive classes and statuses, each under its own title, with the classes and")
    print("// statuses that belong to it (space-separated, in byte order). Generated once by")
    print("// tools/gen_passive_families.py from the design notes; a family the notes give no name of is left out.")
    for i, (_, _, _, title) in enumerate(sections):
        if family[i]:
            print(f'QUILL_PASSIVE_FAMILY("{title}", "{" ".join(sorted(family[i]))}")')
    print(f"#define QUILL_PASSIVE_FAMILY_SECTIONS_READ {len(sections)}")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
