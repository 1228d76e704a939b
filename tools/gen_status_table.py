#!/usr/bin/env python3
"""One-off generator of game/rules/statuses/StatusTable.inc, the status registry's rows.

Reads the design notes that list the registered statuses by type (Markdown tables under headings
"... Buff statuses", "... Debuff statuses", "... Neutral statuses" and "... Instant statuses ...",
each preceded by a sentence giving the blank cells' defaults) and writes one X-macro line per
name, in ascending byte order of the names:

    QUILL_STATUS(Name, Type, StackMode, value, flags, QUILL_ICON(frame, negative_frame,
                 display_order, hide_number, number_threshold, merge_group, show_percent),
                 damage_hook, tile_hook, killed_hook, report_hook, hit_effect)

A hook column names the class whose static hook of that kind serves the name, or `_` for the
shared empty hook. Usage:
    gen_status_table.py NOTES.md > StatusTable.inc
"""
import re
import sys

HEADING = re.compile(r"^# .*: (Buff|Debuff|Neutral|Instant) statuses")
ROW = re.compile(r"^\| `(\w+)` \|(.*)\|\s*$")
TICKED = re.compile(r"`(\w+)`")
FLAG_BITS = {
    "AffectsInanimate": 0x0001, "Unpurgeable": 0x0002, "NotAmplifiable": 0x0004,
    "IgnoresAmountSign": 0x0008, "LuckOpposesSource": 0x0010, "Unstrippable": 0x0020,
    "AffectsStatic": 0x0040, "CrowdControl": 0x0080, "CrowdControlWhenNegative": 0x0100,
    "Displaces": 0x0200, "Charms": 0x0400, "Maddens": 0x0800, "Stuns": 0x1000,
    "GrantsExtraTurn": 0x2000, "RemovesTarget": 0x4000,
}
MODES = {"Add", "Max", "Min", "Replace", "Independent", "AddPerSource", "NoInstance"}
HOOK_KINDS = ["OnAppliedToDamageInstance", "OnAppliedToTile", "OnKilledCharacter", "OnDamageReport"]


def parse_icon(cell):
    icon = {"frame": -1, "negative_frame": -1, "display_order": 6, "hide_number": 0,
            "number_threshold": 2, "merge_group": 0, "show_percent": 0}
    cell = cell.strip()
    if not cell:
        return icon
    for part in [p.strip() for p in cell.split(";")]:
        m = re.fullmatch(r"-?\d+", part)
        if m:
            icon["frame"] = int(part)
            continue
        m = re.fullmatch(r"`(\w+)`(?: (-?\d+))?", part)
        if not m or m.group(1) not in icon:
            sys.exit(f"icon cell not understood: {cell!r}")
        icon[m.group(1)] = int(m.group(2)) if m.group(2) is not None else 1
    return icon


def main(path):
    rows = {}
    kind = None
    columns = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            h = HEADING.match(line)
            if h:
                kind, columns = h.group(1), None
                continue
            if line.startswith("# "):
                kind = None
                continue
            if kind and line.startswith("| Status |"):
                columns = [c.strip() for c in line.strip("|").split("|")]
                continue
            m = ROW.match(line)
            if not (kind and columns and m):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) != len(columns):
                sys.exit(f"row of {len(cells)} cells under {len(columns)} columns: {line}")
            cell = dict(zip(columns, cells))
            name = m.group(1)
            instant = kind == "Instant"
            mode = TICKED.findall(cell.get("Stack mode", ""))
            mode = mode[0] if mode else ("NoInstance" if instant else "Add")
            if mode not in MODES:
                sys.exit(f"{name}: stack mode {mode}")
            value = cell.get("Value", "") or "1"
            flags = 0
            for flag in TICKED.findall(cell.get("Flags", "")):
                flags |= FLAG_BITS[flag]
            hooks = {k: "_" for k in HOOK_KINDS}
            for owner, hook in re.findall(r"`(\w+)::(\w+)`", cell.get("Hooks", "")):
                if hook not in hooks or hooks[hook] != "_":
                    sys.exit(f"{name}: hook {owner}::{hook}")
                hooks[hook] = owner
            hit = cell.get("Hit effect", "")
            hit_effect = {"": instant, "yes": True, "no": False}[hit]
            if name in rows:
                sys.exit(f"{name} listed twice")
            rows[name] = (kind, mode, value, flags, parse_icon(cell.get("Icon", "")), hooks, hit_effect)

    names = sorted(rows, key=lambda n: n.encode())
    print("// The registry's statuses: one line per name, in ascending byte order of the names.")
    print("// QUILL_STATUS(name, type, stack mode, default value, flag bits, icon record, the classes whose")
    print("// hooks serve the name (damage instance, tile, killed character, damage report; _ for none),")
    print("// hit effect). Written by tools/gen_status_table.py from the design notes; StatusRegistryTest")
    print("// holds it to their counts.")
    for n in names:
        kind, mode, value, flags, icon, hooks, hit = rows[n]
        icon_text = "QUILL_ICON({frame}, {negative_frame}, {display_order}, {hide_number}, " \
                    "{number_threshold}, {merge_group}, {show_percent})".format(**icon)
        hook_text = ", ".join(hooks[k] for k in HOOK_KINDS)
        print(f"QUILL_STATUS({n}, {kind}, {mode}, {value}, 0x{flags:04x}, {icon_text}, {hook_text}, "
              f"{'true' if hit else 'false'})")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
