#!/usr/bin/env bash
# tarvo-code --export, run as a user would, with no display:
#   a GIF and a WebP of the asked frame rate and applet size; one loop by
#   default, the same as --seconds loop
#   a saved project's effect and size are what is exported
#   bad requests exit 2, say why and leave no file; an existing file survives
# Every file lives in this script's own temporary folder.
set -uo pipefail
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
prog="${TARVO_BIN_DIR:-$src/build/bin}/tarvo-code"
[ -x "$prog" ] || { echo "FAIL: tarvo-code not found at $prog"; exit 1; }
command -v identify >/dev/null || { echo "FAIL: identify (imagemagick) is missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 runtime
unset DISPLAY
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The default: one loop at 25 frames a second of Zoom at 600 x 100, 4/100 s a
# frame, the same file as --seconds loop asks for.
if ! "$prog" --export zoom.gif 2> err; then fail "a GIF export failed: $(cat err)"; fi
[ -s err ] && fail "a loop export said: $(cat err)"
frames=$(identify zoom.gif | wc -l)
[ "$frames" -gt 10 ] || fail "zoom.gif has $frames frames"
[ "$(identify -format '%W x %H\n' zoom.gif | sort -u)" = "600 x 100" ] || fail "zoom.gif is not 600 x 100"
[ "$(identify -format '%T\n' zoom.gif | sort -u)" = "4" ] || fail "zoom.gif frames do not last 4/100 s"
"$prog" --export loop.gif --seconds loop 2> err || fail "--seconds loop failed: $(cat err)"
cmp -s zoom.gif loop.gif || fail "--seconds loop is not the default"
# A length is made whole loops: about three of Undulate's loops hold three
# times its frames (give or take the one the rounding moves).
"$prog" --effect Undulate --export one.gif 2> err || fail "an Undulate export failed: $(cat err)"
one=$(identify one.gif | wc -l)
"$prog" --effect Undulate --export three.gif --seconds "$(awk -v f="$one" 'BEGIN { print 3.2 * f / 25 }')" 2> err ||
  fail "a length export failed: $(cat err)"
three=$(identify three.gif | wc -l)
[ $((three - 3 * one)) -ge -1 ] && [ $((three - 3 * one)) -le 1 ] || fail "three.gif has $three frames, not 3 x $one"

# Another effect, length and rate; WebP.
if ! "$prog" --effect Wanderer --export wander.webp --seconds 1 --fps 20 2> err; then
  fail "a WebP export failed: $(cat err)"
fi
[ "$(head -c 4 wander.webp)" = "RIFF" ] && [ "$(dd if=wander.webp bs=1 skip=8 count=4 2>/dev/null)" = "WEBP" ] ||
  fail "wander.webp is not a WebP file"
[ "$(identify -format '%W x %H\n' wander.webp | sort -u)" = "600 x 100" ] || fail "wander.webp is not 600 x 100"

# A project's own applet size is the picture's size.
"$prog" --new --save small.tvp 2>/dev/null || fail "could not make a project"
if "$prog" --export from-project.gif --fps 10 small.tvp 2> err; then
  [ "$(identify -format '%W x %H\n' from-project.gif | sort -u)" = "600 x 100" ] || fail "from-project.gif is not 600 x 100"
else
  fail "export from a project failed: $(cat err)"
fi

# Bad requests: exit 2, a reason, no file.
while IFS='|' read -r args reason; do
  rm -f out.*
  # shellcheck disable=SC2086
  "$prog" $args 2> err; rc=$?
  [ "$rc" -eq 2 ] || fail "'$args' exited $rc, not 2"
  grep -q -- "$reason" err || fail "'$args' does not say \"$reason\": $(cat err)"
  ls out.* >/dev/null 2>&1 && fail "'$args' left a file"
done <<'CASES'
--export out.bmp|neither
--export out.gif --seconds 0|seconds
--export out.gif --seconds abc|--seconds needs "loop" or a number
--export out.gif --seconds loops|--seconds needs "loop" or a number
--export out.gif --seconds 61|at most 60 seconds
--export out.gif --fps 0|frame
--export out.gif --fps 2.5|--fps needs a whole number
--export out.gif --page|use one of them
--export out.gif --player|go with the code or --files
--seconds 2|--seconds and --fps go with --export
--export out.gif --export out.webp|more than once
CASES

# A folder that does not exist: refused, nothing written; an existing file
# is kept when the export fails.
if "$prog" --export missing/out.gif --seconds 0.1 2> err; then fail "an export into a missing folder succeeded"; fi
[ -s err ] || fail "no reason for the missing folder"
printf 'keep me' > kept.gif
chmod 444 kept.gif
if "$prog" --export kept.gif --seconds 0.1 2> err; then fail "an export over a read-only file succeeded"; fi
[ "$(cat kept.gif)" = "keep me" ] || fail "the read-only file was changed"
[ "$(ls -A | grep -c '^\.')" -eq 0 ] || fail "a temporary file was left: $(ls -A)"

[ "$failed" -eq 0 ] && echo "PASS: tarvo-code --export"
exit "$failed"
