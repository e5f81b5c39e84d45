#!/usr/bin/env bash
# tarvo-code --batch, run as a user would, with no display:
#   one output per row of a CSV file (quoted fields with commas, quotes and
#   line ends; non-ASCII text; every kind of output); the files are the same
#   bytes with --jobs 1 and --jobs 3, and the union of four --shard runs is
#   byte for byte the single run
#   a row with a refused value, one with a field too many and one naming no
#   output are reported by their numbers with the window's message, every other
#   row's file exists, and the exit status is the number of rows that failed
#   a header naming no setting or output, a bad --shard or --jobs exit 2 and
#   write nothing
# Every file lives in this script's own temporary folder.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
make_work
private_session

# Rows 4, 7 and 10 fail: a value the window refuses, a field too many, no output.
printf '%s\r\n' \
  'effect,text,lines,color,background,bold,size,set:Size Change,set:Delay,export,fps,code,page,json,save' \
  'Zoom,"Hello, ""world""",,#FF0000,,yes,,3,10,,,r1.html,,,' \
  'Ricochet,Grüße 東京,,,#000080,,120x30,,,r2.gif,5,,,,' \
  'Marquee,,"Anna' 'Ben, Co",#FFFF00,,,,,0,,,,r3.html,,' \
  'Zoom,bad,,,,,,101,,,,r4.html,,,' \
  'Zoom,five,,,,,,,,,,,,r5.json,' \
  'Undulate,six,,,#FFFFFF,no,80x20,,,r6.webp,4,,,,' \
  'Zoom,seven,,,,,,,,,,r7.html,,,,extra' \
  'Curtain,,"one line",,,,,,,,,,,,r8.tvp' \
  'Serpent,nine,,#00FF00,#000000,,,,50,,,r9.html,,,' \
  'Zoom,ten,,,,,,,,,,,,,' \
  'Morph,مرحبا,,,,,,,,,,r11.html,,,' \
  'Scatter,twelve,,,,on,,,,,,,r12.html,,' > rows.csv

expect_row_failures() { # log
  grep -q 'row 4: set:Size Change=101: Enter a Number between 0 and  100$' "$1" || fail "row 4 not reported with the window's message: $(cat "$1")"
  grep -q 'row 7: 16 fields, but the header names 15$' "$1" || fail "row 7 not reported: $(cat "$1")"
  grep -q 'row 10: the row names no output' "$1" || fail "row 10 not reported: $(cat "$1")"
  grep -q '3 of 12 rows failed$' "$1" || fail "no count of failed rows: $(cat "$1")"
}
outputs="r1.html r2.gif r3.html r5.json r6.webp r8.tvp r9.html r11.html r12.html"

run_in() { # folder args...
  local dir=$1; shift
  mkdir -p "$dir"
  (cd "$dir" && "$prog" --batch ../rows.csv "$@" 2> ../"$dir".err)
}

run_in one --jobs 1; status=$?
[ "$status" -eq 3 ] || fail "--jobs 1 exited $status, not 3 (rows failed)"
expect_row_failures one.err
for f in $outputs; do [ -s "one/$f" ] || fail "--jobs 1 made no $f"; done
for f in r4.html r7.html; do [ -e "one/$f" ] && fail "a failed row wrote $f"; done
[ "$(ls one | wc -l)" -eq 9 ] || fail "--jobs 1 left other files: $(ls one)"

# What the rows hold reached their files.
out=$(cat one/r1.html)
[[ "$out" == *'<param name="text" value="Hello, &quot;world&quot;">'* ]] || fail "row 1's text: $out"
[[ "$out" == *'<param name="sizeChange" value="3">'* ]] || fail "row 1's Size Change: $out"
[[ "$out" == *'<param name="style" value="bold">'* ]] || fail "row 1's bold: $out"
[[ "$out" == *'<param name="color" value="255,0,0">'* ]] || fail "row 1's colour: $out"
[[ "$out" == *'<param name="speed" value="800">'* ]] || fail "row 1's Delay: $out"
out=$(cat one/r3.html)
[[ "$out" == *'<param name="line1" value="Anna">'*'<param name="line2" value="Ben, Co">'* ]] || fail "row 3's lines: $out"
[[ "$out" == *'<HTML>'* || "$out" == *'<html'* || "$out" == *'<BODY'* ]] || fail "row 3 is no page: $out"
[ "$("$prog" --json one/r5.json --effect Zoom | grep -c 'value="five"')" -eq 1 ] || fail "row 5's JSON does not hold its text"
[ "$("$prog" one/r8.tvp --effect Curtain | grep -c 'name="line1" value="one line"')" -eq 1 ] || fail "row 8's project does not hold its line"
[ "$(head -c 6 one/r2.gif)" = "GIF89a" ] || fail "row 2 is no GIF"

