#!/usr/bin/env bash
# Measures a cold CI run (the README's test command without the package install) of a source
# tree on two cores of its own, recording the CPU seconds of every compile, link and test process.
#   tools/measure-cost.sh <source dir> <build dir> <cpu list, e.g. 6,7> [extra cmake args...]
# Prints the build, test and total wall seconds, the machine's load while it ran, and
# `measure-cost.py report`. MEASURE_FUZZ=1 also builds the clang fuzz targets as `tools/setup.sh
# fuzz` does (into <build dir>.fuzz, from cold, counted in the total), to measure a tree whose test
# mode still did that.
# Set CCACHE_DISABLE=0 to measure with the compiler cache, and
# MEASURE_TARGETS to build only those targets and run no tests (a sample, such as one area's
# library built with two batch sizes: add -DQUILL_UNITY_BATCH=<n>).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$1" && pwd)
build=$2
cpus=$3
shift 3
jobs=$(( $(tr ',' '\n' <<<"$cpus" | wc -l) ))
# ccache refuses CCACHE_DISABLE=0 (it wants the variable unset), so 0 unsets it here.
cache_off=${CCACHE_DISABLE:-1}
if [ "$cache_off" = 1 ]; then
  export CCACHE_DISABLE=1
else
  unset CCACHE_DISABLE
fi
rm -rf "$build" "$build.fuzz"
mkdir -p "$build"
build=$(cd "$build" && pwd)
log="$build/cost.jsonl"
loadlog="$build/load.txt"
wrap="/usr/bin/python3;$here/measure-cost.py;wrap;$log;--"
launchers=(-DCMAKE_CXX_LINKER_LAUNCHER="$wrap" -DCMAKE_C_LINKER_LAUNCHER="$wrap"
           -DCMAKE_CROSSCOMPILING_EMULATOR="$wrap")
if [ "$cache_off" = 1 ]; then
  launchers+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$wrap" -DCMAKE_C_COMPILER_LAUNCHER="$wrap")
else
  launchers+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$wrap;ccache" -DCMAKE_C_COMPILER_LAUNCHER="$wrap;ccache")
fi

# The machine's load, once a minute, to say how busy the other cores were.
( while sleep 60; do echo "$(date +%T) $(cut -d' ' -f1-3 /proc/loadavg)"; done ) >"$loadlog" &
sampler=$!
trap 'kill $sampler 2>/dev/null || true' EXIT

t0=$(date +%s)
taskset -c "$cpus" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
      -DCMAKE_C_FLAGS_DEBUG=-O1 -DQUILL_SANITIZE=ON -DQUILL_TESTS=ON "${launchers[@]}" "$@" >/dev/null
if [ -n "${MEASURE_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  taskset -c "$cpus" cmake --build "$build" -j "$jobs" --target $MEASURE_TARGETS >"$build/build.log" 2>&1
  echo "build of $MEASURE_TARGETS: $(( $(date +%s) - t0 )) s"
  cat "$loadlog"
  /usr/bin/python3 "$here/measure-cost.py" report "$log"
if [ -f "$log.fuzz" ]; then
  echo; echo "fuzz build:"
  /usr/bin/python3 "$here/measure-cost.py" report "$log.fuzz"
fi
  exit 0
fi
taskset -c "$cpus" cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1
t1=$(date +%s)
source "$here/test-env.sh" "$src"
# A fresh clone has no shader cache: the run starts without one.
[ -z "${MESA_SHADER_CACHE_DIR:-}" ] || rm -rf "$MESA_SHADER_CACHE_DIR"/*
status=0
taskset -c "$cpus" xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 1800 >"$build/test.log" 2>&1 || status=$?
t2=$(date +%s)
t3=$t2
if [ "${MEASURE_FUZZ:-0}" = 1 ]; then
  # As tools/setup.sh fuzz does it: clang, only what the fuzz targets link.
  CC=clang CXX=clang++ taskset -c "$cpus" cmake -S "$src" -B "$build.fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DCMAKE_C_FLAGS_DEBUG=-O1 -DQUILL_FUZZ=ON -DQUILL_TESTS=OFF \
        "${launchers[@]/$log/$log.fuzz}" >/dev/null
  taskset -c "$cpus" cmake --build "$build.fuzz" -j "$jobs" --target fuzz_all >"$build/fuzz.log" 2>&1 || status=$?
  t3=$(date +%s)
fi
tail -n 3 "$build/test.log"
echo "build: $((t1 - t0)) s, tests: $((t2 - t1)) s, fuzz build: $((t3 - t2)) s, total: $((t3 - t0)) s, status $status"
echo "load (1, 5, 15 min) during the run:"
cat "$loadlog"
/usr/bin/python3 "$here/measure-cost.py" report "$log"
if [ -f "$log.fuzz" ]; then
  echo; echo "fuzz build:"
  /usr/bin/python3 "$here/measure-cost.py" report "$log.fuzz"
fi
