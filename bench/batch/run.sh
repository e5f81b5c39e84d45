#!/usr/bin/env bash
# A batch of ROWS rows (500 by default) made by tarvo-code --batch with
# --jobs 1 and --jobs 2: wall time and processor time (user + system, the
# workers included) of each, the ratio of the wall times, and whether both
# runs made the same bytes. The rows cycle through a varied table: dark on
# light, light on dark, saturated colours, bold and italic, small and large
# fonts and applets, long texts, Arabic and CJK, list effects with long
# lists; each row exports a short animated GIF (OUTPUT=code writes the code
# instead). The machine's load is printed before and after: on a shared
# machine the wall times move with it.
#   bash bench/batch/run.sh [ROWS] [build dir]
set -euo pipefail
rows=${1:-500}
build=${2:-build}
output=${OUTPUT:-export}
src="$(cd "$(dirname "$0")/../.." && pwd)"
case "$build" in /*) ;; *) build="$src/$build" ;; esac
prog="$build/bin/tarvo-code"
[ -x "$prog" ] || { echo "tarvo-code not found at $prog" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work"

long="The quick brown fox jumps over the lazy dog while the banner keeps turning"
# effect, text, lines, color, background, bold, italic, font, font-size, size
table=(
  "Zoom|Welcome||#202020|#F0F0F0|yes|no|Arial|24|160x40"
  "Ricochet|Sale today||#F0F0F0|#101030|no|yes|Courier New|12|120x30"
  "Ripple|$long||#FF0000|#00FFFF|yes|yes|Times New Roman|36|320x60"
  "Slither|مرحبا بكم||#00C000|#FFFFFF|no|no|Arial|18|160x40"
  "Undulate|東京へようこそ||#0000FF|#FFFF00|yes|no|MS Sans Serif|20|160x40"
  "Marquee||many|#FFFFFF|#000000|no|no|Arial|10|200x30"
  "Curtain||many|#800080|#E0E0E0|no|yes|Courier New|14|160x60"
  "Scatter|Привет мир||#FF8000|#000040|yes|yes|Times New Roman|8|100x20"
  "Morph|Grüße||#404040|#FFFFFF|no|no|Arial|72|240x80"
  "Serpent|snake along||#00FFFF|#800000|yes|no|Arial|16|160x40"
)
lines=""
for i in $(seq 1 200); do lines+="line $i of a long list"$'\n'; done
lines=${lines%$'\n'}
csvq() { local v=${1//\"/\"\"}; printf '"%s"' "$v"; }
if [ "$output" = export ]; then header="fps,seconds,export"; else header="code"; fi
{
  echo "effect,text,lines,color,background,bold,italic,font,font-size,size,$header"
  for i in $(seq 1 "$rows"); do
    IFS='|' read -r effect text list color background bold italic font size applet <<<"${table[$(( (i - 1) % ${#table[@]} ))]}"
    [ "$list" = many ] && list="$lines"
    if [ "$output" = export ]; then out="5,1,row$i.gif"; else out="row$i.html"; fi
    printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\r\n' "$effect" "$(csvq "$text $i")" "$(csvq "$list")" "$color" \
      "$background" "$bold" "$italic" "$(csvq "$font")" "$size" "$applet" "$out"
  done
} > rows.csv

echo "batch of $rows rows ($output), $(nproc) processors, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %10s %14s\n' jobs "wall (s)" "processor (s)"
declare -A wall
for jobs in 1 2; do
  mkdir "out$jobs"
  ( cd "out$jobs" && /usr/bin/time -f '%e %U %S' -o ../time$jobs "$prog" --batch ../rows.csv --jobs "$jobs" 2> ../err$jobs ) ||
    { echo "--jobs $jobs: $(tail -3 err$jobs)" >&2; }
  read -r w u s < <(tail -1 "time$jobs")
  wall[$jobs]=$w
  printf '%-6s %10.2f %14.2f\n' "$jobs" "$w" "$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
ratio=$(awk -v a="${wall[2]}" -v b="${wall[1]}" 'BEGIN { printf "%.2f", a / b }')
echo "wall time of --jobs 2 / --jobs 1: $ratio (aim: at most 0.60)"
made=$(ls out1 | wc -l)
if diff -r out1 out2 > /dev/null; then same=yes; else same=NO; fi
echo "files made: $made of $rows; the same bytes with 1 and 2 jobs: $same"