# The same bytes whatever the number of jobs.
run_in three --jobs 3; status=$?
[ "$status" -eq 3 ] || fail "--jobs 3 exited $status"
expect_row_failures three.err
diff -r one three > /dev/null || fail "--jobs 3 made other files than --jobs 1: $(diff -rq one three)"
cmp -s one.err three.err || fail "--jobs 3 reported otherwise: $(diff one.err three.err)"

# Four shards together make the single run.
total=0
for k in 0 1 2 3; do
  run_in shards --jobs 2 --shard "$k/4"; s=$?
  total=$((total + s))
done
[ "$total" -eq 3 ] || fail "the shards' exit statuses add up to $total, not 3"
diff -r one shards > /dev/null || fail "four shards made other files than one run: $(diff -rq one shards)"
# A shard takes the rows whose number modulo N is K: 4/4 is no shard, 1/4 makes rows 1, 5, 9.
mkdir only1 && (cd only1 && "$prog" --batch ../rows.csv --shard 1/4 2> ../only1.err); s=$?
[ "$s" -eq 0 ] || fail "--shard 1/4 exited $s: $(cat only1.err)"
[ "$(ls only1 | tr '\n' ' ')" = "r1.html r5.json r9.html " ] || fail "--shard 1/4 made $(ls only1)"

# Refusals of the whole batch: exit 2, nothing written.
for args in "--shard 4/4" "--shard 1" "--shard -1/3" "--jobs 0" "--jobs many"; do
  mkdir -p bad && rm -rf bad/*
  # shellcheck disable=SC2086
  (cd bad && "$prog" --batch ../rows.csv $args 2> ../bad.err); s=$?
  [ "$s" -eq 2 ] || fail "$args exited $s"
  [ -z "$(ls bad)" ] || fail "$args wrote $(ls bad)"
  [ "$(wc -l < bad.err)" -eq 1 ] || fail "$args said: $(cat bad.err)"
done
# The workers read their rows on standard input: no option may read it too.
printf 'a\n' | "$prog" --batch rows.csv --lines - > /dev/null 2> err; s=$?
[ "$s" -eq 2 ] || fail "--lines - with --batch exited $s"
grep -q 'standard input is not one' err || fail "--lines - with --batch said: $(cat err)"

# Progress on a terminal, and none when standard error is a file (above).
if command -v script >/dev/null; then
  mkdir tty && (cd tty && script -qec "'$prog' --batch ../rows.csv --jobs 2" typescript >/dev/null 2>&1)
  tr '\r' '\n' < tty/typescript | grep -q "batch: 12 of 12 rows done, 3 failed" ||
    fail "no progress on a terminal: $(tr '\r' '\n' < tty/typescript | tail -3)"
fi
grep -q 'rows done' one.err && fail "progress was written into a file"

printf 'text,colour,code\r\nx,#FF0000,x.html\r\n' > badheader.csv
out=$("$prog" --batch badheader.csv 2>&1); s=$?
[ "$s" -eq 2 ] || fail "an unknown column exited $s"
[[ "$out" == *'names "colour", which is no setting or output'* ]] || fail "an unknown column said: $out"
[ -e x.html ] && fail "a refused header wrote a file"
printf 'text,code\r\n"open,x.html\r\n' > badquote.csv
out=$("$prog" --batch badquote.csv 2>&1); s=$?
[ "$s" -eq 1 ] || fail "an unclosed quote exited $s"
[[ "$out" == *'row 1: a quoted field is not closed'* ]] || fail "an unclosed quote said: $out"

[ "$failed" -eq 0 ] && echo "batches hold: rows by number, the same bytes for any jobs and shards"
exit "$failed"
