# The environment every test run uses; sourced by the scripts that run the tests, with the
# checkout's root as its argument.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$1/tools/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
# Tests do not write into the user's shader cache: they share one of their own in the checkout's
# build folder. Every test process that makes a GL context builds the same shaders; the software
# driver spent about a third of the game's start-up test compiling them again.
export MESA_SHADER_CACHE_DISABLE=false
export MESA_SHADER_CACHE_DIR="$1/build/mesa-shader-cache"
mkdir -p "$MESA_SHADER_CACHE_DIR"
# With no session bus the windowing layer's bus library starts one itself, by forking; forked
# from a test process with threads, the child can wait for ever on a lock a thread of the parent
# held. A bus address that does not exist makes it give up at once.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/quill-test-bus"
