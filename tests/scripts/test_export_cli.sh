#!/usr/bin/env bash
# tarvo-code --export, run as a user would, with no display:
#   a GIF and a WebP of the asked frame rate and applet size; one loop by
#   default, the same as --seconds loop
#   a saved project's effect and size are what is exported
#   bad requests exit 2, say why and leave no file; an existing file survives
#   --transparent keeps alpha in a GIF and a MOV, and is refused for an MP4
#   an effect with nothing to show is refused; a name that is not UTF-8 is used
#   byte for byte; progress shows on a terminal only; memory limits, file-size
#   limits and Ctrl-C or SIGTERM end an export with a message or the signal,
#   never a crash and never a temporary file left behind
# Every file lives in this script's own temporary folder.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
need_tools identify
make_work
private_session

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
--export out.bmp|none of these
--export out.gif --seconds 0|seconds
--export out.gif --seconds abc|--seconds needs "loop" or a number
--export out.gif --seconds loops|--seconds needs "loop" or a number
--export out.gif --seconds 601|The length must be more than 0 and at most 600 seconds.
--export out.gif --fps 0|frame
--export out.gif --fps 2.5|--fps needs a whole number
--export out.gif --page|use one of them
--export out.gif --player|--player and --player-inline go with
--seconds 2|--seconds, --fps, --quality and --lossless go with --export
--export out.gif --export out.webp|more than once
--export out.gif --seconds 1 --seconds 2|--seconds is given more than once
--export out.gif --fps 10 --fps 20|--fps is given more than once
--export out.webp --quality 101|--quality needs a whole number from 0 to 100
--export out.webp --quality 50 --quality 60|--quality is given more than once
--export out.gif --quality 50|go with a WebP export
--export out.mp4 --lossless|go with a WebP export
--export out.webp --lossless --quality 5|--lossless needs none
--export out.gif --fps 60|at most 50 frames per second
--effect Curtain --export out.gif|Nothing to export: the Curtain list has no lines
--effect Marquee --export out.mp4|Nothing to export: the Marquee list has no lines
--export out.mp4 --transparent|An MP4 video cannot be transparent: save it as a WebM video (.webm) or a MOV video (.mov)
--transparent|--transparent goes with --export or --publish
--export out.gif --matte #FF0000|--matte goes with a --transparent GIF export
--export out.webm --transparent --matte #FF0000|--matte goes with a --transparent GIF export
--export out.gif --transparent --matte red|--matte needs a colour #RRGGBB
--export out.png --at 100 --transparent|--at goes with --export OUT.png alone
--output-size 1080x1920|--output-size, --fill and --scale go with --export
--export out.gif --output-size wide|--output-size needs a width and height such as 1080x1920
--export out.gif --output-size 1080|--output-size needs a width and height
--export out.gif --output-size 0x100|between 1 x 1 and 4096 x 4096 pixels; it is 0 x 100
--export out.gif --output-size 5000x100|between 1 x 1 and 4096 x 4096 pixels; it is 5000 x 100
--export out.gif --scale 5|--scale needs a whole number from 1 to 4
--export out.gif --scale 0|--scale needs a whole number from 1 to 4
--export out.gif --scale 1.5|--scale needs a whole number from 1 to 4
--export out.gif --output-size 100x100 --scale 2|--output-size and --scale each set the pictures' size
--export out.gif --fill|--fill goes with --output-size
--export out.gif --output-size 100x100 --output-size 200x200|--output-size is given more than once
--export out.png --at 100 --scale 2|--at goes with --export OUT.png alone
CASES

# Transparent: the GIF keeps a transparent index (the corner), the MOV is
# ProRes 4444 with alpha; without --transparent neither has alpha.
"$prog" --effect Ricochet --export clear.gif --transparent --matte '#FFFFFF' --seconds 0.4 --fps 10 2> err ||
  fail "a transparent GIF export failed: $(cat err)"
[ "$(identify -format '%[channels]\n' clear.gif | sort -u)" = "srgba" ] ||
  fail "clear.gif has no alpha: $(identify -format '%[channels]\n' clear.gif | sort -u)"
# The alpha of the first frame's top left pixel, as ffmpeg reads it.
corner_alpha() {
  ffmpeg -v error -i "$1" -frames:v 1 -vf crop=1:1:0:0 -f rawvideo -pix_fmt rgba - | od -An -tu1 | awk '{ print $4 }'
}
[ "$(corner_alpha clear.gif)" = "0" ] || fail "clear.gif's corner is not transparent: $(corner_alpha clear.gif)"
"$prog" --effect Ricochet --export solid.gif --seconds 0.4 --fps 10 2> err || fail "a GIF export failed: $(cat err)"
[ "$(corner_alpha solid.gif)" = "255" ] || fail "solid.gif's corner is not opaque: $(corner_alpha solid.gif)"
"$prog" --effect Ricochet --export clear.mov --transparent --seconds 0.4 --fps 10 2> err ||
  fail "a transparent MOV export failed: $(cat err)"
