#!/usr/bin/env python3
"""Plays Tarvo pages in headless Chromium and checks what the player draws.

For each of the twelve effects a page with the effect's applet code (text and
background in colours chosen for that page) followed by the player script:
the applet is replaced by a canvas of its size at its place, screenshots of
that canvas hold pixels of the text colour on the background colour, shots a
moment apart differ, and the console shows no error. Further pages: empty and
nonsense values, escaped characters, reduced motion, a moment chosen with
TarvoPlayer.seek, a hidden page, an applet of another kind.

Usage: check_player.py --player resources/tarvo-player.js [--tarvo-code bin/tarvo-code]
Prints one line per check; the exit status is 1 when any check failed.
"""
import argparse
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import pages  # noqa: E402

FAILURES = []


def check(ok, what, detail=""):
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok or not detail else "  -- " + str(detail)))
    if not ok:
        FAILURES.append(what)
    return ok


# Distinct colour pairs, one per effect page, so a page showing another page's
# colours (or text and background swapped) fails.
COLOURS = [((200, 30, 160), (20, 90, 40)), ((250, 220, 0), (30, 30, 120)), ((0, 90, 255), (250, 240, 200)),
           ((255, 90, 0), (10, 10, 10)), ((0, 160, 80), (255, 255, 255)), ((120, 0, 0), (180, 220, 250)),
           ((255, 255, 255), (120, 40, 140)), ((40, 40, 40), (255, 200, 120)), ((0, 255, 255), (90, 0, 60)),
           ((230, 0, 60), (220, 255, 220)), ((60, 0, 200), (255, 250, 140)), ((255, 150, 200), (0, 60, 70))]


def near(p, c, tol=14):
    return abs(p[0] - c[0]) <= tol and abs(p[1] - c[1]) <= tol and abs(p[2] - c[2]) <= tol


def count_colours(png, fg, bg):
    _, _, rows = cdp.png_pixels(png)
    nfg = nbg = 0
    for row in rows:
        for px in row:
            if near(px, fg):
                nfg += 1
            elif near(px, bg):
                nbg += 1
    return nfg, nbg


def canvas_clip(b, index):
    r = b.evaluate("""(() => { const c = document.querySelectorAll('canvas')[%d];
        c.scrollIntoView({block: 'center'}); const r = c.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]; })()""" % index)
    return r


def shots(b, index, n=5, gap=0.3):
    out = []
    for _ in range(n):
        clip = canvas_clip(b, index)
        out.append(b.screenshot(clip))
        b.pump(gap)
    return out


def console_clean(b, what):
    errors = [t for kind, t in b.console if kind in ("error", "assert", "log-error")]
    check(not errors and not b.exceptions, what + ": no console errors or exceptions",
          errors + b.exceptions)


class Site:
    """A folder of test pages with the player beside them, as a user would copy it."""

    def __init__(self, player):
        self.dir = tempfile.mkdtemp(prefix="tarvo-pages-")
        shutil.copy(player, os.path.join(self.dir, "tarvo-player.js"))

    def page(self, name, body, head=""):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write("<!DOCTYPE html>\r\n<HTML><HEAD><META charset=\"utf-8\"><TITLE>%s</TITLE>%s</HEAD><BODY>\r\n%s\r\n</BODY></HTML>"
                    % (name, head, body))
        return "file://" + path


SCRIPT_LINE = '<script src="tarvo-player.js"></script>'


def effect_code(effect, fg, bg, tarvo_code, folder):
    """The page text for one effect: tarvo-code's output for a project with these
    settings (the player line from its --player when it has one), or the same
    code written here."""
    text = "Tarvo %s" % effect
    lines = ["First line of %s" % effect, "Second line", "Third & last"]
    slider = dict((e[0], e[2]) for e in pages.EFFECTS)[effect]
    if tarvo_code:
        path = pages.tarvo_code_project(tarvo_code, folder, effect, text, lines, fg, bg, "28", slider)
        if "--player" in pages.tarvo_code(tarvo_code, ["--help"]):
            code = pages.tarvo_code(tarvo_code, ["--effect", effect, "--player", path])
            check(code.endswith("</applet></P>\r\n" + SCRIPT_LINE),
                  effect + ": tarvo-code --player puts the script line after the code", code[-80:])
            return code
        return pages.tarvo_code(tarvo_code, ["--effect", effect, path]) + "\r\n" + SCRIPT_LINE
    speed = str((50 - slider) * pages.FACTOR.get(effect, 20))
    if effect == "Serpent":
        speed = " %d" % (51 - int(speed))
    return pages.write_tag(effect, text=text, lines=lines, size="28", style="bold", color=fg,
                           background=bg, align="Top", vspace="20", hspace="10", paragraph="center",
                           speed=speed) + "\r\n" + SCRIPT_LINE


