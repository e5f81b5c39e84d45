#!/usr/bin/env bash
# Runs one of the browser checks (tests/browser/NAME.py) against tarvo-code:
#   bash tests/scripts/browser_check.sh NAME.py
# Without Chromium the check runs its parts that need no browser (in CI, a
# missing Chromium fails instead).
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
args=(--tarvo-code "$prog")
have_chromium || args+=(--no-browser)
# Debian's Python, which has python3-html5lib, when another python3 comes first.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
exec "$python" "$src/tests/browser/$1" "${args[@]}"
