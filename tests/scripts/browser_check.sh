#!/usr/bin/env bash
# Runs one of the browser checks (tests/browser/NAME.py) against tarvo-code:
#   bash tests/scripts/browser_check.sh NAME.py
# Without Chromium the check runs its parts that need no browser (in CI, a
# missing Chromium fails instead).
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
prog="${TARVO_BIN_DIR:-$src/build/bin}/tarvo-code"
[ -x "$prog" ] || { echo "FAIL: tarvo-code not found at $prog"; exit 1; }
args=(--tarvo-code "$prog")
if ! command -v chromium >/dev/null 2>&1; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: chromium is not installed (bash scripts/install-deps.sh --tests installs it)" >&2
    exit 1
  fi
  args+=(--no-browser)
fi
# Debian's Python, which has python3-html5lib, when another python3 comes first.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
exec "$python" "$src/tests/browser/$1" "${args[@]}"
