#!/usr/bin/env bash
# Draws the demo's cursor image with ImageMagick: demo/textures/cursor/default.png, an arrow
# whose tip (the hotspot in demo/textures/cursor/hotspots.ruk) is at pixel (1, 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
convert -size 24x24 xc:none -fill '#fff4d6' -stroke '#2b1d14' -strokewidth 1.5 \
  -draw "polygon 1.5,1.5 1.5,19 6,15 9.5,22 12.5,20.5 9.5,14 15,14" \
  PNG32:"$root/demo/textures/cursor/default.png"
