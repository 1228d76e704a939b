#!/usr/bin/env python3
"""Instructions per call of the out-of-line bodies of components_bench.cpp, from callgrind.

  valgrind --tool=callgrind --callgrind-out-file=cg.out bench_engine \\
      --benchmark_filter='EntityLifecycle_[CP]|Frame10k' --benchmark_min_time=0.05
  bench/engine/per_call_instructions.py cg.out

Prints, for every function whose name holds one of the given words (default: the bodies the
component benchmarks keep out of line), its inclusive instructions divided by its calls, and
the same per caller when it has several. Calls and costs come from callgrind_annotate's caller
tree, so runs of every length agree. Callgrind counts each step of the C library's `rep movsb`
copy as one instruction, so a long array shift (a memmove) counts far more instructions than
its time suggests.
"""
import re
import subprocess
import sys

DEFAULT_WORDS = ["component_entity_life", "plain_entity_life", "quiet_frame<", "churned_frame<",
                 "PlainScene::update()", "measured_update"]


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    words = sys.argv[2:] or DEFAULT_WORDS
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=caller", "--threshold=100", sys.argv[1]],
                          capture_output=True, text=True, check=True).stdout
    cost_re = re.compile(r"^\s*([\d,]+) \([^)]*\)\s+([<*])\s+(.*?)(?: \((\d[\d,]*)x\))?(?: \[[^\]]*\])?$")
    def short(name: str) -> str:
        return re.sub(r"^void ", "", name.split(":", 1)[-1])[:100]

    callers = []  # (cost, calls, caller) of the block being read
    for line in text.splitlines():
        m = cost_re.match(line)
        if not m:
            if not line.strip():
                callers = []
            continue
        cost, kind, name, count = m.groups()
        if kind == "<":
            callers.append((int(cost.replace(",", "")), int(count.replace(",", "")) if count else 0, name))
            continue
        calls = sum(c for _, c, _ in callers)
        if any(w in name for w in words) and calls:
            print(f"{int(cost.replace(',', '')) / calls:12.1f}  per call  ({calls} calls)  {short(name)}")
            # Per caller as well: a body also run by a benchmark's set-up is told apart.
            if len(callers) > 1:
                for c_cost, c_calls, c_name in callers:
                    if c_calls:
                        print(f"{c_cost / c_calls:12.1f}      from  ({c_calls} calls)  {short(c_name)}")
        callers = []
    return 0


if __name__ == "__main__":
    sys.exit(main())
