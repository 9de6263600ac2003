#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the suite (with the real
# program's smoke test), the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short run of each fuzz target on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTIREL_SANITIZE=ON
cmake --build build-asan -j"$jobs" --target vantirel_logic_tests vantirel_gui_tests
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== fuzz smoke"
bash tools/fuzz.sh "${VANTIREL_FUZZ_SECONDS:-5}"

echo "== test suite"
ctest --test-dir build --output-on-failure -j"$jobs"
