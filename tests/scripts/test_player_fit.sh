#!/usr/bin/env bash
# The player's canvas fits its place (tests/browser/check_fit.py): in a
# 375-pixel window nothing scrolls sideways and the canvas keeps its shape, at
# the screen's pixel ratio; in a wide window it is the effect's own size again.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
skip_without_chromium
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
exec "$python" "$src/tests/browser/check_fit.py" --tarvo-code "$prog"
