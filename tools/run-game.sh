#!/usr/bin/env bash
# Starts Quillmoor on a data folder: tools/run-game.sh <path to Quillmoor> <data folder>
# The data folder is the working directory, so its files are found as the game's data root.
# Without a display the game runs under Xvfb until its title is up, writes a picture of its window
# and quits; the picture's file name is printed.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
shift 2
cd "$data"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
shot="${TMPDIR:-/tmp}/quillmoor-$(date +%Y%m%d-%H%M%S).png"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Nobody is at this screen to close a message box: errors print on stderr and end the run.
export QUILL_UNATTENDED=1
# Four seconds of the game's own time, by when the intro has led to the title and its fade from
# black is over, then the picture and a clean exit. Counted in the game's time, not in frames: a
# fast driver draws so many frames that the 180th was still the intro's closing black. Software GL
# on a small or busy machine may need a minute or more to draw those four seconds in full HD.
status=0
# A caller's own picture (-screenshot) and moment (-screenshot_frame or -screenshot_seconds),
# named after the data folder, win.
when=(-screenshot_seconds 4)
prev=
for arg in "$@"; do
  case "$arg" in -screenshot_frame | -screenshot_seconds) when=() ;; esac
  [ "$prev" = -screenshot ] && shot=$arg
  prev=$arg
done
timeout 300 xvfb-run -a -s "-screen 0 1920x1080x24" "$exe" -screenshot "$shot" "${when[@]}" "$@" || status=$?
if [ -f "$shot" ]; then
  echo "Quillmoor ran under Xvfb (exit code $status); screenshot: $shot"
else
  echo "Quillmoor ran under Xvfb (exit code $status) but wrote no screenshot" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
