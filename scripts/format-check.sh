#!/usr/bin/env bash
# Fails, naming each place, where a C++ source is not laid out as the root .clang-format says.
# Fix with: clang-format -i <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
echo "format-check: every source is formatted"
