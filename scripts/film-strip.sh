#!/usr/bin/env bash
# Makes docs/film-strip.png: for each of the twelve effects, five moments
# played by resources/tarvo-player.js in headless Chromium, side by side, so a
# reader sees what each effect does. Needs chromium, python3 and imagemagick.
#   bash scripts/film-strip.sh [output.png]
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/film-strip.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v chromium >/dev/null || { echo "chromium is needed (scripts/install-deps.sh)" >&2; exit 1; }
command -v convert >/dev/null || { echo "imagemagick is needed (scripts/install-deps.sh)" >&2; exit 1; }

python3 - "$root" "$work" <<'PY'
import base64, os, shutil, sys
root, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(root, "tests", "browser"))
import cdp, pages

# Effect, text colour, background, and the moments shown (milliseconds of play
# at the delay used here, 20 ms per step).
ROWS = [
    ("Ricochet", (255, 60, 60), (255, 255, 255), [0, 1400, 2800, 4200, 5600]),
    ("Hopscotch", (20, 60, 200), (255, 250, 225), [40, 120, 200, 280, 360]),
    ("Zoom", (0, 110, 60), (235, 250, 240), [0, 500, 1000, 1500, 2000]),
    ("Slither", (130, 30, 150), (255, 255, 255), [0, 150, 300, 450, 600]),
    ("Serpent", (0, 120, 0), (245, 255, 230), [0, 500, 1000, 1500, 2000]),
    ("Ripple", (0, 70, 160), (225, 240, 255), [100, 200, 300, 400, 500]),
    ("Curtain", (120, 0, 40), (255, 240, 200), [60, 180, 300, 1000, 1500]),
    ("Wanderer", (90, 50, 0), (255, 245, 210), [0, 2000, 4000, 6000, 8000]),
    ("Marquee", (255, 220, 0), (20, 20, 80), [0, 500, 1000, 1500, 2000]),
    ("Scatter", (200, 0, 100), (255, 255, 255), [0, 400, 800, 1300, 2200]),
    ("Undulate", (0, 0, 0), (220, 245, 255), [0, 200, 400, 600, 800]),
    ("Morph", (160, 60, 0), (255, 250, 235), [0, 200, 400, 600, 800]),
]
body = []
for effect, fg, bg, _ in ROWS:
    speed = " 31" if effect == "Serpent" else "20"
    body.append(pages.write_tag(effect, text="Tarvo " + effect, lines=["Welcome", "to my page"],
                                size="26", style="bold", color=fg, background=bg, width="340",
                                height="80", speed=speed, paragraph=None, vspace="5", hspace="5"))
shutil.copy(os.path.join(root, "resources", "tarvo-player.js"), work)
page = os.path.join(work, "strip.html")
with open(page, "w", encoding="utf-8") as f:
    f.write("<!DOCTYPE html><html><body>" + "<br>".join(body) +
            '<script src="tarvo-player.js"></script></body></html>')
with cdp.Chromium() as b:
    b.open("file://" + page)
    b.evaluate("TarvoPlayer.pause()")
    for i, (effect, _, _, moments) in enumerate(ROWS):
        for k, ms in enumerate(moments):
            url = b.evaluate("(() => { const p = TarvoPlayer.players[%d]; p.frame(%d); "
                             "return p.canvas.toDataURL('image/png'); })()" % (i, ms))
            with open(os.path.join(work, "%02d-%d.png" % (i, k)), "wb") as f:
                f.write(base64.b64decode(url.split(",", 1)[1]))
        with open(os.path.join(work, "%02d.name" % i), "w") as f:
            f.write(effect)
    if b.console or b.exceptions:
        sys.exit("the page reported errors: %r %r" % (b.console, b.exceptions))
PY

rows=()
for name in "$work"/*.name; do
  i="$(basename "$name" .name)"
  convert -background white -fill '#333333' -font DejaVu-Sans-Bold -pointsize 18 \
    -size 130x80 -gravity west label:"$(cat "$name")" "$work/$i-label.png"
  convert -background white "$work/$i-label.png" \
    \( "$work/$i"-[0-9].png -bordercolor '#999999' -border 1 -bordercolor white -border 4 +append \) \
    +append "$work/row-$i.png"
  rows+=("$work/row-$i.png")
done
mkdir -p "$(dirname "$out")"
convert -background white "${rows[@]}" -append -bordercolor white -border 10 -depth 8 -strip "$out"
echo "wrote $out"
