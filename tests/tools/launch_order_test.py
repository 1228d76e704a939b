#!/usr/bin/env python3
"""The start-up's functions linked into one stretch of the program: the list tool's reading of a
profile and a symbol table, a small program linked with the script it writes, and the game
program itself (its path is the first argument), whose path to the first frame must lie in that
stretch and the stretch stay a small part of its code."""
import os
import re
import subprocess
import sys
import tempfile
import types

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "launch-order.py")
# The tool's file name has a dash, so it is read as a module by hand.
launch_order = types.ModuleType("launch_order")
launch_order.__file__ = TOOL
sys.modules["launch_order"] = launch_order
with open(TOOL) as tool_file:
    exec(compile(tool_file.read(), TOOL, "exec"), launch_order.__dict__)

failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def sections_of(program):
    """name -> (address, size) of every section of an ELF file."""
    listing = subprocess.run(["readelf", "-SW", program], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in listing.splitlines():
        m = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", line)
        if m:
            found[m.group(1)] = (int(m.group(2), 16), int(m.group(3), 16))
    return found


def addresses_of(program):
    listing = subprocess.run(["nm", "--defined-only", program], check=True, capture_output=True, text=True).stdout
    return {p[2]: int(p[0], 16) for p in (line.split() for line in listing.splitlines()) if len(p) == 3}


def inside(address, section):
    return section[0] <= address < section[0] + section[1]


# A profile in callgrind's compressed form: a name is given in full once, then by its number, in
# whichever of fn= or cfn= first names it; a recursive call's cost comes under "name'2". The given
# program's functions with a cost are listed, and those of code valgrind placed in no file (the
# program's code outside its .text section).
with tempfile.TemporaryDirectory() as d:
    profile = os.path.join(d, "callgrind.out")
    with open(profile, "w") as f:
        f.write("events: Ir\n"
                "ob=(1) /opt/game\n"
                "fn=(1) _ZN4game5startEv\n"
                "0 10\n"
                "cob=(2) /usr/lib/libc.so.6\n"
                "cfn=(2) malloc\n"
                "calls=1 0\n"
                "0 5\n"
                "cob=(1)\n"
                "cfn=(3) _ZN4game4stepEi\n"
                "calls=1 0\n"
                "0 7\n"
                "ob=(2)\n"
                "fn=(2)\n"
                "0 5\n"
                "ob=(1)\n"
                "fn=(3)\n"
                "0 7\n"
                "fn=(4) _ZN4game4stepEi'2\n"
                "0 3\n"
                "ob=(3) ???\n"
                "fn=(5) _ZN4game6launchEv\n"
                "0 4\n")
    ran = launch_order.functions_that_ran(profile, "/opt/game")
    check(f"the profile's functions of the program: {sorted(ran)}",
          ran == {"_ZN4game5startEv", "_ZN4game4stepEi", "_ZN4game6launchEv"})
    other = launch_order.functions_that_ran(profile, "/usr/lib/libc.so.6")
    check(f"another file's functions are not the program's: {sorted(other)}",
          "malloc" in other and "malloc" not in ran and "_ZN4game5startEv" not in other)

# A small program built as the game is: a constructor (its complete and base forms one function),
# a function that runs and one that does not, each in a section of its own.
source = r"""
struct Counter { Counter(); int n; };
Counter::Counter() : n(1) {}
__attribute__((noinline)) int ran_at_start(int x) { return x * 3 + 1; }
__attribute__((noinline)) int never_ran(int x) { return x * 5 + 2; }
int main(int argc, char**) { Counter c; return ran_at_start(argc + c.n) == 0 ? never_ran(argc) : 0; }
"""
with tempfile.TemporaryDirectory() as d:
    src = os.path.join(d, "small.cpp")
    with open(src, "w") as f:
        f.write(source)
    plain = os.path.join(d, "plain")
    subprocess.run(["g++", "-O2", "-ffunction-sections", "-o", plain, src], check=True)
    names = addresses_of(plain)
    complete = "_ZN7CounterC1Ev"
    if complete not in names:
        complete = "_ZN7CounterC2Ev"
    listed = launch_order.section_names(plain, {complete, "_Z12ran_at_starti"})
    check(f"both forms of the constructor are listed: {listed}",
          ".text._ZN7CounterC2Ev" in listed and ".text._ZN7CounterC1Ev" in listed)
    check("a function that ran is listed under each prefix of its section",
          all(p + "_Z12ran_at_starti" in listed for p in launch_order.PREFIXES))
    check("a function that did not run is not listed", not any("never_ran" in s for s in listed))
    check("a name the program does not have is left out", launch_order.section_names(plain, {"_Z4gonev"}) == [])

    script = os.path.join(d, "order.ld")
    launch_order.write_script(script, listed)
    ordered = os.path.join(d, "ordered")
    subprocess.run(["g++", "-O2", "-ffunction-sections", "-fuse-ld=bfd", "-Wl,-T," + script, "-o", ordered, src],
                   check=True)
    sections = sections_of(ordered)
    names = addresses_of(ordered)
    stretch = sections.get(".text.launch")
    check("the linked program has the stretch", stretch is not None)
    if stretch:
        check("the function that ran is in the stretch", inside(names["_Z12ran_at_starti"], stretch))
        check("the constructor is in the stretch", inside(names["_ZN7CounterC2Ev"], stretch))
        check("main, a start-up function of the compiler's, is in the stretch", inside(names["main"], stretch))
        check("the function that did not run is not", not inside(names["_Z9never_rani"], stretch))
    check("the linked program still runs", subprocess.run([ordered]).returncode == 0)

# The game: what runs on the way to its first frame is in the stretch, and the stretch is a small
# part of the code (every function in it would gather nothing).
if len(sys.argv) > 1:
    game = sys.argv[1]
    sections = sections_of(game)
    names = addresses_of(game)
    stretch = sections.get(".text.launch")
    check("the game has the stretch", stretch is not None)
    if stretch:
        for name in ("main", "_ZN7brennic15ApplicationBase7appmainEiPPc", "_ZN7brennic15ApplicationBase11initSystemsEv",
                     "_ZN7brennic15ApplicationBase10initWindowEv", "_ZN7brennic15ApplicationBase18draw_loading_frameEd",
                     "_ZN7brennic15DrawCommandList5flushEv", "_start"):
            check(f"{name} is in the game's stretch", name in names and inside(names[name], stretch))
        code = stretch[1] + sections.get(".text", (0, 0))[1]
        check(f"the stretch is {stretch[1]} of {code} bytes of code", stretch[1] * 8 < code)

for f in failures:
    print("FAILED:", f)
print(f"{'failed' if failures else 'passed'}: {len(failures)} failed checks")
sys.exit(1 if failures else 0)
