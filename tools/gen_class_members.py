#!/usr/bin/env python3
"""One-off generator of game/rules/passives/ClassMembers.h.

Reads the design notes that describe how the status classes and the passive classes with members
of their own are constructed (Markdown) and writes, for the classes whose behaviour is still to
come, what their objects hold before any behaviour runs:

- per status class of the family, the phase operations it overrides itself (its phase lists less
  those its base already brings): QUILL_STATUS_OWN_PHASES_<name>, defined for every class so that
  the declaration of a pending status can always expand it;
- per class with members of its own, `OwnMembers<class id>`: a tuple of those members in declared
  order with their starting values, and the same values as the notes write them
  (kOwnMemberTexts), which a test holds the objects to. A member whose type is a record of another
  subsystem (a turn action, a damage instance, a cat record ...) is that record in its default
  state.

Usage:
    gen_class_members.py NOTES.md > game/rules/passives/ClassMembers.h
"""
import re
import sys

PHASES = ["pre_update", "early_update", "update", "late_update", "always_update", "post_update",
          "pre_unlocked_update", "early_unlocked_update", "unlocked_update", "late_unlocked_update",
          "post_unlocked_update", "prerender", "render", "debug_render", "postrender"]
COUNT = {"two": 2, "three": 3, "four": 4, "six": 6}


def section(text, title):
    start = text.index("# Part " + title)
    end = text.index("\n# Part ", start + 1)
    return text[start:end]


def split_members(cell):
    """The ;-separated pieces of a cell, ignoring separators inside brackets."""
    depth, cur, out = 0, "", []
    for ch in cell:
        depth += ch in "({["
        depth -= ch in ")}]"
        if ch == ";" and depth == 0:
            out.append(cur.strip())
            cur = ""
        else:
            cur += ch
    out.append(cur.strip())
    return out


