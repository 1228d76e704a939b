#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and either runs the game on demo/ or runs every test.
#   tools/setup.sh run    install what is missing, build, start Quillmoor on demo/
#   tools/setup.sh test   install what is missing, build with ASan+UBSan, run all tests (among
#                         them every fuzz target's seed corpus, replayed through it), and compile
#                         every fuzz target's own source with clang
#   tools/setup.sh fuzz   install what is missing, build the libFuzzer targets with clang into
#                         build/fuzz (no fuzzing runs)
#   tools/setup.sh tsan   install what is missing, build with ThreadSanitizer and run what plays on
#                         several threads: automatic play with four workers, and the threaded
#                         tests of the rules and of util (the test mode runs this too)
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

# What plays on several threads, under ThreadSanitizer: any report fails the run.
run_tsan() {
  local build="$root/build/tsan"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
        -DQUILL_TSAN=ON -DQUILL_TESTS=ON "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" --target Quillmoor util_tests game_rules_tests
  source "$root/tools/test-env.sh" "$root"
  export TSAN_OPTIONS="halt_on_error=1 exitcode=66 report_signal_unsafe=0"
  local failed=0
  (cd "$root/demo" && "$build/Quillmoor" -autoplay 4 -autoplay_workers 4 >/dev/null) || failed=1
  # The crash reports' tests fork a process that starts threads, which the sanitizer does not
  # follow; death tests fork too.
  "$build/tests/util/util_tests" --gtest_brief=1 --gtest_filter='-CrashReport*:*DeathTest*' || failed=1
  "$build/tests/game/game_rules_tests" --gtest_brief=1 \
    --gtest_filter='BattleDeterminism.*:ContentContext.*:CatText.*:CharacterNames.*:AbilityArea.*:AIBattle.SameSeed*' || failed=1
  echo "thread sanitizer: $([ $failed -eq 0 ] && echo "no report" || echo "FAILED")"
  return $failed
}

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
  run_tsan || status=$?
  tt=$(date +%s)
  source "$root/tools/test-env.sh" "$root"
  unset TSAN_OPTIONS
  ctest_args=(--test-dir "$build" -j "$jobs" --output-on-failure --timeout 1800)
  on_x=()
  [ -n "${DISPLAY:-}" ] || on_x=(xvfb-run -a -s "-screen 0 1920x1080x24")
  tests_status=0
  "${on_x[@]}" ctest "${ctest_args[@]}" || tests_status=$?
  # The drawn program tests play whole games beside every other entry, on a machine loaded far
  # past its cores; a failure there may be the load's. The failed entries run once more with the
  # machine to themselves: the run fails if one fails again, and a failure that does not come back
  # is named in the log, its output above.
  if [ $tests_status -ne 0 ] && [ -z "${QUILL_NO_RERUN:-}" ]; then
    echo "tests failed in the full run: $(sed -e 's/^[0-9]*://' "$build/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')"
    echo "running the failed entries again, on their own"
    tests_status=0
    "${on_x[@]}" ctest "${ctest_args[@]}" --rerun-failed || tests_status=$?
    [ $tests_status -eq 0 ] && echo "the failed entries passed when run again: failures under load, above"
  fi
  [ $tests_status -eq 0 ] || status=$tests_status
  t2=$(date +%s)
  echo "build: $((t1 - t0)) s, fuzz targets compiled with clang: $((tf - t1)) s," \
       "thread sanitizer build and run: $((tt - tf)) s, tests: $((t2 - tt)) s"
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
tsan)
  run_tsan
  ;;
*)
  echo "usage: $0 run|test|fuzz|tsan" >&2
  exit 2
  ;;
esac
