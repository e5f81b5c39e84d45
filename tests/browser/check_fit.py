#!/usr/bin/env python3
"""The effect fits its place: the player's canvas in narrow and wide windows.

For the tag (--page --player) and the code without APPLET (--modern --player)
of a 600 x 100 effect, in Chromium at a 375 x 667 window and device scale
factors 1 and 2:
- nothing scrolls sideways (the document's scrollWidth is at most the window's width);
- the canvas shrinks to its container, keeping its shape (width / height within
  a pixel of 6);
- it has the pixels of the size it shows times the scale factor;
- back in a 900-pixel window it shows at 600 x 100 again (never larger) with
  600 x scale factor pixels, drawn again (not blank);
- a snippet with data-fit="width" takes the whole width of its container.

Usage: check_fit.py --tarvo-code bin/tarvo-code
Prints one line per check; the exit status is 1 when any check failed.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_publish  # noqa: E402
from check_publish import check, run  # noqa: E402

MEASURE = """(() => { const c = document.querySelector('canvas'); if (!c) return null;
    const r = c.getBoundingClientRect(), p = c.parentNode.getBoundingClientRect();
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let inked = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] !== d[0] || d[i + 1] !== d[1] || d[i + 2] !== d[2]) inked++;
    return {scroll: document.documentElement.scrollWidth, inner: window.innerWidth, w: r.width, h: r.height,
            right: r.right, parent: p.width, pw: c.width, ph: c.height, inked: inked}; })()"""


def window(b, width, height, scale):
    b.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": scale,
                                                  "mobile": False})
    b.pump(0.3)  # the player hears of the new size and draws again


def check_pages(program, work):
    import cdp
    site = os.path.join(work, "site")
    os.makedirs(site)
    subprocess.run([program, "--player-file", site], check=True)
    pages = []
    for label, args in (("tag", ["--page", "--player"]), ("snippet", ["--modern", "--player"])):
        code = run(program, ["--effect", "Ripple"] + args).stdout
        if label == "snippet":
            code = b"<!DOCTYPE html>\r\n<html><body>\r\n" + code + b"\r\n</body></html>"
        path = os.path.join(site, label + ".html")
        with open(path, "wb") as f:
            f.write(code)
        pages.append((label, "file://" + path))
    grow = run(program, ["--effect", "Ripple", "--modern", "--player"]).stdout.replace(
        b"<span data-tarvo=", b"<span data-fit=\"width\" data-tarvo=", 1)
    with open(os.path.join(site, "grow.html"), "wb") as f:
        f.write(b"<!DOCTYPE html>\r\n<html><body>\r\n" + grow + b"\r\n</body></html>")

    with cdp.Chromium() as b:
        for label, url in pages:
            for scale in (1, 2):
                what = "%s, scale %d" % (label, scale)
                window(b, 375, 667, scale)
                b.open(url)
                b.pump(0.3)
                m = b.evaluate(MEASURE)
                if not check(m is not None, what + ": the player made a canvas"):
                    continue
                check(m["scroll"] <= m["inner"] and m["right"] <= m["inner"],
                      what + ": at 375 x 667 nothing scrolls sideways", m)
                check(m["w"] < 375 and abs(m["w"] / m["h"] - 6) * m["h"] <= 1,
                      what + ": the canvas shrinks keeping its shape (600 x 100)", m)
                check(m["pw"] == round(m["w"] * scale) and abs(m["ph"] - m["h"] * scale) <= 1,
                      what + ": the canvas has the pixels it shows times %d" % scale, m)
                check(m["inked"] > 0, what + ": the effect is drawn", m)
                window(b, 900, 700, scale)
                m = b.evaluate(MEASURE)
                check(m["w"] == 600 and m["h"] == 100 and m["pw"] == 600 * scale and m["ph"] == 100 * scale,
                      what + ": in a wide window 600 x 100 again (never larger), %d x %d pixels"
                      % (600 * scale, 100 * scale), m)
                b.evaluate("TarvoPlayer.seek(500)")
                check(b.evaluate(MEASURE)["inked"] > 0, what + ": drawn again at the new size")
        window(b, 900, 700, 1)
        b.open("file://" + os.path.join(site, "grow.html"))
        b.pump(0.3)
        m = b.evaluate(MEASURE)
        check(m and abs(m["w"] + 20 - m["parent"]) <= 1 and abs(m["w"] / m["h"] - 6) * m["h"] <= 1,
              "data-fit=\"width\": the canvas takes its container's width (hspace 10 each side), keeping its shape",
              m)
        errors = [t for kind, t in b.console if kind in ("error", "assert", "log-error")]
        check(not errors and not b.exceptions, "no console errors or exceptions", errors + b.exceptions)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tarvo-code", required=True)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tarvo-fit-")
    try:
        check_pages(args.tarvo_code, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check_publish.outcome()


if __name__ == "__main__":
    sys.exit(main())
