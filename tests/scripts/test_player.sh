#!/usr/bin/env bash
# Plays the twelve effects with resources/tarvo-player.js in headless Chromium
# (tests/browser/check_player.py): canvas size and place, text and background
# colours, motion, odd values, reduced motion, hidden page, console errors.
# The pages come from tarvo-code when it is built.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
bin="${TARVO_BIN_DIR:-}"
if ! command -v chromium >/dev/null 2>&1; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: chromium is not installed (bash scripts/install-deps.sh --tests installs it)" >&2
    exit 1
  fi
  echo "skipped: chromium is not installed (bash scripts/install-deps.sh --tests installs it)"
  exit 0
fi
args=(--player "$src/resources/tarvo-player.js")
if [ -n "$bin" ] && [ -x "$bin/tarvo-code" ]; then
  args+=(--tarvo-code "$bin/tarvo-code")
elif [ "${CI:-}" = "true" ]; then
  echo "FAIL: tarvo-code not found in TARVO_BIN_DIR ($bin)" >&2
  exit 1
fi
exec python3 "$src/tests/browser/check_player.py" "${args[@]}"
