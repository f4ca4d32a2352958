#!/usr/bin/env bash
# Sets up a Debian 12 machine, checks the sources' formatting, builds Tavrin and runs every
# test.
# Extra arguments go to ctest (for example: -L media).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/format-check.sh
bash scripts/build.sh
BUILD_DIR="${TAVRIN_BUILD_DIR:-build}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
