#!/usr/bin/env bash
# Plays the twelve effects with resources/tarvo-player.js in headless Chromium
# (tests/browser/check_player.py): canvas size and place, text and background
# colours, motion, odd values, reduced motion, hidden page, console errors.
# The pages come from tarvo-code when it is built.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
. "$(dirname "$0")/script_setup.sh"
skip_without_chromium
args=(--player "$src/resources/tarvo-player.js")
if [ -n "$bin" ] && [ -x "$bin/tarvo-code" ]; then
  args+=(--tarvo-code "$bin/tarvo-code")
elif [ "${CI:-}" = "true" ]; then
  echo "FAIL: tarvo-code not found in TARVO_BIN_DIR ($bin)" >&2
  exit 1
fi
exec python3 "$src/tests/browser/check_player.py" "${args[@]}"
