#!/usr/bin/env bash
# Builds Tarvo with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize (or $TARVO_SANITIZE_BUILD_DIR) and runs tests there. Any
# report of either sanitizer fails the test it comes from, and the run; the
# failed tests' output holds the reports in full.
#   bash scripts/sanitize.sh [libraries|windows|all]
#     libraries  the libraries and their tests, no windows (builds only the
#                target tarvo_library_tests; what CI gates on)
#     windows    the tests labelled "windows" (builds everything)
#     all        every test (the default)
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-all}
case "$part" in
  libraries) targets=(--target tarvo_library_tests); select=(-LE windows) ;;
  windows) targets=(); select=(-L windows) ;;
  all) targets=(); select=() ;;
  *) echo "usage: bash scripts/sanitize.sh [libraries|windows|all]" >&2; exit 2 ;;
esac
build=${TARVO_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# LeakSanitizer needs to stop the process's threads, which some sandboxes do
# not allow; there the run goes on without leak detection, and says so.
if ASAN_OPTIONS="$ASAN_OPTIONS" "$build/bin/tst_seams" >"$build/lsan-probe.log" 2>&1; then
  :
elif grep -q "LeakSanitizer has encountered a fatal error" "$build/lsan-probe.log"; then
  echo "LeakSanitizer cannot run here; running without leak detection" >&2
  ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
fi
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${select[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  # The sanitizers' verdicts, gathered from the tests' output above.
  log="$build/Testing/Temporary/LastTest.log"
  if [ -f "$log" ] && grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
    echo "Sanitizer reports ($part):" >&2
    grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|^SUMMARY: ' "$log" >&2
  fi
fi
exit "$status"
