#!/usr/bin/env python3
"""One-off generator of game/rules/statuses/PendingStatuses.inc.

Lists the status names of StatusTable.inc that have a status class (every stack mode but
NoInstance) whose class no source under the given folders declares yet, one
QUILL_PENDING_STATUS(name, base) line each, every base before the classes derived from it. Such a
class holds its stacks until the family that gives it behaviour replaces its line with a class of
its own. Usage:
    gen_pending_statuses.py StatusTable.inc ComponentClassTable.inc SOURCE_DIR... > PendingStatuses.inc
"""
import pathlib
import re
import sys


def main(status_table, class_table, source_dirs):
    names = [m.group(1) for m in re.finditer(r"^QUILL_STATUS\((\w+), \w+, (?!NoInstance)\w+",
                                             pathlib.Path(status_table).read_text(), re.M)]
    bases = dict(re.findall(r"^QUILL_COMPONENT_CLASS\((\w+), (\w+), \d+\)",
                            pathlib.Path(class_table).read_text(), re.M))
    declared = set()
    for d in source_dirs:
        for path in sorted(p for p in pathlib.Path(d).rglob("*") if p.suffix in (".h", ".cpp", ".inc")):
            if path.name == "PendingStatuses.inc":
                continue
            text = path.read_text(errors="replace")
            declared.update(re.findall(r"DeriveComponentWithBoilerplate<(\w+),", text))
            declared.update(re.findall(r"^QUILL_PLAIN_STATUS\((\w+),", text, re.M))
            declared.update(re.findall(r"^QUILL_(?:BASE_|DERIVED_)?STAT_STATUS\((\w+),", text, re.M))
            # A class on a family template names itself as the template's first argument.
            declared.update(m.group(1) for m in re.finditer(r"class (\w+)\s*:\s*public \w+<(\w+),", text)
                            if m.group(1) == m.group(2))
    pending = [n for n in names if n not in declared]
    missing = [n for n in pending if n not in bases]
    if missing:
        sys.exit(f"not in the class table: {missing}")
    done, order = set(declared) | {"Status"}, []

    def place(n):
        if n in done:
            return
        if bases[n] not in done:
            if bases[n] not in pending:
                sys.exit(f"{n}: its base {bases[n]} is neither declared nor a pending status")
            place(bases[n])
        done.add(n)
        order.append(n)

    for n in pending:
        place(n)
    print("// Status classes of the registry whose behaviour is still to come: each holds its stacks and")
    print("// its source, and lands by its name's stack mode. QUILL_PENDING_STATUS(name, base), every base")
    print("// before the classes derived from it. Written by tools/gen_pending_statuses.py; a family that")
    print("// builds one of these classes removes its line.")
    for n in order:
        print(f"QUILL_PENDING_STATUS({n}, {bases[n]})")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