[ "$(ffprobe -v error -show_entries stream=pix_fmt,codec_tag_string -of csv=p=0 clear.mov)" = "ap4h,yuva444p12le" ] ||
  fail "clear.mov is not ProRes 4444 with alpha: $(ffprobe -v error -show_entries stream=pix_fmt,codec_tag_string -of csv=p=0 clear.mov)"

# Any size, the effect drawn at it: --output-size fits it whole (its background
# around it) or fills it; --scale N is N times the applet's pixels. Each
# format keeps the size at 60 frames a second (GIF at its 50); one loop of
# Undulate each (its loop is short), small pictures but one at the feed's
# 1080 x 1920.
while IFS='|' read -r name args size; do
  # shellcheck disable=SC2086
  "$prog" --effect Undulate --export "$name" $args 2> err || { fail "$name $args: $(cat err)"; continue; }
  if [[ "$name" == *.gif || "$name" == *.webp || "$name" == *.png ]]; then
    got=$(identify -format '%W x %H\n' "$name" | sort -u)
  elif command -v ffprobe >/dev/null; then
    got=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=x:p=0 "$name" | sed 's/x/ x /')
  else
    continue
  fi
  [ "$got" = "$size" ] || fail "$name $args is $got, not $size"
done <<'SIZES'
tall.gif|--output-size 90x160 --fps 50|90 x 160
tall.webp|--output-size 90x160 --fps 60|90 x 160
tall.png|--output-size 90x160 --fps 60|90 x 160
tall.mp4|--output-size 90x160 --fps 60|90 x 160
tall.webm|--output-size 90x160 --fps 60|90 x 160
feed.mp4|--output-size 1080x1920 --fps 5|1080 x 1920
square.gif|--output-size 100x100 --fill --fps 10|100 x 100
twice.gif|--scale 2 --fps 5|1200 x 200
odd.mp4|--output-size 101x51 --fps 10|102 x 52
SIZES
# --size still types the applet's own size: the pictures are that size.
"$prog" --size 300x60 --export applet.gif --fps 5 2> err || fail "--size with --export: $(cat err)"
[ "$(identify -format '%W x %H\n' applet.gif | sort -u)" = "300 x 60" ] || fail "--size 300x60 did not make a 300 x 60 export"
# Fitted, the background lies above and below the effect: the top 60 rows
# of a 600 x 100 Undulate fitted into 90 x 160 (its 15 rows in the middle) are
# one colour.
band=$(convert 'tall.png[0]' -crop 90x60+0+0 +repage -format '%[fx:standard_deviation]' info: 2>&1)
[ "$band" = "0" ] || fail "the band above the fitted effect is not plain background: $band"

# A folder that does not exist: refused, nothing written; an existing file
# is kept when the export fails.
if "$prog" --export missing/out.gif --seconds 0.1 2> err; then fail "an export into a missing folder succeeded"; fi
[ -s err ] || fail "no reason for the missing folder"
printf 'keep me' > kept.gif
chmod 444 kept.gif
if "$prog" --export kept.gif --seconds 0.1 2> err; then fail "an export over a read-only file succeeded"; fi
[ "$(cat kept.gif)" = "keep me" ] || fail "the read-only file was changed"
[ "$(ls -A | grep -c '^\.')" -eq 0 ] || fail "a temporary file was left: $(ls -A)"

# The message names the file once.
if "$prog" --export kept.gif --seconds 0.1 2> err; then :; fi
[ "$(grep -o 'kept.gif' err | wc -l)" -eq 1 ] || fail "the message does not name the file once: $(cat err)"

# A FIFO is refused at once, before any frame is drawn (and never opened).
mkfifo pipe.gif
start=$(date +%s%N)
"$prog" --export pipe.gif --seconds 60 --fps 50 2> err; rc=$?
echo "a FIFO target refused after $((($(date +%s%N) - start) / 1000000)) ms (the program's start included)"
[ "$rc" -eq 2 ] || fail "a FIFO target exited $rc"
grep -q "not a regular file" err || fail "a FIFO target: $(cat err)"
rm -f pipe.gif

# A name that is not UTF-8 names that very file.
name=$(printf 'caf\351.gif')
"$prog" --export "$name" --seconds 0.2 --fps 10 2> err || fail "a Latin-1 name: $(cat err)"
[ -s "$name" ] || fail "no file under the Latin-1 name: $(ls)"
[ "$(head -c 6 "$name")" = "GIF89a" ] || fail "the Latin-1 file is no GIF"
rm -f "$name"