SCALARS = [
    (r"bools?|option flags|flags", "bool"),
    (r"int32", "int32_t"),
    (r"int64|8-byte values?|an 8-byte value", "int64_t"),
    (r"doubles?|a double", "double"),
    (r"strings?", "std::string"),
    (r"handles?", "ComponentHandle"),
]
CONTAINERS = [
    (r"ordered set of 8-byte keys", "std::set<int64_t>"),
    (r"ordered set of 32-bit keys", "std::set<int32_t>"),
    (r"ordered set of 16-byte entries", "std::set<std::pair<int64_t, int64_t>>"),
    (r"ordered map", "std::map<int64_t, int32_t>"),
    (r"arrays? of strings", "std::vector<std::string>"),
    (r"array of handles", "std::vector<ComponentHandle>"),
    (r"list of 64-bit entries", "std::vector<int64_t>"),
    (r"list of 32-bit entries", "std::vector<int32_t>"),
    (r"list of 24-byte entries", "std::vector<std::array<int64_t, 3>>"),
    (r"array of entries \(16 bytes and a string each\)", "std::vector<std::pair<std::array<int64_t, 2>, std::string>>"),
    (r"array of passive definitions|array of form records|array of copied spells|array", "std::vector<int64_t>"),
    (r"list", "std::vector<int64_t>"),
]
# Records of other subsystems, each in the state the notes give it: C++ type, initialiser, text.
RECORDS = {
    "TurnAction": ("battlefield::TurnAction", "{}", "empty"),
    "DamageInstance": ("characters::DamageInstance", "{}", "default"),
    "SpeculativeAbilityMetric": ("ai::SpeculativeAbilityMetric", "{}", "default"),
    "CatData": ("cats::CatData", "{}", "default"),
    "StatusApplication": ("characters::DamageInstance::StatusApplication", "{\"none\", 1, 1.0, &RukObject::shared_null}",
                          "{none, 1, 1, null data}"),
    "dynamic_grid": ("dynamic_grid<std::array<int32_t, 3>>", "{0, 0}", "0 x 0"),
}


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def member(piece):
    """(count, C++ type, C++ initialiser, text of the value) of a member piece, or None when the
    piece is no member (a remark on the one before)."""
    p = re.sub(r"^\(its constructor builds the base members itself, with the same defaults\)\s*", "", piece)
    head = p.split(": ", 1)[0]
    for record, (ctype, init, text) in RECORDS.items():
        m = re.match(r"(an? |three )?`?" + record, head)
        if m:
            return (3 if m.group(1) == "three " else 1, ctype, init, text)
    if head.startswith("a colour transform of eight floats"):
        return (1, "std::array<float, 8>", "{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}", "(1, 1, 1, 1, 0, 0, 0, 0)")
    m = re.match(r"four floats = \(([^)]*)\)", head)
    if m:
        vals = [v.strip() for v in m.group(1).split(",")]
        return (1, "std::array<float, 4>", "{" + ", ".join(f"{float(v)}f" for v in vals) + "}",
                "(" + ", ".join(fmt(float(v)) for v in vals) + ")")
    m = re.match(r"(?:(two) )?grid positions? \(`iVec2D`\) = \((-?\d+), (-?\d+)\)", head)
    if m:
        n = 2 if m.group(1) else 1
        return (n, "iVec2D", "{" + m.group(2) + ", " + m.group(3) + "}", f"({m.group(2)}, {m.group(3)})")
    m = re.match(r"a 2-D point \(two doubles\) = \(0, 0\)", head)
    if m:
        return (1, "std::array<double, 2>", "{0.0, 0.0}", "(0, 0)")
    m = re.match(r"doubles = 0 and a handle = empty", head)
    if m:
        return [(1, "double", "0.0", "0"), (1, "ComponentHandle", "{}", "empty")]
    if head.startswith("pointer"):
        if not re.search(r"= null|\(zero\)", head):
            return None
        return (1, "void*", "nullptr", "null")
    m = re.match(r"four option flags = (.*)", head)
    if m:
        vals = [v.strip() for v in m.group(1).split(",")]
        return [(1, "bool", v, v) for v in vals]
    for pattern, ctype in CONTAINERS:
        m = re.match(r"(?:an? )?(?:(two|three|four|six) )?(?:" + pattern + r") = empty", head)
        if m:
            return (COUNT.get(m.group(1), 1), ctype, "{}", "empty")
    m = re.match(r"(?:an? )?(?:(two|three|four|six) )?(\S+(?: \S+)?) (?:= (\S+)|\(zero\))", head)
    if not m:
        return None
    count = COUNT.get(m.group(1), 1)
    word = m.group(2)
    for pattern, ctype in SCALARS:
        if re.fullmatch(pattern, word):
            value = m.group(3)
            if value is None or value in ("empty", "null"):
                init = {"bool": "false", "int32_t": "0", "int64_t": "0", "double": "0.0"}.get(ctype, "{}")
                text = {"bool": "false", "std::string": '""', "ComponentHandle": "empty"}.get(ctype, "0")
                return (count, ctype, init, text)
            if ctype == "std::string":
                return (count, ctype, value, value)
            if ctype == "double":
                return (count, ctype, repr(float(value)), fmt(float(value)))
            return (count, ctype, value, value)
    return None


def fmt(v):
    return str(int(v)) if v == int(v) else repr(v)


def classes_of(cell):
    return re.findall(r"[A-Z]\w+", re.sub(r"\(.*?\)", "", cell))


def tables(part):
    rows = []
    for line in part.splitlines():
        cells = [c.strip() for c in line.split("|")[1:-1]]
        if len(cells) != 3 or cells[0] in ("Class", "---") or cells[0].startswith("---"):
            continue
        rows.append(cells)
    return rows


