#!/usr/bin/env bash
# Makes the start-up sound resources/tarvo.wav with sox: a reed melody over a
# drone, about 1.7 seconds, 11025 Hz, 8 bits, mono.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
notes=(440 392 369.99 311.13 293.66 311.13 369.99 392 440 466.16 440)
lengths=(0.16 0.12 0.12 0.12 0.24 0.12 0.12 0.12 0.16 0.12 0.28)
parts=()
for i in "${!notes[@]}"; do
  f="$tmp/n$i.wav"
  # A nasal reed: a square wave mixed with its octave, softened at both ends.
  sox -n -r 11025 -c 1 "$f" synth "${lengths[$i]}" square "${notes[$i]}" sine "$(awk -v f="${notes[$i]}" 'BEGIN { print f * 2 }')" \
      remix 1,2 fade q 0.02 "${lengths[$i]}" 0.03 vol 0.35
  parts+=("$f")
done
sox "${parts[@]}" "$tmp/melody.wav"
len=$(soxi -D "$tmp/melody.wav")
sox -n -r 11025 -c 1 "$tmp/drone.wav" synth "$len" sine 146.83 sine 220 remix 1,2 vol 0.18 fade q 0.1 "$len" 0.3
sox -m "$tmp/melody.wav" "$tmp/drone.wav" -b 8 resources/tarvo.wav lowpass 3000 fade q 0 "$len" 0.25 norm -3
soxi resources/tarvo.wav
