#!/usr/bin/env python3
"""Shows pages with the player in headless Chromium, each stopped at one moment.

For each page: open it, stop the clock at --ms milliseconds with the player's
TarvoPlayer.seek, and write a screenshot of its one canvas (CSS pixels, scale 1)
to --out/<page name>.png. With --still, the resting picture instead: each line
of the effect drawn whole, with one fillText. The program's own drawing of the
same moments is compared with these shots by tests/engine/tst_engine_browser.

Usage: engine_shots.py --ms 1500 [--still] --out DIR page.html...
Exit status 1 when a page does not show exactly one canvas.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ms", type=float, required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--still", action="store_true")
    ap.add_argument("pages", nargs="+")
    args = ap.parse_args()
    failed = 0
    with cdp.Chromium() as b:
        for page in args.pages:
            b.open("file://" + os.path.abspath(page))
            n = b.evaluate("document.querySelectorAll('canvas').length")
            if n != 1 or b.evaluate("devicePixelRatio") != 1:
                print("%s: %s canvases" % (page, n))
                failed = 1
                continue
            b.evaluate("TarvoPlayer.seek(%r)" % args.ms)
            if args.still:
                b.evaluate("TarvoPlayer.players[0].still()")
            r = b.evaluate("""(() => { const c = document.querySelector('canvas');
                c.scrollIntoView({block: 'center'}); const r = c.getBoundingClientRect();
                return [r.left, r.top, r.width, r.height]; })()""")
            name = os.path.splitext(os.path.basename(page))[0]
            with open(os.path.join(args.out, name + ".png"), "wb") as f:
                f.write(b.screenshot(r))
            errors = [t for kind, t in b.console if kind in ("error", "assert", "log-error")] + b.exceptions
            if errors:
                print("%s: %s" % (page, errors))
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