# Progress: on a terminal a line that counts up to 100 %; nothing otherwise.
if command -v script >/dev/null; then
  script -qec "'$prog' --export progress.gif --seconds 1 --fps 20" typescript >/dev/null 2>&1
  # (The length asked is made whole loops of the effect: the count is the plan's.)
  shown=$(tr '\r' '\n' < typescript)
  grep -Eq "exporting progress.gif: 100% \(([0-9]+) of \1 frames\)" <<<"$shown" ||
    fail "no progress on a terminal: $(tail -3 <<<"$shown")"
  rm -f typescript
fi
"$prog" --export quiet.gif --seconds 1 --fps 20 2> err || fail "quiet.gif: $(cat err)"
[ -s err ] && fail "progress without a terminal: $(cat err)"

# A file-size limit: "File too large", exit 2, nothing left (SIGXFSZ is ignored).
(ulimit -f 16; "$prog" --export big.webm --seconds 20 --fps 50 2> err); rc=$?
[ "$rc" -eq 2 ] || fail "over the file-size limit the export exited $rc"
grep -q "File too large" err || fail "over the file-size limit: $(cat err)"
[[ "$(ls -A)" == *big.webm* ]] && fail "over the file-size limit a file was left: $(ls -A)"

# Ctrl-C and SIGTERM while the file is written: the process ends by the signal
# and its temporary file goes with it.
# (Job control on, so that the background program does not start with
# SIGINT ignored, as a shell without it starts them.)
set -m
for signal in INT TERM; do
  "$prog" --export "sig-$signal.mp4" --seconds 60 --fps 100 2> err &
  pid=$!
  # (However loaded the machine, the program may take its time to start.)
  deadline=$((SECONDS + 120))
  until [[ "$(ls -A)" == *".sig-$signal.mp4"* ]] || [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
  done
  [[ "$(ls -A)" == *".sig-$signal.mp4"* ]] || fail "SIG$signal: no temporary file appeared: $(cat err)"
  sleep 0.3
  kill -s "$signal" "$pid"
  wait "$pid"; rc=$?
  [ "$rc" -ge 128 ] || fail "SIG$signal: exited $rc, not by the signal"
  [[ "$(ls -A)" == *sig-$signal* ]] && fail "SIG$signal left a file: $(ls -A)"
done
set +m

# Little memory: every request either succeeds or says so with exit 2, never a crash.
# The project's applet is made 2048 x 2048 (records 39 and 40 of the file:
# a 16-bit length and the text).
"$prog" --new --save large.tvp 2>/dev/null || fail "could not make a project"
python3 - large.tvp <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
for record in (39, 40):
    at = (record - 1) * 128
    data[at:at + 6] = bytes([4, 0]) + b"2048"
open(path, "wb").write(bytes(data))
PY
# (Under AddressSanitizer, whose shadow memory needs terabytes of address
# space, a limit only stops the program from starting: not run there.)
if command -v prlimit >/dev/null && [[ "$(ldd "$prog" 2>/dev/null)" != *libasan* ]]; then
  for limit in 300 600; do
    for suffix in gif webp png mp4 webm; do
      prlimit --as=$((limit * 1024 * 1024)) "$prog" --export "mem.$suffix" --seconds 2 large.tvp 2> err; rc=$?
      # (An encoder may say its own line about the failed allocation first.)
      case $rc in
      0)
        if [ "$suffix" = webp ]; then
          info=$(webpmux -info "mem.$suffix")
          grep -q 'Number of frames: *[1-9]' <<<"$info" || fail "$limit MB, webp does not decode"
        else
          [ "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
            -of csv=p=0 "mem.$suffix")" = 50 ] || fail "$limit MB, $suffix does not decode to 50 frames"
        fi
        ;;
      2) grep -q "^tarvo-code: .*not enough memory to export this" <<<"$(tail -1 err)" ||
        fail "$limit MB, $suffix: exit 2 without saying memory: $(cat err)" ;;
      *) fail "$limit MB, $suffix: exited $rc: $(head -c 300 err)" ;;
      esac
      last=$(tail -1 err)
      echo "address space $limit MB, 2048 x 2048, $suffix: exit $rc ${last:0:100}"
      rm -f "mem.$suffix"
    done
  done
fi
[ "$(ls -A | grep -c '^\.')" -eq 0 ] || fail "a temporary file was left: $(ls -A)"

[ "$failed" -eq 0 ] && echo "PASS: tarvo-code --export"
exit "$failed"
