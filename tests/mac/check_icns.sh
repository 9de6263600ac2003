#!/usr/bin/env bash
# The application icon parses as an icns holding every size from 16 to 1024 pixels.
set -euo pipefail
listing=$(icns2png -l "$1")
missing=""
for size in 16 32 128 256 512 1024; do
  grep -q " ${size}x${size} 32-bit icon" <<<"$listing" || missing+=" ${size}"
done
if [ -n "$missing" ]; then
  echo "$listing"
  echo "sizes missing from $1:$missing"
  exit 1
fi
