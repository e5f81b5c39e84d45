#!/usr/bin/env bash
# tarvo-code --dump-json and --json, run as a user would:
#   a project with settings, a list and non-ASCII text goes JSON -> .tvp ->
#   JSON unchanged, and the code of the JSON is the code of the .tvp
#   a text too long for a .tvp record is taken from JSON for the code and
#   refused only by --save, which writes nothing
#   a JSON that is no project exits 2 with its place and writes nothing;
#   --json with a .tvp named, or with --batch options, is refused
# Every file lives in this script's own temporary folder.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
make_work
private_session

printf 'Anna\nБорис\n東京\n' > lines.txt
"$prog" --effect Marquee --lines lines.txt --text 'Grüße "x"' --bold --color '#C00000' --background '#FFFF00' \
  --set Horizontal=7 --set Ricochet/Vertical=9 --size 300x40 --valign 'Abs Bottom' --dump-json > a.json 2> err ||
  fail "--dump-json failed: $(cat err)"
"$prog" --json a.json --save a.tvp 2> err || fail "--json --save failed: $(cat err)"
"$prog" a.tvp --dump-json > b.json 2> err || fail "--dump-json of the .tvp failed: $(cat err)"
cmp -s a.json b.json || fail "JSON -> .tvp -> JSON changed: $(diff a.json b.json)"
for e in Marquee Ricochet Zoom; do
  [ "$("$prog" --json a.json --effect $e)" = "$("$prog" a.tvp --effect $e)" ] || fail "$e: the JSON's code is not the .tvp's"
done
grep -q '"Vertical": "9"' a.json || fail "Ricochet's Vertical is not in the JSON"
grep -q '"東京"' a.json || fail "the lines are not in the JSON as UTF-8"

# A text of 200 characters: code yes, .tvp no.
long=$(printf 'x%.0s' $(seq 1 200))
printf '{"text": "%s"}' "$long" > long.json
out=$("$prog" --json long.json 2> err); s=$?
[ "$s" -eq 0 ] || fail "a long text was refused for code: $(cat err)"
[[ "$out" == *"value=\"$long\""* ]] || fail "the long text is not in the code"
"$prog" --json long.json --save long.tvp 2> err; s=$?
[ "$s" -eq 2 ] || fail "--save of a long text exited $s"
grep -q 'the text' err || fail "--save of a long text said: $(cat err)"
[ -e long.tvp ] && fail "a refused save wrote long.tvp"
# The same from standard input.
out=$("$prog" --json - --dump-json < long.json 2> err) || fail "--json - failed: $(cat err)"
[[ "$out" == *"\"text\": \"$long\""* ]] || fail "--json - lost the text"

# Refusals.
printf '{"effects": {"Zoom": {"Delay": 60}}}' > bad.json
out=$("$prog" --json bad.json --save bad.tvp 2> err); s=$?
[ "$s" -eq 2 ] || fail "a bad Delay exited $s"
[ -z "$out" ] || fail "a bad JSON wrote code"
[ -e bad.tvp ] && fail "a bad JSON wrote bad.tvp"
grep -q 'effects.Zoom.Delay' err || fail "a bad Delay said: $(cat err)"
"$prog" --json a.json a.tvp > out 2> err; s=$?
[ "$s" -eq 2 ] && [ ! -s out ] || fail "--json with a .tvp exited $s"
"$prog" --json a.json --jobs 2 > out 2> err; s=$?
[ "$s" -eq 2 ] && [ ! -s out ] || fail "--jobs without --batch exited $s"
"$prog" --dump-json --page > out 2> err; s=$?
[ "$s" -eq 2 ] && [ ! -s out ] || fail "--dump-json with --page exited $s"

[ "$failed" -eq 0 ] && echo "JSON holds: JSON -> .tvp -> JSON exact, long texts refused only by Save"
exit "$failed"
