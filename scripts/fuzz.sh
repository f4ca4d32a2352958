#!/usr/bin/env bash
# Builds the fuzz targets with clang into ./build-fuzz (or $TAVRIN_FUZZ_DIR) and runs each
# for $TAVRIN_FUZZ_SECONDS (20 by default), one per core. Names given as arguments run only
# those targets. Seeds: tests/fuzz/seeds/<folder>, the project's document fixtures and the
# binary seeds the main build (./build or $TAVRIN_BUILD_DIR) writes. A crash, sanitizer
# report or broken promise fails the run and prints its input as the reproducer.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_DIR="${TAVRIN_FUZZ_DIR:-build-fuzz}"
MAIN_DIR="${TAVRIN_BUILD_DIR:-build}"
SECONDS_EACH="${TAVRIN_FUZZ_SECONDS:-20}"

# target name: its seed folder under tests/fuzz/seeds (and the main build's), more seeds
declare -A SEEDS=(
  [ProjectDocumentFuzz]="project-document tests/model/fixtures"
  [AIReplyFuzz]="ai-reply"
  [VendorRepliesFuzz]="vendor-replies"
  [TextRulesFuzz]="text-rules"
  [MediaProbeFuzz]="media-probe"
)
# FFmpeg's WAV reader allocates and clears a tag as long as a header claims, up to its own
# 2 GB limit, even for a file of a hundred bytes: the probe gets room for that.
declare -A OPTIONS=([MediaProbeFuzz]="-rss_limit_mb=3072")
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(ProjectDocumentFuzz AIReplyFuzz VendorRepliesFuzz TextRulesFuzz MediaProbeFuzz)
fi

# The binary seeds come from the test fixtures of the main build.
if [ -f "$MAIN_DIR/build.ninja" ]; then
  cmake --build "$MAIN_DIR" --target tavrin_fuzz_seeds >/dev/null
else
  TAVRIN_BUILD_DIR="$MAIN_DIR" bash scripts/build.sh --target tavrin_fuzz_seeds >/dev/null
fi

LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF "${LAUNCHER[@]}" >/dev/null
cmake --build "$FUZZ_DIR" --target "${TARGETS[@]}" --parallel "$(nproc)"

# An undefined behaviour report shows where it happened.
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

run_target() {
  local target="$1" seeds=() name
  local words=(${SEEDS[$target]})
  for name in "tests/fuzz/seeds/${words[0]}" "$MAIN_DIR/tests/fuzz/seeds/${words[0]}" "${words[@]:1}"; do
    if [ -d "$name" ]; then seeds+=("$name"); fi
  done
  rm -rf "$FUZZ_DIR/artifacts/$target"
  mkdir -p "$FUZZ_DIR/corpus/$target" "$FUZZ_DIR/artifacts/$target"
  # New inputs go into the first folder, the corpus kept between runs.
  local status=0
  "$FUZZ_DIR/tests/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 \
    ${OPTIONS[$target]:-} -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/artifacts/$target/" \
    "$FUZZ_DIR/corpus/$target" "${seeds[@]}" >"$FUZZ_DIR/$target.log" 2>&1 || status=$?
  echo "$status" >"$FUZZ_DIR/$target.status"
}

report() {
  local target="$1" status="$2" artifact
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $target passed: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$FUZZ_DIR/$target.log" | tail -1)"
    return
  fi
  # The report from its first line on: a broken promise, a sanitizer's or libFuzzer's.
  local log="$FUZZ_DIR/$target.log" first
  first="$(grep -n -m1 -E '^Broken promise|runtime error|==[0-9]+==' "$log" | cut -d: -f1)"
  echo "fuzz: $target FAILED (exit $status); from its log ($log):"
  if [ -n "$first" ]; then sed -n "${first},$((first + 80))p" "$log"; else tail -n 60 "$log"; fi
  for artifact in "$FUZZ_DIR/artifacts/$target"/*; do
    [ -f "$artifact" ] || continue
    echo "fuzz: reproducer $artifact ($(stat -c %s "$artifact") bytes), as base64:"
    base64 -w 76 "$artifact"
    echo "fuzz: run it again with: $FUZZ_DIR/tests/fuzz/$target $artifact"
  done
}

# One target per core; each reports once all have finished.
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n; done
  run_target "$target" &
done
wait
failed=0
for target in "${TARGETS[@]}"; do
  status="$(cat "$FUZZ_DIR/$target.status")"
  report "$target" "$status"
  if [ "$status" -ne 0 ]; then failed=1; fi
done
exit "$failed"