def check_effects(b, site, tarvo_code):
    for i, (effect, _, _) in enumerate(pages.EFFECTS):
        fg, bg = COLOURS[i]
        code = effect_code(effect, fg, bg, tarvo_code, site.dir)
        url = site.page(effect.lower() + ".html", code)
        b.open(url)
        b.pump(0.4)
        info = b.evaluate("""(() => { const c = document.querySelector('canvas');
            if (!c) return null; const s = getComputedStyle(c), r = c.getBoundingClientRect();
            return {applets: document.getElementsByTagName('applet').length, n: document.querySelectorAll('canvas').length,
                    effect: c.dataset.effect, w: r.width, h: r.height, cw: c.width, ch: c.height, ratio: devicePixelRatio,
                    parent: c.parentNode.tagName, palign: c.parentNode.getAttribute('align'),
                    valign: s.verticalAlign, mt: s.marginTop, mb: s.marginBottom, ml: s.marginLeft, mr: s.marginRight,
                    label: c.getAttribute('aria-label'), delay: TarvoPlayer.players[0].delay}; })()""")
        name = effect
        if not check(info is not None, name + ": a canvas replaces the applet"):
            continue
        check(info["applets"] == 0 and info["n"] == 1 and info["effect"] == effect.lower(),
              name + ": exactly one canvas, for this effect, no applet left", info)
        check(info["w"] == 600 and info["h"] == 100 and info["cw"] == 600 * info["ratio"] and info["ch"] == 100 * info["ratio"],
              name + ": canvas of the applet's size 600 x 100", info)
        check(info["parent"] == "P" and info["palign"] == "center", name + ": canvas stays inside the centring paragraph", info)
        check(info["valign"] == "top" and info["mt"] == info["mb"] == "20px" and info["ml"] == info["mr"] == "10px",
              name + ": align Top, vspace 20 and hspace 10 carried over", info)
        want = " / ".join(["First line of %s" % effect, "Second line", "Third & last"]) \
            if effect in pages.LIST_EFFECTS else "Tarvo %s" % effect
        check(info["label"] == want, name + ": the text it plays is the page's text", info["label"])
        check(info["delay"] == 20, name + ": the delay display's 20 read as 20 ms per step" +
              (" (speed written reversed)" if effect == "Serpent" else ""), info["delay"])
        frames = shots(b, 0)
        counts = [count_colours(f, fg, bg) for f in frames]
        area = 600 * 100
        check(any(n_fg > 40 and n_bg > max(area // 3, n_fg) for n_fg, n_bg in counts),
              name + ": text colour drawn on the background colour", counts)
        check(len(set(frames)) > 1, name + ": moves (screenshots a moment apart differ)")
        console_clean(b, name)


ODD_VALUES = ["", "fast", "-5", "1e999", "NaN", "  ", "12abc", "99999999", "Infinity", "-0", "0x1F", "&lt;&gt;"]


def check_odd_values(b, site):
    """Every PARAM empty or nonsense, one applet per effect; the text must still show."""
    body = []
    for i, (effect, own, _) in enumerate(pages.EFFECTS):
        odd = ODD_VALUES[i % len(ODD_VALUES)]
        nonsense = [(n, ODD_VALUES[(i + k + 1) % len(ODD_VALUES)]) for k, (n, _) in enumerate(own)]
        tag = pages.write_tag(effect, text="Odd <%s> & \"quoted\"" % effect, lines=["Odd & lines", ""],
                              font=odd, size=ODD_VALUES[(i + 3) % len(ODD_VALUES)] or "x",
                              style="bold+weird", color="1,2", background="", width="300", height="60",
                              align="Nowhere", vspace="-3", hspace="x", speed=odd, own=nonsense, escape=True)
        body.append(tag)
    # Params missing altogether, and an applet with nothing but its class.
    body.append("<applet code=zoom.class width=300 height=60><param name=text value=Bare></applet>")
    body.append("<applet code=\"marquee.class\"></applet>")
    url = site.page("odd.html", "\r\n".join(body) + "\r\n<script src=\"tarvo-player.js\"></script>")
    b.open(url)
    b.pump(0.5)
    n = b.evaluate("document.querySelectorAll('canvas').length")
    check(n == 14 and b.evaluate("document.getElementsByTagName('applet').length") == 0,
          "odd values: every applet replaced by a canvas", n)
    labels = b.evaluate("[...document.querySelectorAll('canvas')].map(c => c.getAttribute('aria-label'))")
    check(labels[0] == 'Odd <Ricochet> & "quoted"' and labels[6] == "Odd & lines / ",
          "odd values: escaped characters read back as the text", labels[:8])
    sizes = b.evaluate("[...document.querySelectorAll('canvas')].map(c => [c.getBoundingClientRect().width, c.getBoundingClientRect().height])")
    check(all(s == [300, 60] for s in sizes[:13]) and sizes[13] == [600, 100],
          "odd values: applet sizes kept, a missing size gives 600 x 100", sizes)
    for i in range(13):
        frames = shots(b, i, n=3, gap=0.2)
        counts = [count_colours(f, (0, 0, 0), (255, 255, 255)) for f in frames]
        name = pages.EFFECTS[i][0] if i < 12 else "bare Zoom"
        check(any(c[0] > 15 for c in counts), "odd values, %s: text drawn in black on white" % name, counts)
    console_clean(b, "odd values")


# The effect numbers that stop the motion when they are 0 (Wanderer has none;
# Serpent crawls across whatever its vertical says).
STANDSTILL = {"Ricochet": ["horizontal", "vertical"], "Hopscotch": ["vertical"], "Zoom": ["sizeChange"],
              "Slither": ["horizontal", "vertical"], "Ripple": ["vertical"], "Curtain": ["vertical"],
              "Marquee": ["horizontal"], "Scatter": ["scatterDist"], "Undulate": ["vertical"],
              "Morph": ["horizontal"]}


def check_numbers_read_by_name(b, site):
    """Each effect's motion numbers set to 0 stop it: the player reads them under their names."""
    effects = [e for e in pages.EFFECTS if e[0] in STANDSTILL]
    body = []
    for effect, own, _ in effects:
        zeroed = [(n, "0" if n in STANDSTILL[effect] else v) for n, v in own]
        body.append(pages.write_tag(effect, text="Zero " + effect, lines=["Zero", "lines"], size="24",
                                    color=(0, 0, 0), background=(255, 255, 255), height="60", speed="20",
                                    own=zeroed, paragraph=None))
    b.open(site.page("zero.html", "<br>\r\n".join(body) + "\r\n<script src=\"tarvo-player.js\"></script>"))
    b.pump(0.3)
    for i, (effect, _, _) in enumerate(effects):
        frames = shots(b, i, n=3, gap=0.3)
        nfg = count_colours(frames[0], (0, 0, 0), (255, 255, 255))[0]
        check(nfg > 40 and len(set(frames)) == 1,
              "%s with %s 0: drawn and standing still" % (effect, " and ".join(STANDSTILL[effect])), nfg)
    check(b.evaluate("TarvoPlayer.running") is True, "zero numbers: the animation loop still runs")
    console_clean(b, "zero numbers")


def check_reduced_motion(b, site):
    body = [pages.write_tag(e, text="Still " + e, lines=["Still", "lines"], size="24", color=(0, 0, 255),
                            background=(255, 255, 0), height="60", speed="20", paragraph=None)
            for e, _, _ in pages.EFFECTS]
    url = site.page("still.html", "<br>\r\n".join(body) + "\r\n<script src=\"tarvo-player.js\"></script>")
    b.reduced_motion(True)
    try:
        b.open(url)
        b.pump(0.3)
        first = [b.screenshot(canvas_clip(b, i)) for i in range(12)]
        b.pump(0.6)
        second = [b.screenshot(canvas_clip(b, i)) for i in range(12)]
        running = b.evaluate("TarvoPlayer.running")
        for i, (e, _, _) in enumerate(pages.EFFECTS):
            nfg, nbg = count_colours(first[i], (0, 0, 255), (255, 255, 0))
            check(nfg > 40 and nbg > nfg, "reduced motion, %s: the text is drawn" % e, (nfg, nbg))
            check(first[i] == second[i], "reduced motion, %s: and stands still" % e)
        check(running is False, "reduced motion: no animation loop runs")
        console_clean(b, "reduced motion")
    finally:
        b.reduced_motion(False)
    b.open(url)
    b.pump(0.3)
    check(b.evaluate("TarvoPlayer.running") is True, "without reduced motion the same page animates")


def check_seek(b, site):
    """TarvoPlayer.seek(ms) stops the clock at a moment: the same moment shows the
    same picture whichever moment came before, and another moment another one."""
    body = [pages.write_tag(e, text="Seek " + e, lines=["Seek", "lines"], size="24", color=(0, 0, 0),
                            background=(255, 255, 255), height="60", speed="20", paragraph=None)
            for e, _, _ in pages.EFFECTS]
    b.open(site.page("seek.html", "<br>\r\n".join(body) + "\r\n<script src=\"tarvo-player.js\"></script>"))
    b.pump(0.3)

    def shots_at(ms):
        b.evaluate("TarvoPlayer.seek(%d)" % ms)
        return [b.screenshot(canvas_clip(b, i)) for i in range(12)]

    first = shots_at(700)
    later = shots_at(3000)
    again = shots_at(700)
    check(b.evaluate("TarvoPlayer.running") is False, "seek: the clock stops")
    for i, (e, _, _) in enumerate(pages.EFFECTS):
        check(first[i] == again[i], "seek, %s: the same moment shows the same picture" % e)
        check(first[i] != later[i], "seek, %s: another moment shows another picture" % e)
    console_clean(b, "seek")


def check_hidden(b, site):
    tag = pages.write_tag("Marquee", lines=["Hide", "and", "seek"], speed="20")
    b.open(site.page("hidden.html", tag + "\r\n<script src=\"tarvo-player.js\"></script>"))
    b.pump(0.3)
    b.evaluate("""Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
                  document.dispatchEvent(new Event('visibilitychange'))""")
    before = b.evaluate("TarvoPlayer.frames")
    shot = b.screenshot(canvas_clip(b, 0))
    b.pump(0.6)
    after = b.evaluate("TarvoPlayer.frames")
    check(b.evaluate("TarvoPlayer.running") is False and after == before and shot == b.screenshot(canvas_clip(b, 0)),
          "hidden page: animation stops", (before, after))
    b.evaluate("""Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});
                  document.dispatchEvent(new Event('visibilitychange'))""")
    b.pump(0.5)
    check(b.evaluate("TarvoPlayer.running") is True and b.evaluate("TarvoPlayer.frames") > after,
          "shown again: animation resumes")
    console_clean(b, "hidden page")


def check_foreign_applet(b, site):
    body = ("<applet code=clock.class width=200 height=50><param name=text value=Tick></applet>\r\n"
            "<script src=\"tarvo-player.js\"></script>\r\n"
            + pages.write_tag("Ripple", text="Below the script", paragraph=None, speed="20")
            + "\r\n<script src=\"tarvo-player.js\"></script>")
    b.open(site.page("foreign.html", body))
    b.pump(0.3)
    r = b.evaluate("""({applets: [...document.getElementsByTagName('applet')].map(a => a.getAttribute('code')),
                        canvases: [...document.querySelectorAll('canvas')].map(c => c.dataset.effect),
                        players: TarvoPlayer.players.length})""")
    check(r == {"applets": ["clock.class"], "canvases": ["ripple"], "players": 1},
          "another applet is left alone; an applet below the script plays; a second copy of the script does nothing", r)
    console_clean(b, "foreign applet")


def check_inline(b, site, player, tarvo_code):
    """The preview's page: the whole page, then the player inline in one script element."""
    if tarvo_code:
        page = pages.tarvo_code(tarvo_code, ["--page", "--effect", "Undulate"])
    else:
        page = "<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n%s\r\n</BODY>\r\n</HTML>" \
            % pages.write_tag("Undulate", text="Enter Text Here", size=" 20", style="normal",
                              color=(64, 64, 64), font="TimesRoman")
    with open(player, encoding="utf-8") as f:
        script = f.read()
    path = os.path.join(site.dir, "HTMLFile.HTM")
    with open(path, "w", encoding="cp1252", newline="") as f:
        f.write(page + "\r\n<script>\r\n" + script + "</script>\r\n")
    b.open("file://" + path)
    b.pump(0.3)
    frames = shots(b, 0, n=3, gap=0.3)
    counts = [count_colours(f, (64, 64, 64), (255, 255, 255)) for f in frames]
    check(b.evaluate("document.querySelectorAll('canvas').length") == 1 and any(c[0] > 40 for c in counts)
          and len(set(frames)) > 1, "inline player after a whole page (as the preview writes it): plays", counts)
    console_clean(b, "inline player")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--tarvo-code")
    args = ap.parse_args()
    site = Site(args.player)
    try:
        with cdp.Chromium() as b:
            check_effects(b, site, args.tarvo_code)
            check_odd_values(b, site)
            check_numbers_read_by_name(b, site)
            check_reduced_motion(b, site)
            check_seek(b, site)
            check_hidden(b, site)
            check_foreign_applet(b, site)
            check_inline(b, site, args.player, args.tarvo_code)
    finally:
        shutil.rmtree(site.dir, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