def main(notes):
    text = open(notes, encoding="utf-8").read()
    factories = section(text, "21.201")
    passives = section(text, "21.202")
    statuses = section(text, "21.203")

    # The family of status classes, its bases and its phase lists.
    family = re.search(r"The 300 status classes with a factory, in the order of the family[^:]*: (.*)\n", factories).group(1)
    family = re.findall(r"\b([A-Z]\w+)\b", family)
    if len(family) != 300:
        sys.exit(f"the family lists {len(family)} status classes, not 300")
    phase_rows = re.search(r"\| Phase operation \| Classes \|\n\|[-|]+\n((?:\|.*\n)+)", factories).group(1)
    bits = {n: 0 for n in family}
    for line in phase_rows.splitlines():
        cells = [c.strip() for c in line.split("|")[1:-1]]
        op = cells[0].strip("`")
        for n in re.findall(r"\w+", cells[1]):
            if n not in bits:
                sys.exit(f"{n} joins {op} but is no status class of the family")
            bits[n] |= 1 << PHASES.index(op)
    base = {n: "Status" for n in family}
    subs = re.search(r"Classes whose direct base is another status class rather than `Status`: (.*)\n", factories).group(1)
    for group in re.finditer(r"((?:[A-Z]\w+(?:, | and |, and | )?)+?)(?: listed above)? \(of (\w+)\)", subs):
        for n in re.findall(r"[A-Z]\w+", group.group(1)):
            base[n] = group.group(2)
    # "the five DemonicGlyph_ classes", "the eight ImbueAttackStatus subclasses listed above"
    for n in family:
        if n.startswith("DemonicGlyph_"):
            base[n] = "DemonicGlyph"
    for n in ("ImbueAttackPassive", "ImbueBleed", "ImbueKnockOutCoin", "ImbueManaLeech", "ImbuePoison",
              "ImbueRandomStatDown", "ImbueWeakness", "Lifesteal"):
        base[n] = "ImbueAttackStatus"

    # The classes whose set-up lets them stay on a dead owner.
    staying = re.search(r"The classes whose `OnInit` clears `Status::clears_on_death`: (.*?)\. ", factories).group(1)
    stays = set()
    staying = re.sub(r"(\w+) and its five subclasses", r"\1+subclasses", staying)
    for item in re.split(r", (?:and )?| and ", staying):
        item = item.strip()
        m = re.fullmatch(r"(\w+)\+subclasses", item)
        if m:
            stays.add(m.group(1))
            stays.update(n for n in family if n.startswith(m.group(1) + "_"))
        elif re.fullmatch(r"\w+", item):
            stays.add(item)
        else:
            sys.exit(f"cannot read {item!r} in the list of classes that stay on a dead owner")
    unknown = stays - set(family)
    if unknown:
        sys.exit(f"not status classes of the family: {sorted(unknown)}")

    def inherited(n):
        b = base.get(n, "Status")
        return 0 if b == "Status" else bits.get(b, 0) | inherited(b)

    out = []
    out.append("// What the status classes and the passive classes with members of their own hold before any")
    out.append("// behaviour runs, for the declarations of the classes whose behaviour is still to come")
    out.append("// (PendingStatuses.h, PassivesToCome.h). Written by tools/gen_class_members.py from the design")
    out.append("// notes; ClassMembersTest holds it to their counts and values.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <array>")
    out.append("#include <cstdint>")
    out.append("#include <map>")
    out.append("#include <set>")
    out.append("#include <string>")
    out.append("#include <string_view>")
    out.append("#include <tuple>")
    out.append("#include <utility>")
    out.append("#include <vector>")
    out.append("")
    out.append('#include "engine/ComponentSystem/ComponentClassTable.h"')
    out.append('#include "game/rules/ai/SpeculativeAbilityMetric.h"')
    out.append('#include "game/rules/battlefield/TurnAction.h"')
    out.append('#include "game/rules/cats/CatData.h"')
    out.append('#include "game/rules/characters/DamageInstance.h"')
    out.append('#include "util/geometry/DynamicGrid.h"')
    out.append('#include "util/geometry/Vec.h"')
    out.append('#include "util/memory/ComponentHandle.h"')
    out.append('#include "util/ruk/RukObject.h"')
    out.append("")
    out.append("// The phase operations each status class of the family overrides itself; a pending status")
    out.append("// names its base PendingBase, whose work the override keeps.")
    joined = 0
    for n in family:
        own = bits[n] & ~inherited(n)
        ops = " ".join(f"void {p}() override {{ PendingBase::{p}(); }}" for i, p in enumerate(PHASES) if own & (1 << i))
        joined += bits[n] != 0
        out.append(f"#define QUILL_STATUS_OWN_PHASES_{n}{(' ' + ops) if ops else ''}")
    # The three status classes whose factories stand with the classes themselves join no list here.
    others = re.search(r"The other three status classes, (\w+), (\w+) and (\w+),", factories).groups()
    for n in others:
        out.append(f"#define QUILL_STATUS_OWN_PHASES_{n}")
    out.append("")
    out.append("// The set-up of each status class that stays on a dead owner (its base's, then the flag).")
    for n in list(family) + list(others):
        own = n in stays and base.get(n, "Status") not in stays
        body = " void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }" if own else ""
        out.append(f"#define QUILL_STATUS_OWN_SETUP_{n}{body}")
    out.append("")

    # Members.
    members, order = {}, []
    for part, kind in ((passives, "passive"), (statuses, "status")):
        for cells in tables(part):
            names = classes_of(cells[0])
            found = []
            for piece in split_members(cells[2]):
                if piece.startswith("none"):
                    continue
                got = member(piece)
                if got is None:
                    continue
                for count, ctype, init, vtext in (got if isinstance(got, list) else [got]):
                    found += [(ctype, init, vtext)] * count
            for n in names:
                if n in members:
                    sys.exit(f"{n} has two rows")
                members[n] = (kind, found)
                order.append(n)

    out.append("namespace brennic::passives {")
    out.append("")
    out.append("// A class's own members, in declared order, with their starting values; the primary template")
    out.append("// is a class without members of its own. Named when the class's behaviour comes.")
    out.append("template <int32_t Id> struct OwnMembers {};")
    out.append("")
    with_members = [n for n in order if members[n][1]]
    for n in with_members:
        kind, ms = members[n]
        types = ", ".join(m[0] for m in ms)
        # Typed initialisers: a bare {} first would also match the tuple's allocator constructors.
        inits = ", ".join(m[0] + m[1] if m[1].startswith("{") else m[1] for m in ms)
        out.append(f"template <> struct OwnMembers<class_id::{n}> {{")
        out.append(f"    std::tuple<{types}> own_members{{{inits}}};")
        out.append("};")
    out.append("")
    out.append("struct StatusClassRow {")
    out.append("    std::string_view name;")
    out.append("    std::string_view base;")
    out.append("    uint16_t phase_bits;  // bit k: phase list k (0 pre_update ... 14 postrender)")
    out.append("    bool stays_on_death;  // its set-up lets it stay on (and be put on) a dead owner")
    out.append("};")
    out.append("// The family of status classes, in its own order: the class, its direct base, its phase lists.")
    out.append("inline constexpr StatusClassRow kStatusClasses[] = {")
    for n in family:
        out.append(f"    {{{c_string(n)}, {c_string(base[n] if n != 'Status' else 'Passive')}, 0x{bits[n] | inherited(n):04x}, "
                   f"{'true' if n in stays else 'false'}}},")
    out.append("};")
    out.append("")
    out.append("struct OwnMemberTexts {")
    out.append("    std::string_view name;")
    out.append("    bool status;")
    out.append("    std::string_view values;  // the starting values as the notes write them, ' | ' between")
    out.append("};")
    out.append("// Every class of the notes' member tables, with members or without.")
    out.append("inline constexpr OwnMemberTexts kOwnMemberTexts[] = {")
    for n in order:
        kind, ms = members[n]
        out.append(f"    {{{c_string(n)}, {'true' if kind == 'status' else 'false'}, {c_string(' | '.join(m[2] for m in ms))}}},")
    out.append("};")
    out.append("")
    out.append("}  // namespace brennic::passives")
    sys.stdout.write("\n".join(out) + "\n")
    print(f"{len(family)} status classes, {joined} in phase lists, {len(stays)} staying on the dead; {len(order)} classes in the member tables, "
          f"{len(with_members)} with members declared", file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
