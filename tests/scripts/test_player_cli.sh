#!/usr/bin/env bash
# tarvo-code's browser player options, run as a user would:
#   --player         the code, CR LF, <script src="tarvo-player.js"></script>
#                    (in a page: that line just before </BODY>)
#   --files --player the message naming tarvo-player.js and no class file
#   --modern         the snippet without APPLET, with --player/--player-inline
#   --player-file D  tarvo-player.js written into D, the same bytes as the player
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
make_work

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

# The message tells what to copy: with the player, tarvo-player.js (or, inline,
# nothing) and no class file; without it, the class files as ever.
"$prog" --effect Morph --files > "$work/plain"
"$prog" --effect Morph --files --player > "$work/with"
"$prog" --effect Morph --files --player-inline > "$work/inline"
python3 - "$work/plain" "$work/with" "$work/inline" <<'PY' || fail "--files with the player does not tell what to copy"
import sys
plain, with_player, inline = (open(p, "rb").read() for p in sys.argv[1:4])
ending = b"The Tarvo code has been copied to the Clipboard.\r\n"
assert b" " * 11 + b"morph.class\r\n" in plain, plain
assert with_player.startswith(b"The following file needs to be copied") and b"\r\n\r\n" + b" " * 11 + b"tarvo-player.js\r\n\r\n" + ending in with_player, with_player
assert b"no other file" in inline and inline.endswith(plain[plain.index(ending):]), inline
assert b".class" not in with_player and b".class" not in inline
PY

# --modern takes the player as the tag does.
for effect in Zoom Curtain; do
  "$prog" --effect "$effect" --modern > "$work/plain" || fail "$effect --modern: tarvo-code failed"
  "$prog" --effect "$effect" --modern --player > "$work/with" || fail "$effect --modern --player: tarvo-code failed"
  { cat "$work/plain"; printf '\r\n%s' "$line"; } > "$work/want"
  cmp -s "$work/with" "$work/want" || fail "$effect --modern --player is not the snippet, CR LF and the script line"
  "$prog" --effect "$effect" --modern --player-inline > "$work/with" || fail "$effect --modern --player-inline failed"
  { cat "$work/plain"; printf '\r\n<script>\r\n'; cat "$src/resources/tarvo-player.js"; printf '</script>'; } > "$work/want"
  cmp -s "$work/with" "$work/want" || fail "$effect --modern --player-inline is not the snippet and the player inline"
done
"$prog" --modern --page > "$work/out" 2>&1
[ $? -eq 2 ] || fail "--modern with --page was not refused"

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
