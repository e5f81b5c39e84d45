#!/usr/bin/env bash
# Builds Tarvo with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize (or $TARVO_SANITIZE_BUILD_DIR) and runs every test there.
# Any report of either sanitizer fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TARVO_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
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
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
