#!/usr/bin/env bash
# tarvo-code's browser player options, run as a user would:
#   --player         the code, CR LF, <script src="tarvo-player.js"></script>
#                    (in a page: that line just before </BODY>)
#   --files --player the file list with tarvo-player.js after the class files
#   --player-file D  tarvo-player.js written into D, the same bytes as the player
set -uo pipefail
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
prog="${TARVO_BIN_DIR:-$src/build/bin}/tarvo-code"
[ -x "$prog" ] || { echo "FAIL: tarvo-code not found at $prog"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

line='<script src="tarvo-player.js"></script>'
for effect in Ricochet Hopscotch Zoom Slither Serpent Ripple Curtain Wanderer Marquee Scatter Undulate Morph; do
  "$prog" --effect "$effect" > "$work/plain" || fail "$effect: tarvo-code failed"
  "$prog" --effect "$effect" --player > "$work/with" || fail "$effect --player: tarvo-code failed"
  { cat "$work/plain"; printf '\r\n%s' "$line"; } > "$work/want"
  cmp -s "$work/with" "$work/want" || fail "$effect --player is not the code, CR LF and the script line"
  # In the page the line goes into the body, just before </BODY>.
  "$prog" --effect "$effect" --page > "$work/plain" || fail "$effect --page: tarvo-code failed"
  "$prog" --effect "$effect" --page --player > "$work/with" || fail "$effect --page --player: tarvo-code failed"
  python3 - "$work/plain" "$work/with" "$line" <<'PY' || fail "$effect --page --player: the line is not just before </BODY>"
import sys
plain, with_player = (open(p, "rb").read() for p in sys.argv[1:3])
foot = b"\r\n</BODY>\r\n</HTML>"
assert plain.endswith(foot), plain[-40:]
assert with_player == plain[: -len(foot)] + b"\r\n" + sys.argv[3].encode() + foot, with_player[-80:]
PY
done

"$prog" --effect Morph --files > "$work/plain"
"$prog" --effect Morph --files --player > "$work/with"
python3 - "$work/plain" "$work/with" <<'PY' || fail "--files --player does not list tarvo-player.js after stamp.class"
import sys
plain, with_player = (open(p, "rb").read() for p in sys.argv[1:3])
last = b" " * 11 + b"stamp.class\r\n"
at = plain.index(last) + len(last)
sys.exit(0 if with_player == plain[:at] + b"\n" + b" " * 11 + b"tarvo-player.js\r\n" + plain[at:] else 1)
PY

mkdir "$work/site"
head -c 100000 /dev/zero > "$work/site/tarvo-player.js"    # an older, longer file is replaced whole
out="$("$prog" --player-file "$work/site")" || fail "--player-file: exit status $?"
[ -z "$out" ] || fail "--player-file printed something: $out"
cmp -s "$work/site/tarvo-player.js" "$src/resources/tarvo-player.js" || fail "--player-file did not write the player"

"$prog" --player-file "$work/missing/folder" > "$work/out" 2> "$work/err"
status=$?
[ "$status" -eq 2 ] || fail "--player-file to a missing folder: exit status $status, not 2"
[ -s "$work/out" ] && fail "--player-file to a missing folder printed output"
grep -q "missing/folder" "$work/err" || fail "--player-file to a missing folder: no message naming it"

"$prog" --player --save "$work/p.tvp" > /dev/null 2>&1
[ $? -eq 2 ] && [ ! -e "$work/p.tvp" ] || fail "--player with --save was not refused"

[ "$failed" -eq 0 ] && echo "tarvo-code player options: all checks passed"
exit "$failed"
