#!/usr/bin/env python3
"""Where the build and the tests spend their time.

  measure-cost.py wrap LOG -- COMMAND...   run COMMAND, append its CPU seconds to LOG
  measure-cost.py report LOG               per-target compile and link CPU seconds, the ten
                                           heaviest objects, test CPU seconds per test program
  measure-cost.py slowest DIR [N]          the N slowest tests (wall) of the GoogleTest JSON
                                           reports in DIR (GTEST_OUTPUT=json:DIR/)

tools/measure-cost.sh puts `wrap` in front of every compile, link and test process of a cold
build; `report` reads what it wrote. CPU seconds, unlike the wall time in .ninja_log, do not
grow when other work shares the cores.
"""
import json
import os
import re
import subprocess
import sys
import time
from collections import defaultdict


def wrap(log, cmd):
    start = time.monotonic()
    proc = subprocess.Popen(cmd)
    while True:
        try:
            _, status, usage = os.wait4(proc.pid, 0)
            break
        except InterruptedError:
            continue
    wall = time.monotonic() - start
    out = None
    if "-o" in cmd[:-1]:
        out = cmd[cmd.index("-o") + 1]
    if "-c" in cmd and out is not None:
        kind = "compile"
    elif out is not None:
        kind = "link"
    else:
        kind = "run"
    rec = {"kind": kind, "out": out, "argv": cmd if kind == "run" else cmd[:1],
           "user": usage.ru_utime, "sys": usage.ru_stime, "wall": wall}
    if kind == "run" and "GTEST_SHARD_INDEX" in os.environ:
        rec["shard"] = os.environ["GTEST_SHARD_INDEX"]
    line = json.dumps(rec) + "\n"
    fd = os.open(log, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
    try:
        os.write(fd, line.encode())
    finally:
        os.close(fd)
    if os.WIFSIGNALED(status):
        os.kill(os.getpid(), os.WTERMSIG(status))
    return os.waitstatus_to_exitcode(status)


def target_of(obj):
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", obj or "")
    return m.group(1) if m else "?"


def report(log):
    recs = [json.loads(l) for l in open(log) if l.strip()]
    # An output built again (a build stopped half way and resumed, or a rebuild after a change
    # in the same folder) counts once, by its last build.
    last = {}
    for r in recs:
        if r["kind"] != "run":
            last[r["out"]] = r
    comp = [r for r in last.values() if r["kind"] == "compile"]
    links = [r for r in last.values() if r["kind"] == "link"]
    runs = [r for r in recs if r["kind"] == "run"]
    cpu = lambda r: r["user"] + r["sys"]

    def is_test(r):
        return "/tests/" in r["out"] or target_of(r["out"]).endswith("_tests")

    tcomp = [r for r in comp if is_test(r)]
    lcomp = [r for r in comp if not is_test(r)]
    print("compile: %d objects, %.0f CPU s (tests %d objects %.0f s, avg %.1f s; rest %d objects %.0f s, avg %.1f s)"
          % (len(comp), sum(map(cpu, comp)), len(tcomp), sum(map(cpu, tcomp)),
             sum(map(cpu, tcomp)) / max(1, len(tcomp)), len(lcomp), sum(map(cpu, lcomp)),
             sum(map(cpu, lcomp)) / max(1, len(lcomp))))
    print("link: %d outputs, %.0f CPU s" % (len(links), sum(map(cpu, links))))

    per = defaultdict(lambda: [0, 0.0, 0.0])
    for r in comp:
        t = per[target_of(r["out"])]
        t[0] += 1
        t[1] += cpu(r)
    for r in links:
        per[os.path.basename(r["out"])][2] += cpu(r)
    print("\nper target: objects, compile CPU s, link CPU s")
    for name, (n, c, l) in sorted(per.items(), key=lambda kv: -(kv[1][1] + kv[1][2])):
        print("  %-44s %4d %8.1f %7.1f" % (name, n, c, l))

    print("\nten heaviest objects (CPU s)")
    for r in sorted(comp, key=cpu, reverse=True)[:10]:
        print("  %7.1f  %s" % (cpu(r), r["out"]))

    if runs:
        prog = defaultdict(lambda: [0, 0.0, 0.0, 0.0])
        for r in runs:
            argv = r["argv"]
            # Test discovery runs the program with --gtest_list_tests; count it with the program.
            p = prog[os.path.basename(argv[0])]
            p[0] += 1
            p[1] += r["user"]
            p[2] += r["sys"]
            p[3] += r["wall"]
        print("\ntests: %d processes, %.0f user + %.0f sys CPU s"
              % (len(runs), sum(r["user"] for r in runs), sum(r["sys"] for r in runs)))
        print("per test program: processes, user s, sys s, wall s")
        for name, (n, u, s, w) in sorted(prog.items(), key=lambda kv: -(kv[1][1] + kv[1][2])):
            print("  %-44s %5d %8.1f %7.1f %8.1f" % (name, n, u, s, w))
        # One CTest entry is one process of a program (a shard, or a fuzz replay shard); the
        # entries that outlast the rest decide how long a run on a few cores takes.
        print("\nheaviest processes: user s, sys s, wall s")
        for r in sorted(runs, key=lambda r: -r["wall"])[:15]:
            name = os.path.basename(r["argv"][0])
            if "shard" in r:
                name += "." + r["shard"]
            elif len(r["argv"]) > 1:
                name += " " + " ".join(os.path.basename(a) for a in r["argv"][1:4])
            print("  %-52s %8.1f %7.1f %8.1f" % (name[:52], r["user"], r["sys"], r["wall"]))


def slowest(folder, count):
    tests = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        # A program's shards each write a report; GoogleTest numbers the later ones.
        program = re.sub(r"(_\d+)?\.json$", "", name)
        try:
            data = json.load(open(os.path.join(folder, name)))
        except ValueError:
            continue
        for suite in data.get("testsuites", []):
            for test in suite.get("testsuite", []):
                seconds = float(str(test.get("time", "0s")).rstrip("s") or 0)
                tests.append((seconds, program, suite["name"] + "." + test["name"]))
    print("\n%d slowest of %d tests (wall s)" % (min(count, len(tests)), len(tests)))
    for seconds, program, name in sorted(tests, reverse=True)[:count]:
        print("  %7.2f  %-28s %s" % (seconds, program, name))


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "wrap" and sys.argv[3] == "--":
        sys.exit(wrap(sys.argv[2], sys.argv[4:]))
    if len(sys.argv) == 3 and sys.argv[1] == "report":
        report(sys.argv[2])
        return
    if len(sys.argv) in (3, 4) and sys.argv[1] == "slowest":
        slowest(sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 25)
        return
    print(__doc__, file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    main()
