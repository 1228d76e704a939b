#!/usr/bin/env bash
# Starts a built quilmend on a copy of demo/mods and saves a screenshot of its window.
#   tools/run-quilmend.sh PATH/TO/quilmend [SECONDS] [SCREENSHOT.png]
# Builds nothing. The program runs in a fresh working folder (its config.json lives there) with a
# stand-in game folder, for SECONDS (default 5); under xvfb-run when $DISPLAY is empty. The path of
# the screenshot is printed at the end. With a display of your own and SECONDS=0 it keeps running
# until you close it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:?usage: $0 PATH/TO/quilmend [SECONDS] [SCREENSHOT.png]}
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
seconds=${2:-5}
shot=${3:-}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$exe" "$seconds" "$shot"
fi

work=$(mktemp -d /tmp/quilmend-run.XXXXXX)
shot=${shot:-$work/quilmend.png}
cp -r "$root/demo/mods" "$work/mods"
mkdir -p "$work/game"
# A stand-in game that records what it was started with, so a launch can be checked.
cat > "$work/game/Quillmoor" <<'GAME'
#!/bin/sh
{ pwd; for a in "$@"; do printf '%s\n' "$a"; done; } > "$(dirname "$0")/launched-with.txt"
GAME
chmod +x "$work/game/Quillmoor"
cat > "$work/config.json" <<JSON
{"game_install_dir": "$work/game", "mod_folder": "$work/mods", "language": "English", "theme": "dark"}
JSON

cd "$work"
if [ "$seconds" = 0 ]; then exec "$exe"; fi
"$exe" & pid=$!
sleep "$seconds"
import -window root "$shot"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "$shot"
