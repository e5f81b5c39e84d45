#!/usr/bin/env python3
"""The published folder (tarvo-code --publish) as today's web reads it, and --export --at stills.

- index.html parses in html5lib without errors: doctype, <meta charset="utf-8">,
  the viewport line, the title and description from the text, lang and dir
  from its script (a Latin, an Arabic and a Japanese text), og:image naming
  poster.png, which exists and has the size og:image:width and height give.
- The poster holds the whole text: for all twelve effects its ink box is as
  wide as the text at rest (the player's still picture in Chromium), within
  two pixels, and clear of the picture's edges; the table of moments and
  boxes is printed.
- Under reduced motion the page shows the poster's moment; in a 375 x 667
  phone window nothing scrolls sideways; with scripts off the text shows.
- --export still.png --at MS equals frame MS / 500 of a lossless animated PNG
  exported at 2 frames a second (500 ms a frame, the effects' delay).

Usage: check_page.py --tarvo-code bin/tarvo-code
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_publish  # noqa: E402
from check_publish import check, run, project_with  # noqa: E402

BOM = b"\xef\xbb\xbf"
EFFECTS = ["Ricochet", "Hopscotch", "Zoom", "Slither", "Serpent", "Ripple", "Curtain", "Wanderer", "Marquee",
           "Scatter", "Undulate", "Morph"]
TEXTS = [  # label, text, lang, dir
    ("Latin", "Caf\u00e9 & <friends>", "en", "ltr"),
    ("Arabic", "\u0645\u0631\u062d\u0628\u0627 \u0628\u0643\u0645", "ar", "rtl"),
    ("Japanese", "\u6771\u4eac\u3078\u3088\u3046\u3053\u305d", "ja", "ltr"),
]


def parse_strict(data):
    import html5lib
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    doc = parser.parse(data)
    return doc, parser.errors


def publish(program, work, name, text, lines=None):
    proj = project_with(program, work, name + ".tvp", BOM + text.encode("utf-8"),
                        [BOM + l.encode("utf-8") for l in (lines or [text])])
    out = os.path.join(work, name)
    return out, proj


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_pages(program, work):
    folders = []
    for label, text, lang, direction in TEXTS:
        out, proj = publish(program, work, "site-" + label, text)
        r = run(program, ["--publish", out, "--effect", "Zoom", proj])
        if not check(r.returncode == 0, label + ": --publish", r.stderr):
            continue
        check(sorted(os.listdir(out)) == ["index.html", "poster.png", "tarvo-player.js"],
              label + ": index.html, poster.png and tarvo-player.js", os.listdir(out))
        with open(os.path.join(out, "index.html"), "rb") as f:
            data = f.read()
        check(max(data) < 0x80 and data.startswith(b"<!DOCTYPE html>\r\n"), label + ": pure ASCII, doctype first")
        doc, errors = parse_strict(data)
        check(not errors, label + ": html5lib reads the page without a parse error", errors[:3])
        html = doc.find(".") if doc.tag == "html" else doc.find("html")
        html = doc if doc.tag == "html" else html
        check(html.get("lang") == lang and html.get("dir") == direction,
              label + ": lang %s, dir %s" % (lang, direction), (html.get("lang"), html.get("dir")))
        metas = list(doc.iter("meta"))
        prop = dict((m.get("property") or m.get("name"), m.get("content")) for m in metas if m.get("content"))
        check(any(m.get("charset") == "utf-8" for m in metas), label + ": meta charset utf-8")
        check("width=device-width" in (prop.get("viewport") or ""), label + ": the viewport line")
        title = doc.find(".//title")
        check(title is not None and title.text == text and prop.get("description") == text,
              label + ": title and description are the text", title.text if title is not None else None)
        poster = os.path.join(out, prop.get("og:image") or "missing")
        check(prop.get("og:image") == "poster.png" and os.path.isfile(poster)
              and png_size(poster) == (int(prop.get("og:image:width", 0)), int(prop.get("og:image:height", 0))),
              label + ": og:image names poster.png with its size", prop)
        spans = [s for s in doc.iter("span") if s.get("data-tarvo")]
        check(len(spans) == 1 and "".join(spans[0].itertext()) == text, label + ": the text as plain content")
        folders.append((label, out))
    return folders


INK = """((img) => { const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
    const x = c.getContext('2d'); %s
    const d = x.getImageData(0, 0, c.width, c.height).data; let l = 1e9, t = 1e9, r = -1, b = -1;
    for (let y = 0; y < c.height; y++) for (let i = 0; i < c.width; i++) {
      const k = (y * c.width + i) * 4;
      if (d[k] !== d[0] || d[k + 1] !== d[1] || d[k + 2] !== d[2]) { l = Math.min(l, i); r = Math.max(r, i); t = Math.min(t, y); b = Math.max(b, y); } }
    return r < 0 ? null : [l, t, r, b]; })"""


def ink_box(path):
    import cdp
    with open(path, "rb") as f:
        width, height, rows = cdp.png_pixels(f.read())
    bg = rows[0][0]
    xs = [x for y in range(height) for x in range(width) if rows[y][x] != bg]
    ys = [y for y in range(height) for x in range(width) if rows[y][x] != bg]
    return [min(xs), min(ys), max(xs), max(ys)] if xs else None


def check_posters(program, work, b):
    print("poster moments (effect, ms, text box at rest, poster's ink box):")
    worst = None
    for effect in EFFECTS:
        out, proj = publish(program, work, "poster-" + effect, "Posters show it all",
                            ["Posters show", "it all"])
        r = run(program, ["--publish", out, "--effect", effect, proj])
        if not check(r.returncode == 0, effect + ": --publish", r.stderr):
            continue
        b.open("file://" + os.path.join(out, "index.html"))
        b.pump(0.2)
        still = b.evaluate((INK % "TarvoPlayer.players[0].fx.still(x);") + "({width: %d, height: %d})"
                           % (600, 100))
        ink = ink_box(os.path.join(out, "poster.png"))
        ms = b.evaluate("TarvoPlayer.players[0].stillMs")
        print("  %-9s %6s ms  %-20s %s" % (effect, ms, still, ink))
        # Spans: as wide as the text at rest (a moving effect shows it elsewhere,
        # and Marquee shows its lines in a row), and clear of the picture's edges,
        # so nothing of it is cut off.
        spans = bool(still and ink and ink[2] - ink[0] >= still[2] - still[0] - 2
                     and ink[0] > 0 and ink[1] > 0 and ink[2] < 599 and ink[3] < 99)
        if not spans:
            worst = effect
        check(spans, effect + ": the poster's ink spans the text's width, nothing cut off", (still, ink))
    print("worst: %s" % (worst or "none (every poster spans its text's box)"))


def check_reduced_and_phone(b, folders):
    label, out = folders[0]
    url = "file://" + os.path.join(out, "index.html")
    b.reduced_motion(True)
    try:
        b.open(url)
        b.pump(0.2)
        shown = b.evaluate("document.querySelector('canvas').toDataURL()")
        b.evaluate("TarvoPlayer.seek(TarvoPlayer.players[0].stillMs)")
        check(b.evaluate("document.querySelector('canvas').toDataURL()") == shown,
              "reduced motion: the page shows the poster's moment")
    finally:
        b.reduced_motion(False)
    b.call("Emulation.setDeviceMetricsOverride", {"width": 375, "height": 667, "deviceScaleFactor": 2,
                                                  "mobile": True})
    try:
        b.open(url)
        b.pump(0.3)
        m = b.evaluate("""(() => { const c = document.querySelector('canvas'), r = c.getBoundingClientRect();
            return [document.documentElement.scrollWidth, window.innerWidth, r.width, r.height, c.width]; })()""")
        check(m[0] <= m[1] and m[1] == 375 and abs(m[2] / m[3] - 6) * m[3] <= 1 and m[4] == round(m[2] * 2),
              "phone 375 x 667, scale 2: no sideways scroll, the canvas keeps its shape at twice the pixels", m)
    finally:
        b.call("Emulation.clearDeviceMetricsOverride")


def frames_of(path, width, height):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-ignore_loop", "1", "-i", path, "-fps_mode", "passthrough",
                          "-f", "rawvideo", "-pix_fmt",
                          "rgb24", "-"],
                         stdout=subprocess.PIPE, check=True).stdout
    size = width * height * 3
    return [raw[i:i + size] for i in range(0, len(raw), size)]


def still_pixels(path):
    import cdp
    with open(path, "rb") as f:
        _, _, rows = cdp.png_pixels(f.read())
    return b"".join(bytes(c for px in row for c in px) for row in rows)


def check_stills(program, work):
    if not shutil.which("ffmpeg"):
        print("skipped: --at against an animation (ffmpeg is not installed)")
        return
    _, proj = publish(program, work, "stills", "Still as the film", ["Still as", "the film"])
    # Effects at their start-up delay of 500 ms, so a loop is a whole number of frames at 2 a second.
    for effect in ("Zoom", "Curtain", "Hopscotch", "Scatter"):
        anim = os.path.join(work, effect + ".apng")
        r = run(program, ["--export", anim, "--fps", "2", "--effect", effect, proj])
        if not check(r.returncode == 0, effect + ": lossless animation at 2 frames a second", r.stderr):
            continue
        frames = frames_of(anim, 600, 100)
        # A loop too long for the file ends in frames blended into the first:
        # those are no single moment; the last frame before them is.
        blended = re.search(r"last (\d+) frames blended", r.stderr.decode("utf-8", "replace"))
        last = len(frames) - 1 - (int(blended.group(1)) if blended else 0)
        for i in sorted({0, 1, 3, last} & set(range(len(frames)))):
            still = os.path.join(work, "%s-%d.png" % (effect, i))
            r = run(program, ["--export", still, "--at", str(i * 500), "--effect", effect, proj])
            same = r.returncode == 0 and still_pixels(still) == frames[i]
            check(same, "%s: --at %d is frame %d of the animation" % (effect, i * 500, i), r.stderr)
    for args in (["--at", "x"], ["--at", "-5"], ["--at", "10", "--fps", "2"]):
        r = run(program, ["--export", os.path.join(work, "bad.png")] + args)
        check(r.returncode == 2 and not os.path.exists(os.path.join(work, "bad.png")),
              "--export bad.png %s: refused, nothing written" % " ".join(args), r.stderr)
    r = run(program, ["--export", os.path.join(work, "bad.gif"), "--at", "10"])
    check(r.returncode == 2 and not os.path.exists(os.path.join(work, "bad.gif")), "--at with a .gif: refused")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tarvo-code", required=True)
    ap.add_argument("--no-browser", action="store_true")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tarvo-page-")
    try:
        folders = check_pages(args.tarvo_code, work)
        check_stills(args.tarvo_code, work)
        if args.no_browser:
            print("skipped: the checks in Chromium (chromium is not installed)")
        else:
            import cdp
            with cdp.Chromium() as b:
                check_posters(args.tarvo_code, work, b)
                if folders:
                    check_reduced_and_phone(b, folders)
                errors = [t for kind, t in b.console if kind in ("error", "assert", "log-error")]
                check(not b.exceptions, "no exceptions", errors + b.exceptions)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check_publish.outcome()


if __name__ == "__main__":
    sys.exit(main())
