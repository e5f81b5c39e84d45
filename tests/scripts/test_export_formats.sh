#!/usr/bin/env bash
# tarvo-code --export of every effect to every format, each file read back by
# a decoder that is not Tarvo's: gifsicle for GIF, webpmux for WebP, ffprobe
# for animated PNG, MP4 and WebM. The length asked is made whole loops of the
# effect, so the GIF's frame count (read by gifsicle, a whole number of 1/10 s
# frames, at least one) sets the length the other four formats must hold: the
# same frames of the applet's size, each timed to where the next begins, and
# the whole length. An effect whose loop is too long for the length may say
# how it still loops without a jump.
# The project is the demo project (every effect has its text or lines).
# Every file lives in this script's own temporary folder.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
demo="$src/docs/demo/welcome.tvp"
need_tools gifsicle webpmux ffprobe
make_work
private_session

seconds=1.2
fps=10
effects=(Ricochet Hopscotch Zoom Slither Serpent Ripple Curtain Wanderer Marquee Scatter Undulate Morph)
for effect in "${effects[@]}"; do
  for suffix in gif webp png mp4 webm; do
    out="$effect.$suffix"
    if ! "$prog" --effect "$effect" --export "$out" --seconds "$seconds" --fps "$fps" "$demo" 2> err; then
      fail "$out: $(cat err)"
      continue
    fi
    said=$(grep -v 'so it loops without a jump' err)
    [ -n "$said" ] && fail "$out: said something: $(cat err)"
    case $suffix in
    gif)
      info=$(gifsicle --info "$out")
      n=$(grep -c '^  + image' <<<"$info")
      size=$(sed -n 's/.*logical screen \([0-9]*x[0-9]*\).*/\1/p' <<<"$info")
      # Each frame 1/10 s ("delay 0.10s").
      delays=$(grep -o 'delay [0-9.]*s' <<<"$info" | awk '{print $2 + 0}' | sort -u | tr '\n' ' ')
      loops=$(grep -c 'loop forever' <<<"$info")
      frames=$n
      length=$(awk -v n="$n" -v fps="$fps" 'BEGIN { print n / fps }')
      lengthMs=$((n * 1000 / fps))
      [ "$n" -ge 1 ] || fail "$out: no frames"
      [ "$size" = "600x100" ] || fail "$out: size $size"
      [ "$delays" = "0.1 " ] || fail "$out: delays $delays"
      [ "$loops" -eq 1 ] || fail "$out: does not loop for ever"
      ;;
    webp)
      info=$(webpmux -info "$out")
      size=$(sed -n 's/^Canvas size: \([0-9]*\) x \([0-9]*\)$/\1x\2/p' <<<"$info")
      # The frame table: number, width, height, alpha, x, y, duration, ...
      durations=$(awk '$1 ~ /^[0-9]+:$/ {print $7}' <<<"$info")
      total=$(awk '{s += $1} END {print s + 0}' <<<"$durations")
      n=$(grep -c . <<<"$durations")
      [ "$size" = "600x100" ] || fail "$out: size $size"
      grep -q 'Loop Count : 0' <<<"$info" || fail "$out: does not loop for ever"
      # The encoder joins frames where nothing changed, lengthening the one
      # before: at most the asked number, the length exact either way.
      [ "$n" -ge 1 ] && [ "$n" -le "$frames" ] || fail "$out: $n frames"
      [ "$total" -eq "$lengthMs" ] || fail "$out: lasts $total ms, not $lengthMs"
      for d in $durations; do
        [ $((d % 100)) -eq 0 ] || fail "$out: a frame lasts $d ms, no whole number of 100 ms frames"
      done
      ;;
    png | mp4 | webm)
      probe=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries \
        stream=codec_name,width,height,nb_read_frames -of default=nw=1 "$out")
      times=$(ffprobe -v error -select_streams v:0 -show_entries frame=best_effort_timestamp_time,pkt_duration_time \
        -of csv=p=0 "$out" | grep -v '^$')
      codec=$(sed -n 's/^codec_name=//p' <<<"$probe")
      size="$(sed -n 's/^width=//p' <<<"$probe")x$(sed -n 's/^height=//p' <<<"$probe")"
      n=$(sed -n 's/^nb_read_frames=//p' <<<"$probe")
      expected=$(case $suffix in png) echo apng ;; mp4) echo h264 ;; webm) echo vp9 ;; esac)
      [ "$codec" = "$expected" ] || fail "$out: codec $codec, not $expected"
      [ "$size" = "600x100" ] || fail "$out: size $size"
      [ "$n" = "$frames" ] || fail "$out: $n frames, not $frames"
      # Frame i starts at i/10 s, and the last ends at the GIF's length (to 0.5 ms, WebM's time base).
      bad=$(awk -F, -v fps="$fps" -v len="$length" '{ if ($1 - (NR - 1) / fps > 0.0005 || (NR - 1) / fps - $1 > 0.0005) print NR; end = $1 + $2 }
        END { if (end - len > 0.0005 || len - end > 0.0005) print "end " end }' <<<"$times")
      [ -z "$bad" ] || fail "$out: frames off their times: $bad"
      ;;
    esac
  done
done
[ "$(ls -A | grep -c '^\.')" -eq 0 ] || fail "a temporary file was left: $(ls -A | grep '^\.')"

[ "$failed" -eq 0 ] && echo "PASS: every effect in every format decodes to its frames, size and times"
exit "$failed"
