#!/usr/bin/env bash
# Makes the README's pictures with Tarvo's own export: docs/film-strip.png,
# five moments of each of the twelve effects side by side, and docs/ripple.gif,
# one effect moving. Every picture is exported by `tarvo-code --export` from
# the project docs/demo/welcome.tvp, so it is what the live preview and the
# browser player show. Needs a built tarvo-code and imagemagick.
#   bash scripts/film-strip.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${TARVO_BUILD_DIR:-$root/build}}"
code="$build/bin/tarvo-code"
demo="$root/docs/demo/welcome.tvp"
[ -x "$code" ] || { echo "no tarvo-code at $code (build first)" >&2; exit 1; }
command -v convert >/dev/null || { echo "imagemagick is needed (scripts/install-deps.sh)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

effects=(Ricochet Hopscotch Zoom Slither Serpent Ripple Curtain Wanderer Marquee Scatter Undulate Morph)
rows=()
for i in "${!effects[@]}"; do
  effect=${effects[$i]}
  # The default export at 10 frames a second (one loop, or a loop longer than
  # a minute: a minute of it); the moments shown lie in the middle of its fifths.
  "$code" --effect "$effect" --export "$work/$i.gif" --fps 10 "$demo"
  convert "$work/$i.gif" -coalesce "$work/$i-%04d.png"
  n=$(ls "$work/$i"-[0-9]*.png | wc -l)
  frames=()
  for k in 1 3 5 7 9; do frames+=("$(printf '%s/%s-%04d.png' "$work" "$i" $((k * n / 10)))"); done
  convert -background white -fill '#333333' -font DejaVu-Sans-Bold -pointsize 16 \
    -size 110x50 -gravity west label:"$effect" "$work/$i-label.png"
  convert -background white "$work/$i-label.png" \
    \( "${frames[@]}" -resize 50% -bordercolor '#999999' -border 1 -bordercolor white -border 3 +append \) \
    +append "$work/row-$i.png"
  rows+=("$work/row-$i.png")
done
convert -background white "${rows[@]}" -append -bordercolor white -border 10 -depth 8 -strip \
  "$root/docs/film-strip.png"
"$code" --effect Ripple --export "$root/docs/ripple.gif" --fps 25 "$demo"
echo "wrote docs/film-strip.png and docs/ripple.gif"
