#!/usr/bin/env python3
"""Instructions per call of the out-of-line bodies of components_bench.cpp, from callgrind.

  valgrind --tool=callgrind --callgrind-out-file=cg.out bench_engine \\
      --benchmark_filter='EntityLifecycle|Frame10k' --benchmark_min_time=0.05
  bench/engine/per_call_instructions.py cg.out

Prints, for every function whose name holds one of the given words (default: the bodies the
component benchmarks keep out of line), its inclusive instructions divided by its calls. Calls
and costs come from callgrind_annotate's caller tree, so runs of every length agree. Valgrind
replaces memmove and memcpy with simple loops of its own: an array shift counts several times
the instructions the C library's version would run.
"""
import re
import subprocess
import sys

DEFAULT_WORDS = ["component_entity_life", "plain_entity_life", "quiet_frame<", "churned_frame<",
                 "PlainScene::update()", "brennic::Director::update()"]


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    words = sys.argv[2:] or DEFAULT_WORDS
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=caller", sys.argv[1]],
                          capture_output=True, text=True, check=True).stdout
    cost_re = re.compile(r"^\s*([\d,]+) \([^)]*\)\s+([<*])\s+(.*?)(?: \((\d[\d,]*)x\))?(?: \[[^\]]*\])?$")
    calls = 0
    for line in text.splitlines():
        m = cost_re.match(line)
        if not m:
            calls = 0 if not line.strip() else calls
            continue
        cost, kind, name, count = m.groups()
        if kind == "<":
            calls += int(count.replace(",", "")) if count else 0
            continue
        if any(w in name for w in words) and calls:
            short = re.sub(r"^void ", "", name.split(":", 1)[-1])[:100]
            print(f"{int(cost.replace(',', '')) / calls:12.1f}  per call  ({calls} calls)  {short}")
        calls = 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
