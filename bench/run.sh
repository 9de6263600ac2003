#!/usr/bin/env bash
# Benchmarks: builds the Release programs into build-bench, lays out the typical and the stress
# sandboxes in a temporary folder and prints one Markdown table, each ratio measured side by side in
# this run. bench/README.md says how each figure is taken.
# Usage: bash bench/run.sh [repetitions]   (default 15; every figure is a median)
set -euo pipefail
cd "$(dirname "$0")/.."
REPS=${1:-15}
bash tools/install-deps.sh  # GNU time among them, for the peak memory

echo "Building (Release, build-bench)..." >&2
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVANTIREL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target vantirel_bench minimal_window stock_window >/dev/null
BENCH=$PWD/build-bench/bench/vantirel_bench
MINIMAL=$PWD/build-bench/bench/minimal_window
STOCK=$PWD/build-bench/bench/stock_window

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
echo "Generating the inputs in $WORK..." >&2
# 5,000 and 100,000 lines of prefs.js with its 11-line header.
bash tools/make-sandbox.sh "$WORK/typical" --prefs-lines 4989 --stores 3 --cache-entries 20000 >/dev/null
bash tools/make-sandbox.sh "$WORK/stress" --prefs-lines 99989 --stores 3 --cache-entries 100000 >/dev/null
mkdir "$WORK/empty"
# Written back now, so that the kernel's flushing does not run during the measurements.
sync

mkdir -m 700 "$WORK/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/runtime"
# The `defaults` stand-in answers the version and setting reads of the start-up.
export PATH="$PWD/bench/bin:$PATH"
APP_ENV=(env HOME="$WORK/typical/home" VANTIREL_ROOT="$WORK/typical/root")
# What the opened window shows, for the same window built from stock widgets.
"${APP_ENV[@]}" "$BENCH" labels "$WORK/labels.txt"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Wall time in milliseconds of one run of the command, from before its start to its exit.
wall_ms() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    local end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}

# Peak resident memory in KiB of one run of the command.
peak_kib() {
    /usr/bin/time -v -o "$WORK/time.txt" "$@" >/dev/null
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt"
}

echo "File operations against a frame, grep and du..." >&2
OPS=$("$BENCH" ops "$WORK" "$REPS")

echo "Start-up and memory against the stock-widget window..." >&2
: >"$WORK/app.ms"; : >"$WORK/min.ms"; : >"$WORK/stock.ms"
: >"$WORK/app.kib"; : >"$WORK/min.kib"; : >"$WORK/stock.kib"
# Round 0 only warms the caches; the programs alternate within each round.
for round in $(seq 0 "$REPS"); do
    app_ms=$(wall_ms "${APP_ENV[@]}" "$BENCH" startup)
    min_ms=$(wall_ms "${APP_ENV[@]}" "$MINIMAL")
    stock_ms=$(wall_ms "${APP_ENV[@]}" "$STOCK" "$WORK/labels.txt")
    app_kib=$(peak_kib "${APP_ENV[@]}" "$BENCH" startup)
    min_kib=$(peak_kib "${APP_ENV[@]}" "$MINIMAL")
    stock_kib=$(peak_kib "${APP_ENV[@]}" "$STOCK" "$WORK/labels.txt")
    if [ "$round" -gt 0 ]; then
        echo "$app_ms" >>"$WORK/app.ms"; echo "$min_ms" >>"$WORK/min.ms"; echo "$stock_ms" >>"$WORK/stock.ms"
        echo "$app_kib" >>"$WORK/app.kib"; echo "$min_kib" >>"$WORK/min.kib"; echo "$stock_kib" >>"$WORK/stock.kib"
    fi
done
APP_MS=$(median <"$WORK/app.ms"); MIN_MS=$(median <"$WORK/min.ms"); STOCK_MS=$(median <"$WORK/stock.ms")
APP_KIB=$(median <"$WORK/app.kib"); MIN_KIB=$(median <"$WORK/min.kib"); STOCK_KIB=$(median <"$WORK/stock.kib")

echo "Page switches..." >&2
SWITCH=$("${APP_ENV[@]}" "$BENCH" switch "$REPS")

row() {  # what input ours reference ratio target met
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$@"
}
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "yes" : "NO" }'; }

STARTUP_RATIO=$(awk -v a="$APP_MS" -v s="$STOCK_MS" 'BEGIN { printf "%.2f", a / s }')
MEMORY_RATIO=$(awk -v a="$APP_KIB" -v s="$STOCK_KIB" 'BEGIN { printf "%.2f", a / s }')

echo
echo "Medians of $REPS repetitions, $(nproc) cores, $(date -u +%Y-%m-%d)."
echo
row "what" "input" "Vantirel" "compared with" "ratio" "target" "met"
row "---" "---" "---" "---" "---" "---" "---"
grep '^|' <<<"$OPS"
row "start-up to the Security page listed" "typical" "$(printf '%.1f ms' "$APP_MS")" \
    "$(printf '`bench/stock_window`: %.1f ms' "$STOCK_MS")" "${STARTUP_RATIO}×" "≤ 1.25×" "$(verdict "$STARTUP_RATIO" 1.25)"
row "peak memory (maximum RSS)" "typical" "$(awk -v k="$APP_KIB" 'BEGIN { printf "%.1f MiB", k / 1024 }')" \
    "$(awk -v k="$STOCK_KIB" 'BEGIN { printf "`bench/stock_window`: %.1f MiB", k / 1024 }')" "${MEMORY_RATIO}×" "≤ 1.2×" \
    "$(verdict "$MEMORY_RATIO" 1.2)"
echo "$SWITCH"
echo
echo "Typical: 5,000-line prefs.js, 3 profile stores, 20,000 cache entries. Stress: 100,000-line prefs.js, 100,000 cache entries."
grep -v '^|' <<<"$OPS"
echo
echo "The floor: the empty window, and the same window from stock Qt widgets (same texts, icons and page; none of the application's work):"
echo
floor() {  # program ms kib
    printf '| %s | %.1f ms | %.2f× | %.1f MiB | %.2f× |\n' "$1" "$2" "$(awk -v a="$2" -v m="$MIN_MS" 'BEGIN { print a / m }')" \
        "$(awk -v k="$3" 'BEGIN { print k / 1024 }')" "$(awk -v a="$3" -v m="$MIN_KIB" 'BEGIN { print a / m }')"
}
echo "| program | start-up | against the minimal window | peak memory | against the minimal window |"
echo "| --- | --- | --- | --- | --- |"
floor "minimal Qt window (empty)" "$MIN_MS" "$MIN_KIB"
floor "stock widgets showing the Security page" "$STOCK_MS" "$STOCK_KIB"
floor "Vantirel" "$APP_MS" "$APP_KIB"
