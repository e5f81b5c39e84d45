#!/usr/bin/env bash
# Runs bench/player/bench.html (all twelve effects at once, 600 x 100 each) in
# headless Chromium and prints the frames per second, the drawing time per
# frame and the size of the player. Run by hand: bash bench/player/run.sh
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
root="$(cd "$(dirname "$0")/../.." && pwd)"
player="$root/resources/tarvo-player.js"
echo "player: $(wc -c < "$player") bytes unminified, $(gzip -9 -c "$player" | wc -c) bytes gzipped"
python3 - "$root" <<'PY'
import json, os, sys
root = sys.argv[1]
sys.path.insert(0, os.path.join(root, "tests", "browser"))
import cdp
with cdp.Chromium(width=1280, height=1800) as b:
    b.open("file://" + os.path.join(root, "bench", "player", "bench.html"),
           wait_for="document.getElementById('result').className === 'done'")
    r = json.loads(b.evaluate("document.getElementById('result').textContent"))
    print("effects at once: %d (600 x 100 each), measured %.1f s" % (r["effects"], r["seconds"]))
    print("frames per second: %.1f (%d frames)" % (r["fps"], r["frames"]))
    print("frame interval: median %.1f ms, worst %.1f ms" % (r["frameMsMedian"], r["frameMsWorst"]))
    print("player drawing time per frame (all twelve): %.2f ms" % r["drawMsPerFrame"])
    if b.console or b.exceptions:
        print("page reported:", b.console, b.exceptions)
PY
