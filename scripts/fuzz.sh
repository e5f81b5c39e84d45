#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into ./build-fuzz (or $TARVO_FUZZ_BUILD_DIR) and
# runs each for SECONDS (default 60) on a copy of its corpus (tests/fuzz/corpus),
# in a temporary folder of its own. A broken property or a sanitizer report
# fails, with libFuzzer's report and the failing input.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_project_file fuzz_settings_file fuzz_generated_code)
build=${TARVO_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp "$root/tests/fuzz/corpus/$t/"* "$work/$t/"
  if (cd "$work" && "$root/$build/bin/$t" -max_total_time="$seconds" -max_len=8192 -len_control=0 -print_final_stats=1 \
        "$work/$t" > "$work/$t.log" 2>&1); then
    runs=$(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "$work/$t.log" | grep -oE '[0-9]+$' || echo "?")
    cov=$(grep -E '^#[0-9]+.*cov: [0-9]+' "$work/$t.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo "cov: ?")
    echo "$t: $runs executions in ${seconds} s, $cov"
  else
    echo "$t: FAILED" >&2
    # The report: from the first line of the finding to the sanitizer's or
    # libFuzzer's summary, stack traces included; then libFuzzer's lines on
    # the input. A log without such a line shows its end instead.
    report=$(awk '/property broken|ERROR: |runtime error:/ {on = 1} on {print} on && /^SUMMARY: / {exit}' "$work/$t.log")
    if [ -n "$report" ]; then
      printf '%s\n' "$report" >&2
      grep -E '^(MS: |artifact_prefix=)' "$work/$t.log" >&2 || true
    else
      tail -30 "$work/$t.log" >&2
    fi
    # The failing input, base64-encoded: `base64 -d` turns it back into the
    # file that replays the finding (build-fuzz/bin/TARGET FILE).
    for found in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -f "$found" ] || continue
      echo "$t: failing input ${found##*/} ($(stat -c %s "$found") bytes), base64:" >&2
      base64 "$found" >&2
    done
    status=1
  fi
done
exit $status
