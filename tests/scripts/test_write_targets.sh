#!/usr/bin/env bash
# tarvo-code writes only where it is asked to (tests/scripts/check_write_targets.py):
# publishing stays in its folder and is whole or unchanged, every legal file
# name is written exactly, and the edges (zero-width text, odd MP4 sides, too
# little memory) end with an honest outcome.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
exec python3 "$src/tests/scripts/check_write_targets.py" --tarvo-code "$prog"
