#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its corpus.
# Usage: tools/fuzz.sh [seconds-per-target]   (default 60; CI runs a short smoke)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTIREL_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers
export ASAN_OPTIONS=detect_leaks=0
status=0
for exe in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name="$(basename "$exe")"; name="${name#fuzz_}"
  work="$(mktemp -d)"
  seeds="tests/fuzz/corpus/$name"
  echo "== $name (${seconds}s)"
  if "$exe" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix="$build/crash-$name-" "$work" "$seeds" >"$build/fuzz-$name.log" 2>&1; then
    grep -E '^Done|#[0-9]+.*DONE' "$build/fuzz-$name.log" | tail -n 1 || true
  else
    echo "fuzz target $name failed:"; tail -n 40 "$build/fuzz-$name.log"; status=1
  fi
  rm -rf "$work"
done
exit "$status"
