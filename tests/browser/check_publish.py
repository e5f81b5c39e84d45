#!/usr/bin/env python3
"""Code that plays the first time: tarvo-code's output put on a page as a user would.

- A text outside ASCII that a project file holds (Windows-1252: "Cafe Zoe"
  with accents): the tag and the page are pure ASCII, and html5lib and
  Chromium read back exactly that text, on a page that declares no character
  set. (tests/core/tst_code_read_back does the same for every script.)
- --player-inline: the page plays with no player file beside it.
- --publish DIR: DIR/index.html, DIR/poster.png and DIR/tarvo-player.js, a page that plays; a
  second publish leaves the identical player file alone (same inode and time).
- Bad --publish targets (a file, a FIFO, a read-only folder): one line on
  standard error, exit status 2, nothing written.
- A pause for readers: a click on a playing effect stops its frames, a second
  click resumes them; Space on the focused canvas does the same; an effect
  inside a link follows the link on a click, and Enter on it pauses it
  without following the link.

Usage: check_publish.py --tarvo-code bin/tarvo-code [--no-browser]
Prints one line per check; the exit status is 1 when any check failed.
"""
import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pages  # noqa: E402

FAILURES = []

TEXTS = [
    ("Latin", "Caf\u00e9 Zo\u00eb opens Friday!"),
    ("Windows-1252 signs", "\u20ac 5 \u2013 \u201cquoted\u201d \u2122"),
]
SCRIPT_LINE = '<script src="tarvo-player.js"></script>'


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


def run(program, args):
    return subprocess.run([program] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def record_bytes(text):
    """A project record's text, in Windows-1252."""
    return text.encode("cp1252")


def project_with(program, folder, name, text, lines):
    """A project file (from tarvo-code's own New) with this text and these list lines."""
    base_path = os.path.join(folder, "base.tvp")
    if not os.path.exists(base_path):
        subprocess.run([program, "--new", "--save", base_path], check=True)
    with open(base_path, "rb") as f:
        base = f.read()
    records = [base[i:i + 128] for i in range(0, len(base), 128)]
    changes = {pages.RECORD_TEXT: text, pages.RECORD_LAST_LINE: pages.signed(len(lines) - 1),
               pages.RECORD_SPEED["Marquee"]: pages.signed(49), pages.RECORD_SPEED["Ripple"]: pages.signed(49)}
    for i, line in enumerate(lines):
        changes[pages.RECORD_FIRST_LINE + i] = line
    last = max([len(records)] + list(changes))
    records += [b"\0" * 128] * (last - len(records))
    for n, value in changes.items():
        data = value if isinstance(value, bytes) else record_bytes(value)
        records[n - 1] = len(data).to_bytes(2, "little") + data + b"\0" * (126 - len(data))
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"".join(records[:last]))
    return path


def param_values(code):
    """name -> value of every PARAM, as an HTML parser reads the code."""
    import html5lib
    doc = html5lib.parse(code, namespaceHTMLElements=False)
    return dict((p.get("name"), p.get("value")) for p in doc.iter("param"))


def check_pure_ascii(program, work):
    for label, text in TEXTS:
        proj = project_with(program, work, "text.tvp", text, [text, "second line"])
        for effect, args in (("Ricochet", []), ("Ricochet", ["--page"]), ("Marquee", ["--page"])):
            r = run(program, ["--effect", effect] + args + [proj])
            what = "%s, %s%s" % (label, effect, " page" if args else " tag")
            check(r.returncode == 0 and r.stdout and max(r.stdout) < 0x80, what + ": pure ASCII",
                  r.stdout[:200] + r.stderr)
            values = param_values(r.stdout)
            key = "line1" if effect == "Marquee" else "text"
            check(values.get(key) == text, what + ": html5lib reads back the typed text", values.get(key))


def pages_with_texts(program, work):
    """One page per text (tarvo-code --page --player), with no character set declared."""
    site = os.path.join(work, "texts")
    os.makedirs(site)
    subprocess.run([program, "--player-file", site], check=True)
    urls = []
    for i, (label, text) in enumerate(TEXTS):
        proj = project_with(program, work, "text%d.tvp" % i, text, [text])
        r = run(program, ["--effect", "Ricochet", "--page", "--player", proj])
        path = os.path.join(site, "text%d.html" % i)
        with open(path, "wb") as f:
            f.write(r.stdout)
        urls.append((label, text, "file://" + path))
    return urls


def stat_of(path):
    s = os.stat(path)
    return (s.st_ino, s.st_mtime_ns, s.st_size)


