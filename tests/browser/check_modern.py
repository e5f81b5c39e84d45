#!/usr/bin/env python3
"""The code without APPLET (tarvo-code --modern) against the APPLET tag of the same settings.

- html5lib reads the snippet's content back as the typed text (and the list
  lines, one child span each) for Latin, Japanese and Arabic texts with
  markup-like characters, and its data- attributes as the tag's PARAM values.
- The code is pure ASCII.
- In Chromium, for all twelve effects, the snippet and the tag draw the same
  pixels at the same moments (TarvoPlayer.seek), and the pictures are not blank.
- With scripts off, the page shows the text.
- A page editor's cleaner (DOMPurify 3 with its default settings, run by node
  from a temporary folder) keeps the snippet: its output, with the player line
  added by the page, draws the same pixels again. Skipped when node or npm is
  missing or the package cannot be installed.

Usage: check_modern.py --tarvo-code bin/tarvo-code [--no-browser]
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
from check_publish import check, run, project_with  # noqa: E402

EFFECTS = ["Ricochet", "Hopscotch", "Zoom", "Slither", "Serpent", "Ripple", "Curtain", "Wanderer", "Marquee",
           "Scatter", "Undulate", "Morph"]
LISTS = ("Curtain", "Marquee")
BOM = b"\xef\xbb\xbf"
# Texts as a project file holds them: Windows-1252, or UTF-8 behind the byte-order mark.
TEXTS = [
    ("Latin, markup-like", "Caf\u00e9 <b>&amp;</b> \"q\" 'a' <script>x</script>", None),
    ("Japanese", "\u6771\u4eac <i>&lt;</i> \u3067\u3059", "utf8"),
    ("Arabic", "\u0645\u0631\u062d\u0628\u0627 & \u0633\u0644\u0627\u0645", "utf8"),
]
MOMENTS = (0, 730, 2345)


def record_value(text, how):
    return BOM + text.encode("utf-8") if how == "utf8" else text.encode("cp1252")


def project(program, work, index):
    label, text, how = TEXTS[index]
    lines = [text, "second <line> & more"]
    path = project_with(program, work, "modern%d.tvp" % index, record_value(text, how),
                        [record_value(l, how) for l in lines])
    return text, lines, path


def parse(code):
    import html5lib
    return html5lib.parse(code, namespaceHTMLElements=False)


def text_of(el):
    return "".join(el.itertext())


def check_read_back(program, work):
    for i, (label, _, _) in enumerate(TEXTS):
        text, lines, proj = project(program, work, i)
        for effect in EFFECTS:
            what = "%s, %s" % (label, effect)
            modern = run(program, ["--modern", "--effect", effect, proj])
            applet = run(program, ["--effect", effect, proj])
            ok = modern.returncode == 0 and modern.stdout and max(modern.stdout) < 0x80
            if not check(ok, what + ": the snippet is pure ASCII", modern.stdout[:200] + modern.stderr):
                continue
            doc = parse(modern.stdout)
            spans = [s for s in doc.iter("span") if s.get("data-tarvo") is not None]
            if not check(len(spans) == 1 and spans[0].get("data-tarvo") == effect.lower(),
                         what + ": one element with data-tarvo", len(spans)):
                continue
            el = spans[0]
            params = dict((p.get("name").lower(), p.get("value")) for p in parse(applet.stdout).iter("param"))
            if effect in LISTS:
                seen = [text_of(s) for s in el.findall("span")]
                check(seen == lines, what + ": html5lib reads the list lines back as typed", seen)
                expected = [params["line%d" % (n + 1)] for n in range(len(lines))]
                check(seen == expected, what + ": the lines are the tag's line PARAMs", expected)
            else:
                check(text_of(el) == text, what + ": html5lib reads the text back as typed", text_of(el))
                check(params.get("text") == text, what + ": the tag's text PARAM is the same text")
            data = dict((k[5:], v) for k, v in el.attrib.items()
                        if k.startswith("data-") and k[5:] not in ("tarvo", "width", "height", "align", "vspace",
                                                                   "hspace"))
            own = dict((k, v) for k, v in params.items() if k != "text" and not k.startswith("line"))
            check(data == own, what + ": the data- attributes are the tag's other PARAM values",
                  set(data.items()) ^ set(own.items()))


# ---- a page editor's cleaner ----------------------------------------------------

PURIFY = """const { JSDOM } = require('jsdom');
const createDOMPurify = require('dompurify');
const purify = createDOMPurify(new JSDOM('').window);
let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', d => input += d);
process.stdin.on('end', () => process.stdout.write(purify.sanitize(input)));
"""


def sanitizer(work):
    """A function that cleans code as DOMPurify 3 does by default, or None (with the reason printed)."""
    node, npm = shutil.which("node"), shutil.which("npm")
    if not node or not npm:
        print("skipped: the cleaner checks (node or npm is not installed)")
        return None
    folder = os.path.join(work, "purify")
    os.makedirs(folder)
    with open(os.path.join(folder, "package.json"), "w") as f:
        f.write('{"name": "tarvo-purify-check", "private": true}\n')
    env = dict(os.environ, npm_config_cache=os.path.join(folder, "cache"), npm_config_update_notifier="false")
    r = subprocess.run([npm, "install", "--no-audit", "--no-fund", "--silent", "dompurify@3", "jsdom"],
                       cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    if r.returncode != 0:
        print("skipped: the cleaner checks (DOMPurify could not be installed: %s)"
              % r.stderr.decode("utf-8", "replace").strip().splitlines()[-1:])
        return None
    script = os.path.join(folder, "purify.js")
    with open(script, "w") as f:
        f.write(PURIFY)

    def clean(code):
        return subprocess.run([node, script], input=code, stdout=subprocess.PIPE, check=True, cwd=folder).stdout
    return clean


# ---- in Chromium ------------------------------------------------------------------

SAME = """(() => { const c = document.querySelectorAll('canvas');
    if (c.length < 2) return 'canvases: ' + c.length;
    const data = [...c].map(x => x.getContext('2d').getImageData(0, 0, x.width, x.height).data);
    const out = [];
    for (let k = 1; k < c.length; k++) {
      if (c[k].width !== c[0].width || c[k].height !== c[0].height) { out.push('size'); continue; }
      let n = 0; for (let i = 0; i < data[0].length; i++) if (data[0][i] !== data[k][i]) n++;
      out.push(n);
    }
    const first = data[0]; let inked = 0;
    for (let i = 0; i < first.length; i += 4)
      if (first[i] !== first[0] || first[i + 1] !== first[1] || first[i + 2] !== first[2]) inked++;
    return {differ: out, inked: inked}; })()"""


def check_in_browser(program, work, clean):
    import cdp
    site = os.path.join(work, "site")
    os.makedirs(site)
    subprocess.run([program, "--player-file", site], check=True)
    text, lines, proj = project(program, work, 0)
    urls = []
    for effect in EFFECTS:
        applet = run(program, ["--effect", effect, proj]).stdout
        modern = run(program, ["--modern", "--effect", effect, proj]).stdout
        parts = [applet, modern]
        if clean:
            parts.append(clean(run(program, ["--modern", "--player", "--effect", effect, proj]).stdout))
        body = b"\r\n".join(parts)
        path = os.path.join(site, effect + ".html")
        with open(path, "wb") as f:
            f.write(b"<!DOCTYPE html>\r\n<html><body>\r\n" + body + b"\r\n" + check_publish.SCRIPT_LINE.encode()
                    + b"\r\n</body></html>")
        urls.append((effect, "file://" + path))
    with cdp.Chromium() as b:
        for effect, url in urls:
            b.open(url)
            b.pump(0.1)
            for ms in MOMENTS:
                b.evaluate("TarvoPlayer.seek(%d)" % ms)
                r = b.evaluate(SAME)
                ok = isinstance(r, dict) and all(n == 0 for n in r["differ"]) and r["inked"] > 0
                check(ok, "%s at %d ms: the snippet%s draws the same pixels as the tag"
                      % (effect, ms, " and its cleaned copy" if clean else ""), r)
            errors = [t for kind, t in b.console if kind in ("error", "assert", "log-error")]
            check(not errors and not b.exceptions, effect + ": no console errors or exceptions", errors + b.exceptions)

        # Scripts off: the page shows the text (and no player ran).
        b.call("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            for effect in ("Zoom", "Marquee"):
                b.open("file://" + os.path.join(site, effect + ".html"))
                shown = b.evaluate("[document.querySelectorAll('canvas').length, document.body.innerText]")
                want = lines if effect in LISTS else [text]
                check(shown[0] == 0 and all(w in shown[1] for w in want),
                      effect + ": with scripts off the page shows the text", shown)
        finally:
            b.call("Emulation.setScriptExecutionDisabled", {"value": False})


def check_cleaner_output(program, work, clean):
    text, lines, proj = project(program, work, 1)
    for effect in ("Ripple", "Curtain"):
        modern = run(program, ["--modern", "--player", "--effect", effect, proj]).stdout
        applet = run(program, ["--player", "--effect", effect, proj]).stdout
        kept, lost = parse(clean(modern).decode("utf-8")), parse(clean(applet).decode("utf-8"))
        spans = [s for s in kept.iter("span") if s.get("data-tarvo") == effect.lower()]
        seen = None
        if len(spans) == 1:
            seen = [text_of(s) for s in spans[0].findall("span")] if effect in LISTS else text_of(spans[0])
        check(seen == (lines if effect in LISTS else text) and len(spans[0].attrib) >= 12,
              effect + ": the cleaner keeps the snippet, its settings and its text", seen)
        check(not list(lost.iter("applet")) and not list(lost.iter("param")),
              effect + ": (the cleaner drops the APPLET tag, which is why the snippet exists)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tarvo-code", required=True)
    ap.add_argument("--no-browser", action="store_true")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tarvo-modern-")
    try:
        check_read_back(args.tarvo_code, work)
        clean = sanitizer(work)
        if clean:
            check_cleaner_output(args.tarvo_code, work, clean)
        if args.no_browser:
            print("skipped: the checks in Chromium (chromium is not installed)")
        else:
            check_in_browser(args.tarvo_code, work, clean)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check_publish.outcome()


if __name__ == "__main__":
    sys.exit(main())
