#!/usr/bin/env bash
# The player's canvas fits its place (tests/browser/check_fit.py): in a
# 375-pixel window nothing scrolls sideways and the canvas keeps its shape, at
# the screen's pixel ratio; in a wide window it is the effect's own size again.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
prog="${TARVO_BIN_DIR:-$src/build/bin}/tarvo-code"
[ -x "$prog" ] || { echo "FAIL: tarvo-code not found at $prog"; exit 1; }
if ! command -v chromium >/dev/null 2>&1; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: chromium is not installed (bash scripts/install-deps.sh --tests installs it)" >&2
    exit 1
  fi
  echo "skipped: chromium is not installed (bash scripts/install-deps.sh --tests installs it)"
  exit 0
fi
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
exec "$python" "$src/tests/browser/check_fit.py" --tarvo-code "$prog"
