#!/usr/bin/env python3
"""Transparent exports shown by Chromium over a checkerboard page.

For a table of looks (light on dark, dark on light, a saturated pair, bold
italic), tarvo-code --transparent saves the effect as a WebM (VP9 with alpha);
ffmpeg, through libvpx's VP9 decoder, reads its first frame with its alpha.
A page with a checkerboard background shows the video, stopped at its first
frame: where ffmpeg reads the frame as transparent (away from every edge),
the screenshot shows the page's own checkerboard, also between the letters
(inside the box the text's ink spans); inside the letters, the text's colour.
The same for a page tarvo-code --publish --transparent writes, shown over a
checkerboard under reduced motion (its poster's moment, which poster.png
holds with its alpha); without --transparent the page differs only by the
mark the player reads.

Usage: check_alpha.py --tarvo-code bin/tarvo-code [--no-browser]
Prints one line per check; the exit status is 1 when any check failed.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

FAILURES = []

# name, text colour, background colour, extra settings
LOOKS = [
    ("light on dark", "#F0F0F0", "#101830", []),
    ("dark on light", "#202020", "#FFFFFF", []),
    ("red on blue", "#FF0000", "#0000FF", []),
    ("bold italic", "#006000", "#FFFF80", ["--bold", "--italic"]),
]
WIDTH, HEIGHT = 600, 100
# The checkerboard: colours no look uses, squares of 8 pixels.
CHECKER = ((0, 255, 0), (255, 0, 255))


def check(ok, what, detail=""):
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok or not detail else "  -- " + str(detail)))
    if not ok:
        FAILURES.append(what)
    return ok


def outcome():
    """The exit status of a check script, after a line saying how it went."""
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(p, c, tol):
    return all(abs(p[i] - c[i]) <= tol for i in range(3))


def export_look(program, folder, name, fg, bg, extra):
    out = os.path.join(folder, name.replace(" ", "-") + ".webm")
    r = subprocess.run([program, "--new", "--effect", "Ricochet", "--text", "Tarvo moves", "--font", "Arial",
                        "--font-size", "48", "--size", "%dx%d" % (WIDTH, HEIGHT), "--color", fg, "--background", bg] + extra +
                       ["--transparent", "--export", out, "--seconds", "1", "--fps", "10"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if not check(r.returncode == 0 and os.path.exists(out), "%s: tarvo-code --transparent saves a WebM" % name,
                 r.stderr.decode(errors="replace")):
        return None
    return out


def first_frame(path):
    """The first frame's RGBA rows as ffmpeg reads them with libvpx's decoder."""
    r = subprocess.run(["ffmpeg", "-v", "error", "-c:v", "libvpx-vp9", "-i", path, "-frames:v", "1",
                        "-f", "rawvideo", "-pix_fmt", "rgba", "-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    data = r.stdout
    if r.returncode != 0 or len(data) != WIDTH * HEIGHT * 4:
        return None
    return [[tuple(data[(y * WIDTH + x) * 4:(y * WIDTH + x) * 4 + 4]) for x in range(WIDTH)] for y in range(HEIGHT)]


def page(folder, video):
    path = os.path.join(folder, os.path.basename(video) + ".html")
    squares = ("background-color: rgb%s; background-image: linear-gradient(45deg, rgb%s 25%%, transparent 25%%, "
               "transparent 75%%, rgb%s 75%%), linear-gradient(45deg, rgb%s 25%%, transparent 25%%, "
               "transparent 75%%, rgb%s 75%%); background-size: 16px 16px; background-position: 0 0, 8px 8px;"
               % (CHECKER[0], CHECKER[1], CHECKER[1], CHECKER[1], CHECKER[1]))
    with open(path, "w") as f:
        f.write('<!DOCTYPE html><html><body style="margin:0; %s">'
                '<video id="v" src="%s" muted playsinline preload="auto" '
                'style="display:block; width:%dpx; height:%dpx"></video></body></html>'
                % (squares, os.path.basename(video), WIDTH, HEIGHT))
    return "file://" + path


def shot_rows(b):
    _, _, rows = cdp.png_pixels(b.screenshot((0, 0, WIDTH, HEIGHT)))
    return rows


def check_look(b, folder, program, look):
    name, fg_text, bg_text, extra = look
    video = export_look(program, folder, name, fg_text, bg_text, extra)
    if not video:
        return
    frame = first_frame(video)
    if not check(frame is not None, "%s: ffmpeg reads the first frame with its alpha" % name):
        return
    b.open(page(folder, video), "document.getElementById('v').readyState >= 2")
    # The page alone, the video hidden: the checkerboard as Chromium paints it.
    b.evaluate("document.getElementById('v').style.visibility = 'hidden'")
    board = shot_rows(b)
    b.evaluate("(async () => { const v = document.getElementById('v'); v.pause(); v.currentTime = 0;"
               " await new Promise(r => { if (!v.seeking) r(); else v.onseeked = r; });"
               " v.style.visibility = 'visible';"
               " await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); })()")
    shot = shot_rows(b)
    compare_over_board(name, frame, board, shot, hex_colour(fg_text))


def rgba_rows(path):
    """The picture's RGBA rows as ffmpeg reads them."""
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba",
                        "-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    data = r.stdout
    if r.returncode != 0 or len(data) != WIDTH * HEIGHT * 4:
        return None
    return [[tuple(data[(y * WIDTH + x) * 4:(y * WIDTH + x) * 4 + 4]) for x in range(WIDTH)] for y in range(HEIGHT)]


