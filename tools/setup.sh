#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and either runs the game on demo/ or runs every test.
#   tools/setup.sh run    install what is missing, build, start Quillmoor on demo/
#   tools/setup.sh test   install what is missing, build with ASan+UBSan, run all tests (among
#                         them every fuzz target's seed corpus, replayed through it), and compile
#                         every fuzz target's own source with clang
#   tools/setup.sh fuzz   install what is missing, build the libFuzzer targets with clang into
#                         build/fuzz (no fuzzing runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-test}
jobs=${QUILL_JOBS:-$(nproc)}
bash "$root/tools/install-packages.sh"

# The compiler cache (tools/packages.txt installs it) makes rebuilds of unchanged files free. It
# keys on paths relative to the checkout and not on the build folder, so a clone of the same tree
# in another folder (CI's) reuses what a build here left in the user's cache.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi

case "$mode" in
run)
  build="$root/build/release"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" --target Quillmoor
  exec bash "$root/tools/run-game.sh" "$build/Quillmoor" "$root/demo"
  ;;
test)
  build="$root/build/ci"
  t0=$(date +%s)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
        -DCMAKE_C_FLAGS_DEBUG=-O1 -DQUILL_SANITIZE=ON -DQUILL_TESTS=ON "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  t1=$(date +%s)
  status=0
  # The fuzz targets are built by clang alone, which the build above does not run: their own
  # sources are compiled with it and the fuzzer's instrumentation (not linked, and nothing they
  # link is built), so that a target clang stops compiling is caught when it lands.
  fuzz_build="$root/build/fuzz-objects"
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DCMAKE_C_FLAGS_DEBUG=-O1 -DQUILL_FUZZ=ON -DQUILL_TESTS=OFF \
        "${launcher[@]}" >/dev/null
  cmake --build "$fuzz_build" -j "$jobs" --target fuzz_objects || status=$?
  tf=$(date +%s)
  source "$root/tools/test-env.sh" "$root"
  ctest_args=(--test-dir "$build" -j "$jobs" --output-on-failure --timeout 600)
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest "${ctest_args[@]}" || status=$?
  else
    ctest "${ctest_args[@]}" || status=$?
  fi
  t2=$(date +%s)
  echo "build: $((t1 - t0)) s, fuzz targets compiled with clang: $((tf - t1)) s, tests: $((t2 - tf)) s"
  exit $status
  ;;
fuzz)
  # The fuzz targets' sources are compiled and their corpora replayed by the test build too, under
  # the same sanitizers; this builds them once more with clang for libFuzzer, and only what they
  # link.
  build="$root/build/fuzz"
  t0=$(date +%s)
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DCMAKE_C_FLAGS_DEBUG=-O1 -DQUILL_FUZZ=ON -DQUILL_TESTS=OFF \
        "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" --target fuzz_all
  echo "fuzz targets build: $(( $(date +%s) - t0 )) s; run one as $build/fuzz/<name> $root/fuzz/corpus/<name>"
  ;;
*)
  echo "usage: $0 run|test|fuzz" >&2
  exit 2
  ;;
esac
