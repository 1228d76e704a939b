#!/usr/bin/env bash
# Measures the test phase of a build that is already built (the README's test command without the
# build): `ctest -j <number of cpus>` on cores of its own, with the CPU seconds of every test
# process, the wall time of the whole run, of each CTest entry and of the slowest tests, and the
# machine's load.
#   tools/measure-tests.sh <source dir> <build dir> <cpu list, e.g. 2,3> [ctest args...]
# The build is configured again with the recording wrapper in front of every test program, and
# without it afterwards; nothing is compiled again. Writes <build dir>/test-costs.txt, the entries'
# times in the form tests/test-costs.txt keeps them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
cpus=$3
shift 3
jobs=$(( $(tr ',' '\n' <<<"$cpus" | wc -l) ))
log="$build/test-cost.jsonl"
loadlog="$build/test-load.txt"
rm -f "$log"
rm -rf "$build/test-times"
mkdir -p "$build/test-times"
# Each test program's own report of its tests' times (a shard's report gets a numbered name).
export GTEST_OUTPUT="json:$build/test-times/"
cmake -S "$src" -B "$build" "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/python3;$here/measure-cost.py;wrap;$log;--" >/dev/null
( while sleep 30; do echo "$(date +%T) $(cut -d' ' -f1-3 /proc/loadavg)"; done ) >"$loadlog" &
sampler=$!
trap 'kill $sampler 2>/dev/null || true; cmake -S "$src" -B "$build" -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null' EXIT
echo "$(date +%T) $(cut -d' ' -f1-3 /proc/loadavg)" >"$loadlog"
source "$here/test-env.sh" "$src"
# A fresh clone has no shader cache: the run starts without one. Nor has a fresh build CTest's
# record of the last run's times, which it would use to start the longest entries first.
[ -z "${MESA_SHADER_CACHE_DIR:-}" ] || rm -rf "$MESA_SHADER_CACHE_DIR"/*
rm -f "$build/Testing/Temporary/CTestCostData.txt"
status=0
t0=$(date +%s.%N)
/usr/bin/time -o "$build/test-time.txt" -f "ctest and its children: %U user + %S sys CPU s, %e s wall, %F major + %R minor faults" \
  taskset -c "$cpus" xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 1800 "$@" >"$build/test-cost.log" 2>&1 || status=$?
t1=$(date +%s.%N)
# The entries by wall time, as CTest saw them.
grep -E "Test +#[0-9]+:" "$build/test-cost.log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
  sort -rn | head -n 15 | awk '{printf "  %8.1f s  %s\n", $1, $2}' >"$build/test-entries.txt"
# Every entry's time, as tests/test-costs.txt keeps them (copy it there to change the order in
# which a fresh build's CTest starts the entries).
{ echo "# CTest entries and their wall seconds in one run of tools/measure-tests.sh, longest first;"
  echo "# read by cmake/Quill.cmake so that a fresh build starts the longest entries first."
  grep -E "Test +#[0-9]+:" "$build/test-cost.log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\1 \2/' |
    sort -k2 -rn; } >"$build/test-costs.txt"
tail -n 3 "$build/test-cost.log"
cat "$build/test-time.txt"
printf "test phase: %.1f s wall on cpus %s, status %d\n" "$(echo "$t1 - $t0" | bc)" "$cpus" "$status"
echo "slowest CTest entries (wall):"
cat "$build/test-entries.txt"
echo "load (1, 5, 15 min) during the run:"
cat "$loadlog"
/usr/bin/python3 "$here/measure-cost.py" report "$log"
/usr/bin/python3 "$here/measure-cost.py" slowest "$build/test-times" 25
exit $status
