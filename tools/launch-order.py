#!/usr/bin/env python3
# Writes game/launch-order.ld: the linker script that gathers the functions the game runs before
# its first frame into one stretch of the program, ahead of the rest of its code.
#   tools/launch-order.py <build dir>      (under a display: xvfb-run -a -s "-screen 0 1920x1080x24")
# The build must have the bench programs (QUILL_BENCH=ON): the game is started on demo/ under
# callgrind with the launch bench's probe, which ends it at its first buffer swap, and every
# function of the program that ran until then, on any thread, is listed by its section name.
#
# Why: the kernel maps a program's code in whole blocks of the page cache (up to a megabyte each
# on this kernel), so a few hundred kB of start-up code spread over 12 MB kept most of it resident
# at the first frame. A function the list misses (new code, another path through the start) still
# links and runs, just outside the stretch; a name that no longer exists matches nothing. Run the
# tool again when the start-up changes much.
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "game", "launch-order.ld")
# A function the compiler judged to run only while the program starts, or often, gets its section
# under one of these prefixes; the plain one holds all the others. Cold parts split off a function
# ("<name>.cold", in .text.unlikely.<name>) are listed only when they ran themselves.
PREFIXES = (".text.", ".text.startup.", ".text.hot.")


def run_to_first_swap(build, out_file):
    probe = os.path.join(build, "bench", "libbench_first_swap_probe.so")
    game = os.path.join(build, "Quillmoor")
    for path in (probe, game):
        if not os.path.exists(path):
            sys.exit(f"launch-order: {path} is missing (build with -DQUILL_BENCH=ON)")
    if not os.environ.get("DISPLAY"):
        sys.exit("launch-order: needs a display (run under xvfb-run)")
    if not shutil.which("valgrind"):
        sys.exit("launch-order: needs valgrind (tools/packages.txt)")
    home = tempfile.mkdtemp(prefix="quill_launch_order_")
    try:
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "LD_PRELOAD"}
        for key in ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            env[key] = home
        env.update({"SDL_AUDIODRIVER": "dummy", "QUILL_UNATTENDED": "1", "LD_PRELOAD": probe,
                    "QUILL_FIRST_SWAP_REPORT": os.path.join(home, "swap.kb"), "QUILL_FIRST_SWAP_EXIT": "1"})
        env.pop("MESA_SHADER_CACHE_DIR", None)
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + out_file,
                        game, "-window__width", "1920", "-window_height", "1080"],
                       cwd=os.path.join(ROOT, "demo"), env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.exists(os.path.join(home, "swap.kb")):
            sys.exit("launch-order: the game ended before its first frame")
    finally:
        shutil.rmtree(home, ignore_errors=True)


def functions_that_ran(profile, program):
    """The names of the functions with any cost in a callgrind profile that may be the program's.
    Valgrind names the program only for code inside its .text section: the code linked ahead of
    it by this very script comes under "???", as code made at run time does; section_names keeps
    only the names the program has."""
    objects, names, ran = {}, {}, set()
    current = None
    ref = re.compile(r"(c?ob|c?fn)=\((\d+)\)(?: (.*))?")
    with open(profile) as f:
        for line in f:
            m = ref.match(line.rstrip("\n"))
            if not m:
                continue
            kind, key, text = m.groups()
            table = objects if kind.endswith("ob") else names
            if text:
                table[key] = text
            if kind == "ob":
                current = objects[key]
            elif kind == "fn" and current in (program, "???"):
                ran.add(re.sub(r"'\d+$", "", names[key]))
    return ran


def section_names(program, ran):
    """The sections a function that ran can be in, under every symbol at its address (a
    constructor's complete and base forms are one function), in the order of their names."""
    at, names_at = {}, {}
    listing = subprocess.run(["nm", "--defined-only", program], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tTwW":
            address = int(parts[0], 16)
            at.setdefault(parts[2], address)
            names_at.setdefault(address, []).append(parts[2])
    sections = []
    for name in sorted(ran):
        if name not in at:
            continue
        for alias in sorted(set(names_at[at[name]])):
            if alias.endswith(".cold"):
                sections.append(".text.unlikely." + alias[: -len(".cold")])
            else:
                sections.extend(prefix + alias for prefix in PREFIXES)
    return list(dict.fromkeys(sections))


def write_script(path, sections):
    with open(path, "w") as out:
        out.write("/* The functions the game runs before its first frame, gathered ahead of the rest of its code\n"
                  "   (cmake/Quill.cmake, quill_launch_order). Written by tools/launch-order.py; do not edit. */\n")
        out.write("SECTIONS\n{\n  .text.launch :\n  {\n")
        # What the compiler put under .text.startup (static initialisers, main), the program's
        # entry, and the few C library routines linked into the program come first.
        out.write("    *(.text.startup .text.startup.*)\n")
        out.write("    *crt1.o(.text .text.*)\n")
        out.write("    *libc_nonshared.a:*(.text .text.*)\n")
        for section in sections:
            out.write(f"    *({section})\n")
        out.write("  }\n}\nINSERT BEFORE .text;\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tools/launch-order.py <build dir>")
    build = os.path.abspath(sys.argv[1])
    program = os.path.realpath(os.path.join(build, "Quillmoor"))
    with tempfile.TemporaryDirectory() as tmp:
        profile = os.path.join(tmp, "callgrind.out")
        run_to_first_swap(build, profile)
        ran = functions_that_ran(profile, program)
    sections = section_names(program, ran)
    if not sections:
        sys.exit("launch-order: no function of the program ran (was it built with symbols?)")
    write_script(OUT, sections)
    print(f"launch-order: {len(ran)} functions, {len(sections)} section names -> {OUT}")


if __name__ == "__main__":
    main()
