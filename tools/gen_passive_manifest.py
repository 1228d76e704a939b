#!/usr/bin/env python3
"""One-off generator of game/rules/passives/PassiveManifest.inc and PassivePhaseCrossCheck.inc.

Reads the design notes that describe the construction of the passive-side classes (the classes
that `attach_passive` builds by name; Markdown) and the component class table, and writes:

- the manifest: one line per class, in byte order of the names (the order the dispatchers test
  them in), with its class id, its direct base, the phase lists it joins (a bit set, and the phase
  operations it overrides itself, without those its base already brings), the depth below the
  nearest class that is not a class of the manifest, and what the notes say its own members start
  with. Every line is QUILL_PASSIVE_TO_COME; a family that builds a class of its own changes its
  line to QUILL_PASSIVE_BUILT.
- the cross-check: the phase lists that the second description of the classes A to L gives each
  of them, one QUILL_PASSIVE_PHASES_AS_LISTED(name, bits) line per class; a test holds the
  manifest to it.

The notes are the "construction of passive classes" sections: eight sections whose first list
holds the classes (the manifest's source) and three older sections over A to L (the cross-check).
Usage:
    gen_passive_manifest.py NOTES_A_TO_L.md NOTES_A_TO_Z.md ComponentClassTable.inc BUILT...
BUILT names the classes already built by hand; their lines are QUILL_PASSIVE_BUILT.
"""
import pathlib
import re
import sys

PHASES = ["pre_update", "early_update", "update", "late_update", "always_update", "post_update",
          "pre_unlocked_update", "early_unlocked_update", "unlocked_update", "late_unlocked_update",
          "post_unlocked_update", "prerender", "render", "debug_render", "postrender"]
PHASE_WORD = re.compile(r"\b(" + "|".join(sorted(PHASES, key=len, reverse=True)) + r")\b")
NAME = re.compile(r"`(\w+)`")


def sections(text, title):
    """The sections whose heading holds `title`, as lists of lines."""
    out, cur = [], None
    for line in text.splitlines():
        if line.startswith("# "):
            cur = [] if title in line else None
            if cur is not None:
                out.append(cur)
            continue
        if cur is not None:
            cur.append(line)
    return out


def class_list(lines):
    """The section's list of classes: its line with the most names, with the count it announces."""
    best = max(lines, key=lambda l: len(NAME.findall(l)))
    names = NAME.findall(best)
    i = lines.index(best)
    announced = re.search(r"\((\d+)\)|The (\d+) classes|(\d+) in all", lines[i] + " " + (lines[i - 2] if i >= 2 else ""))
    if announced:
        n = int(next(g for g in announced.groups() if g))
        if n != len(names):
            sys.exit(f"a class list announces {n} classes and holds {len(names)}")
    return names


def phases_of(cell):
    bits = 0
    for word in PHASE_WORD.findall(cell):
        bits |= 1 << PHASES.index(word)
    return bits


def cell_text(cell):
    # References into the notes' own numbering are dropped; the text stays.
    t = re.sub(r"\s*\(Parts? [\d.]+(?:,? (?:and )?[\d.]+)*\)|,? Parts? [\d.]+(?:,? (?:and )?[\d.]+)*", "", cell).strip()
    return "" if t in ("", "—", "–", "-", "all zero") else t


