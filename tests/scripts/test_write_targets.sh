#!/usr/bin/env bash
# tarvo-code writes only where it is asked to (tests/scripts/check_write_targets.py):
# publishing stays in its folder and is whole or unchanged, every legal file
# name is written exactly, and the edges (zero-width text, odd MP4 sides, too
# little memory) end with an honest outcome.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
prog="${TARVO_BIN_DIR:-$src/build/bin}/tarvo-code"
[ -x "$prog" ] || { echo "FAIL: tarvo-code not found at $prog"; exit 1; }
exec python3 "$src/tests/scripts/check_write_targets.py" --tarvo-code "$prog"
