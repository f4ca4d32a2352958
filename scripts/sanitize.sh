#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-sanitize
# (or $TAVRIN_SANITIZE_DIR) and runs them all; any report fails its test. Run it after the
# normal tests, and before handing in a change to memory or threads. Extra arguments go to
# ctest (for example: -L media). CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL limit the
# jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE_DIR="${TAVRIN_SANITIZE_DIR:-build-sanitize}"
JOBS="$(nproc)"
LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Line tables only: reports name their lines, and the build stays small.
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g1"
cmake -S . -B "$SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  "${LAUNCHER[@]}" >/dev/null
cmake --build "$SANITIZE_DIR" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$JOBS}"

# A report shows where it happened; leaks are reported too, but not those inside system
# libraries (scripts/lsan-suppressions.txt).
export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$SANITIZE_DIR"
# Instrumented code runs a few times slower: each test gets more time than in the normal run.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure \
  --parallel "${CTEST_PARALLEL_LEVEL:-$JOBS}" --timeout 1800 "$@"