def main(notes_a_to_l, notes_a_to_z, class_table, built):
    table = {}
    for name, base, cid in re.findall(r"^QUILL_COMPONENT_CLASS\((\w+), (\w+), (\d+)\)",
                                      pathlib.Path(class_table).read_text(), re.M):
        table[name] = (base, int(cid))

    names, rows = [], {}
    for sec in sections(pathlib.Path(notes_a_to_z).read_text(), "Construction of passive classes"):
        names += class_list(sec)
        for line in sec:
            cells = line.split("|")
            if len(cells) != 7 or not line.startswith("| `"):
                continue
            for n in NAME.findall(cells[1]):
                rows[n] = (NAME.findall(cells[2])[0] if NAME.findall(cells[2]) else "Passive",
                           cell_text(cells[4]), phases_of(cells[5]))
    if len(set(names)) != len(names):
        sys.exit("a class is listed twice")
    # One class (VorgrimExecute) stands out of order in the notes, as its class id does in the
    # class table; the dispatchers test the names in byte order.
    names.sort(key=lambda s: s.encode())
    members = set(names)

    problems = []
    for n in names:
        if n not in table:
            problems.append(f"{n}: not in the class table")
        elif n in rows and rows[n][0] != table[n][0]:
            problems.append(f"{n}: the notes give the base {rows[n][0]}, the class table {table[n][0]}")
    if problems:
        sys.exit("\n".join(problems))

    bits = {n: rows[n][2] if n in rows else 0 for n in names}
    # A class joins the lists of its bases too: the notes name a phase where a class brings it.
    def full(n):
        b = bits.get(n, 0)
        base = table[n][0]
        return b | (full(base) if base in members else 0)

    def own(n):
        base = table[n][0]
        inherited = full(base) if base in members else 0
        return [p for i, p in enumerate(PHASES) if full(n) & (1 << i) and not inherited & (1 << i)]

    def depth(n):
        base = table[n][0]
        return 1 + depth(base) if base in members and base not in built else 1

    def c_string(s):
        return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'

    out = []
    out.append("// Every passive-side class that data names (not the statuses): what attach_passive builds by")
    out.append("// class name, in byte order of the names. One line per class:")
    out.append("//   QUILL_PASSIVE_BUILT(name, base, class id, phase bits, (own phase operations), depth, members)")
    out.append("//   QUILL_PASSIVE_TO_COME(...), the same for a class whose behaviour is still to come: it is")
    out.append("//   declared from this line with its base and phase lists, holds its stacks and reads nothing.")
    out.append("// Phase bits: bit k is phase list k (0 pre_update ... 14 postrender), the base's lists included.")
    out.append("// Own phase operations: those the class overrides itself. Depth: how many classes of this")
    out.append("// table to come lie between the class and its nearest built base, the class itself included.")
    out.append("// Members: what its own members start with; empty when they all start zero, false or empty.")
    out.append("// Written by tools/gen_passive_manifest.py; a family that builds a class turns its line into")
    out.append("// QUILL_PASSIVE_BUILT.")
    for n in names:
        kind = "QUILL_PASSIVE_BUILT" if n in built else "QUILL_PASSIVE_TO_COME"
        text = rows[n][1] if n in rows else ""
        out.append(f"{kind}({n}, {table[n][0]}, {table[n][1]}, 0x{full(n):04x}, ({', '.join(own(n))}), "
                   f"{depth(n)}, {c_string(text)})")
    pathlib.Path("game/rules/passives/PassiveManifest.inc").write_text("\n".join(out) + "\n")

    # The older description of A to L: phase lists from its per-class rows and its per-phase tables.
    check = {}
    for sec in sections(pathlib.Path(notes_a_to_l).read_text(), "Construction of passive classes"):
        for n in class_list(sec):
            check[n] = 0
        for line in sec:
            cells = line.split("|")
            if len(cells) == 7 and line.startswith("| `"):
                for n in NAME.findall(cells[1]):
                    check[n] |= phases_of(cells[4])
            elif len(cells) == 4 and PHASE_WORD.match(cells[1].strip().strip("`")):
                for n in NAME.findall(cells[2]):
                    if n in check:
                        check[n] |= phases_of(cells[1])
    out = ["// The phase lists that the older description of the passive classes A to L gives each of",
           "// them: QUILL_PASSIVE_PHASES_AS_LISTED(name, phase bits). A test holds PassiveManifest.inc to",
           "// it. Written by tools/gen_passive_manifest.py."]
    for n in sorted(check, key=lambda s: s.encode()):
        out.append(f"QUILL_PASSIVE_PHASES_AS_LISTED({n}, 0x{check[n]:04x})")
    pathlib.Path("game/rules/passives/PassivePhaseCrossCheck.inc").write_text("\n".join(out) + "\n")
    print(f"{len(names)} classes, {len(check)} in the cross-check", file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], set(sys.argv[4:]))