def compare_over_board(name, frame, board, shot, fg):
    """Where the frame is transparent (away from edges) the shot shows the board,
    also between the letters; inside the letters, the text's colour."""
    ink = [(x, y) for y in range(HEIGHT) for x in range(WIDTH) if frame[y][x][3] > 0]
    if not check(len(ink) > 0, "%s: the frame shows the text" % name):
        return
    left, right = min(x for x, _ in ink), max(x for x, _ in ink)
    top, bottom = min(y for _, y in ink), max(y for _, y in ink)

    def all_alpha(x, y, r, test):
        return all(test(frame[yy][xx][3]) for yy in range(max(0, y - r), min(HEIGHT, y + r + 1))
                   for xx in range(max(0, x - r), min(WIDTH, x + r + 1)))

    clear = between = clear_bad = inside = inside_bad = 0
    seen = set()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if all_alpha(x, y, 2, lambda a: a == 0):
                clear += 1
                clear_bad += not near(shot[y][x], board[y][x], 24)
                if left < x < right and top < y < bottom:
                    between += 1
                    for c in CHECKER:
                        if near(board[y][x], c, 24):
                            seen.add(c)
            elif all_alpha(x, y, 1, lambda a: a >= 250):
                inside += 1
                ok = near(shot[y][x], fg, 40) and not any(near(shot[y][x], c, 40) for c in CHECKER)
                inside_bad += not ok
    check(between > 0 and len(seen) == 2,
          "%s: both squares of the checkerboard lie between the letters (%d pixels)" % (name, between))
    check(clear_bad == 0, "%s: the checkerboard shows through wherever the picture is transparent" % name,
          "%d of %d pixels differ from the page" % (clear_bad, clear))
    check(inside > 0 and inside_bad == 0, "%s: the letters show in their colour" % name,
          "%d of %d pixels inside letters are not %s" % (inside_bad, inside, fg))


def check_published(b, folder, program):
    """--publish --transparent: the page's effect leaves its background out."""
    name = "published page"
    fg = "#F0F0F0"
    settings = ["--new", "--effect", "Ricochet", "--text", "Tarvo moves", "--font-size", "48", "--size",
                "%dx%d" % (WIDTH, HEIGHT), "--color", fg, "--background", "#101830"]
    site, plain = os.path.join(folder, "site"), os.path.join(folder, "plain")
    r = subprocess.run([program] + settings + ["--transparent", "--publish", site], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)
    if not check(r.returncode == 0, "%s: tarvo-code --publish --transparent" % name, r.stderr.decode(errors="replace")):
        return
    r = subprocess.run([program] + settings + ["--publish", plain], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(r.returncode == 0, "%s: tarvo-code --publish" % name, r.stderr.decode(errors="replace"))
    with open(os.path.join(site, "index.html")) as f:
        page = f.read()
    with open(os.path.join(plain, "index.html")) as f:
        plain_page = f.read()
    check('data-transparent="true"' in page, "%s: the effect is marked transparent" % name)
    check("data-transparent" not in plain_page, "%s: without --transparent it is not" % name)
    check(page.replace(' data-transparent="true"', "") == plain_page,
          "%s: the mark is all that differs from the page without it" % name)
    poster = rgba_rows(os.path.join(site, "poster.png"))
    if not check(poster is not None and poster[0][0][3] == 0, "%s: the poster is transparent around the text" % name):
        return
    # The page over the checkerboard; under reduced motion the canvas shows the poster's moment.
    squares = ("background-color: rgb%s; background-image: linear-gradient(45deg, rgb%s 25%%, transparent 25%%, "
               "transparent 75%%, rgb%s 75%%), linear-gradient(45deg, rgb%s 25%%, transparent 25%%, "
               "transparent 75%%, rgb%s 75%%); background-size: 16px 16px; background-position: 0 0, 8px 8px;"
               % (CHECKER[0], CHECKER[1], CHECKER[1], CHECKER[1], CHECKER[1]))
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(page.replace("<body>", '<body style="margin:0; %s">' % squares, 1))
    b.reduced_motion(True)
    try:
        b.open("file://" + os.path.join(site, "index.html"), "!!document.querySelector('canvas')")
        b.pump(0.5)
        box = b.evaluate("(() => { const r = document.querySelector('canvas').getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()")
        if not check(box[2] == WIDTH and box[3] == HEIGHT, "%s: the canvas has the effect's size" % name, box):
            return
        clip = (box[0], box[1], WIDTH, HEIGHT)
        b.evaluate("document.querySelector('canvas').style.visibility = 'hidden'")
        b.pump(0.2)
        _, _, board = cdp.png_pixels(b.screenshot(clip))
        b.evaluate("document.querySelector('canvas').style.visibility = 'visible'")
        b.pump(0.2)
        _, _, shot = cdp.png_pixels(b.screenshot(clip))
    finally:
        b.reduced_motion(False)
    compare_over_board(name, poster, board, shot, hex_colour(fg))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tarvo-code", required=True)
    ap.add_argument("--no-browser", action="store_true")
    args = ap.parse_args()
    if args.no_browser:
        print("skip  no browser: nothing of this check runs without one")
        return outcome()
    folder = tempfile.mkdtemp(prefix="tarvo-alpha-")
    try:
        with cdp.Chromium(width=WIDTH + 100, height=HEIGHT + 100) as b:
            for look in LOOKS:
                check_look(b, folder, args.tarvo_code, look)
            check_published(b, folder, args.tarvo_code)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
