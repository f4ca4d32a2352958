#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Tavrin and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${TAVRIN_BUILD_DIR:-build}/src/tavrin" "$@"
