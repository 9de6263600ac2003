#!/usr/bin/env bash
# Makes resources/Vantirel.icns, the Mac application icon, from the 1024-pixel master that
# make_icons paints, at the sizes Finder and the Dock choose from. Needs png2icns (icnsutils).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$root/tools/icons" -B "$work/build" >/dev/null
cmake --build "$work/build" >/dev/null
mkdir "$work/png"
"$work/build/make_icons" --mac "$work/png"
png2icns "$root/resources/Vantirel.icns" "$work"/png/icon_*.png