def listing(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        p = os.path.join(folder, name)
        st = os.lstat(p)
        content = None
        if stat.S_ISREG(st.st_mode):
            with open(p, "rb") as f:
                content = f.read()
        out[name] = (st.st_mode, content)
    return out


def check_publish_cli(program, work):
    out = os.path.join(work, "site")
    proj = project_with(program, work, "moving.tvp", "Pause me", ["Marquee line one", "and two"])
    r = run(program, ["--publish", out, "--effect", "Ripple", proj])
    check(r.returncode == 0 and not r.stdout and not r.stderr, "--publish: exit 0, nothing printed",
          (r.returncode, r.stdout[:80], r.stderr))
    names = sorted(os.listdir(out)) if os.path.isdir(out) else []
    expected_names = ["index.html", "poster.png", "tarvo-player.js"]
    check(names == expected_names, "--publish: index.html, poster.png and tarvo-player.js", names)
    if names != expected_names:
        return out
    with open(os.path.join(out, "index.html"), "rb") as f:
        page = f.read()
    snippet = run(program, ["--effect", "Ripple", "--modern", proj]).stdout
    check(page.startswith(b"<!DOCTYPE html>\r\n") and snippet.split(b"<span ", 1)[1] in page
          and page.endswith(SCRIPT_LINE.encode() + b"\r\n</body>\r\n</html>\r\n"),
          "--publish: index.html is an HTML5 page with the code without APPLET and the player line")
    before = stat_of(os.path.join(out, "tarvo-player.js"))
    r = run(program, ["--publish", out, "--effect", "Ripple", proj])
    after = stat_of(os.path.join(out, "tarvo-player.js"))
    check(r.returncode == 0 and before == after, "--publish again: the identical player file is left alone "
          "(same inode and time)", (before, after))

    # Bad targets: one line on standard error, exit 2, nothing written.
    bad = os.path.join(work, "bad")
    os.makedirs(bad)
    with open(os.path.join(bad, "a-file"), "w") as f:
        f.write("keep me")
    os.mkfifo(os.path.join(bad, "a-fifo"))
    os.makedirs(os.path.join(bad, "read-only"))
    os.makedirs(os.path.join(bad, "fifo-inside"))
    os.mkfifo(os.path.join(bad, "fifo-inside", "index.html"))
    os.chmod(os.path.join(bad, "read-only"), 0o555)
    try:
        for label, target in (("a file", "a-file"), ("a FIFO", "a-fifo"), ("a read-only folder", "read-only"),
                              ("a folder whose index.html is a FIFO", "fifo-inside")):
            before = listing(bad)
            inside = listing(os.path.join(bad, target)) if os.path.isdir(os.path.join(bad, target)) else None
            r = run(program, ["--publish", os.path.join(bad, target)])
            err = r.stderr.decode("utf-8", "replace")
            check(r.returncode == 2 and not r.stdout and err.count("\n") == 1 and err.startswith("tarvo-code: "),
                  "--publish onto %s: one line on standard error, exit 2" % label, (r.returncode, err))
            unchanged = listing(bad) == before and (
                inside is None or listing(os.path.join(bad, target)) == inside)
            check(unchanged, "--publish onto %s: nothing written" % label)
    finally:
        os.chmod(os.path.join(bad, "read-only"), 0o755)
    return out


def check_inline_cli(program, work):
    folder = os.path.join(work, "inline")
    os.makedirs(folder)
    proj = project_with(program, work, "moving.tvp", "Pause me", ["Marquee line one", "and two"])
    r = run(program, ["--effect", "Marquee", "--page", "--player-inline", proj])
    code = r.stdout.decode("ascii")
    check(r.returncode == 0 and "<script>\r\n" in code and code.endswith("</script>\r\n</BODY>\r\n</HTML>")
          and "tarvo-player.js\"" not in code, "--player-inline: the whole player inside the page's body")
    path = os.path.join(folder, "inline.html")
    with open(path, "wb") as f:
        f.write(r.stdout)
    return "file://" + path


# ---- in Chromium -----------------------------------------------------------------

def canvas_shot(b, index):
    r = b.evaluate("""(() => { const c = document.querySelectorAll('canvas')[%d];
        const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()""" % index)
    return b.screenshot(r)


def moving(b, index, gap=0.4, tries=3):
    """Whether the canvas shows another picture a moment later (a busy machine
    may skip a moment: up to `tries` moments are looked at)."""
    first = canvas_shot(b, index)
    for _ in range(tries):
        b.pump(gap)
        if canvas_shot(b, index) != first:
            return True
    return False


def standing_still(b, index, gap=0.4):
    first = canvas_shot(b, index)
    b.pump(gap)
    return canvas_shot(b, index) == first


def centre_of(b, index):
    return b.evaluate("""(() => { const c = document.querySelectorAll('canvas')[%d];
        c.scrollIntoView({block: 'center'}); const r = c.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2]; })()""" % index)


def click(b, index):
    x, y = centre_of(b, index)
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
    b.pump(0.1)


KEYS = {"Space": (" ", 32, " "), "Enter": ("Enter", 13, "\r"), "Tab": ("Tab", 9, None)}


def press(b, name):
    key, code, text = KEYS[name]
    down = {"type": "keyDown", "key": key, "code": name, "windowsVirtualKeyCode": code}
    if text:
        down["text"] = text
    b.call("Input.dispatchKeyEvent", down)
    b.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": name, "windowsVirtualKeyCode": code})
    b.pump(0.1)


def check_in_browser(program, work, text_urls, inline_url, site):
    import cdp
    with cdp.Chromium() as b:
        for label, text, url in text_urls:
            b.open(url)
            b.pump(0.2)
            seen = b.evaluate("""(() => { const c = document.querySelector('canvas');
                return c ? c.textContent : null; })()""")
            check(seen == text, "%s: Chromium reads back the typed text (no character set declared)" % label,
                  repr(seen))

        b.open(inline_url)
        b.pump(0.3)
        check(b.evaluate("document.querySelectorAll('canvas').length") == 1 and moving(b, 0),
              "--player-inline: the page plays with no player file beside it")

        b.open("file://" + os.path.join(site, "index.html"))
        b.pump(0.3)
        check(b.evaluate("document.querySelectorAll('canvas').length") == 1 and moving(b, 0),
              "--publish: the folder's page plays")

        # A pause for readers.
        proj = os.path.join(work, "moving.tvp")
        marquee = run(program, ["--effect", "Marquee", proj]).stdout.decode("ascii")
        ripple = run(program, ["--effect", "Ripple", proj]).stdout.decode("ascii")
        page = os.path.join(site, "pause.html")
        with open(page, "w", newline="") as f:
            f.write("<!DOCTYPE html>\r\n<HTML><BODY style=\"height: 3000px\">\r\n" + marquee
                    + "\r\n<a href=\"#followed\">" + ripple + "</a>\r\n" + SCRIPT_LINE + "\r\n</BODY></HTML>")
        b.open("file://" + page)
        b.pump(0.3)
        check(moving(b, 0), "pause: the effect plays at first")
        click(b, 0)
        check(standing_still(b, 0) and b.evaluate("document.querySelectorAll('canvas')[0].getAttribute('aria-pressed')")
              == "true", "pause: a click on the effect stops its frames changing")
        check(moving(b, 1), "pause: the other effect plays on")
        click(b, 0)
        check(moving(b, 0), "pause: a second click resumes it")
        attrs = b.evaluate("""(() => { const c = document.querySelectorAll('canvas')[0];
            return [c.tabIndex, c.getAttribute('role'), c.getAttribute('aria-description')]; })()""")
        check(attrs[0] == 0 and attrs[1] == "button" and "pause" in (attrs[2] or ""),
              "pause: the canvas takes the focus and says so to screen readers", attrs)
        # The keyboard, on the page opened afresh: the first Tab reaches the first effect.
        b.open("file://" + page)
        b.pump(0.3)
        press(b, "Tab")
        focused = b.evaluate("document.activeElement === document.querySelectorAll('canvas')[0]")
        check(focused, "pause: Tab moves the focus to the effect")
        scroll = b.evaluate("window.scrollY")
        press(b, "Space")
        check(standing_still(b, 0), "pause: Space on the focused canvas stops it")
        check(b.evaluate("window.scrollY") == scroll, "pause: Space does not scroll the page")
        press(b, "Space")
        check(moving(b, 0), "pause: Space again resumes it")
        click(b, 1)
        check(b.evaluate("location.hash") == "#followed", "pause: an effect inside a link follows the link on a click")
        check(moving(b, 1), "pause: and the click does not pause it")
        b.evaluate("history.replaceState(null, '', location.pathname); document.querySelectorAll('canvas')[1].focus()")
        press(b, "Enter")
        check(standing_still(b, 1) and b.evaluate("location.hash") == "",
              "pause: Enter on an effect inside a link pauses it and does not follow the link")
        b.reduced_motion(True)
        try:
            b.open("file://" + page)
            b.pump(0.3)
            click(b, 0)
            click(b, 0)
            check(standing_still(b, 0), "pause: under reduced motion the text stays still after clicks")
        finally:
            b.reduced_motion(False)
        errors = [t for kind, t in b.console if kind in ("error", "assert", "log-error")]
        check(not errors and not b.exceptions, "no console errors or exceptions", errors + b.exceptions)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tarvo-code", required=True)
    ap.add_argument("--no-browser", action="store_true")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tarvo-publish-")
    try:
        check_pure_ascii(args.tarvo_code, work)
        site = check_publish_cli(args.tarvo_code, work)
        inline_url = check_inline_cli(args.tarvo_code, work)
        if args.no_browser:
            print("skipped: the checks in Chromium (chromium is not installed)")
        else:
            check_in_browser(args.tarvo_code, work, pages_with_texts(args.tarvo_code, work), inline_url, site)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
