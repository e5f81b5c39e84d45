#!/usr/bin/env bash
# The browser player stays one small file: resources/tarvo-player.js (the file
# users copy, and the file the program's effect engine runs) is at most
# 64000 bytes (its own tables of Unicode character classes for text in every
# script included), and the program's copy of it is the same bytes.
set -euo pipefail
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
player="$src/resources/tarvo-player.js"
limit=64000
size=$(wc -c < "$player")
failed=0
if [ "$size" -gt "$limit" ]; then
  echo "FAIL: tarvo-player.js is $size bytes, over $limit"
  failed=1
fi
bin="${TARVO_BIN_DIR:-}"
if [ -n "$bin" ] && [ -f "$bin/tarvo-player.js" ] && ! cmp -s "$player" "$bin/tarvo-player.js"; then
  echo "FAIL: the program's tarvo-player.js ($bin) differs from $player"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "tarvo-player.js: $size bytes (at most $limit)"
exit "$failed"
