#!/usr/bin/env bash
# Configures and builds Tavrin into ./build (or $TAVRIN_BUILD_DIR).
# Extra arguments go to cmake --build (for example: --target tavrin_fuzz_seeds).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${TAVRIN_BUILD_DIR:-build}"
LAUNCHER=()
# A compiler cache, where the machine has one, makes rebuilds of other checkouts cheap.
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
