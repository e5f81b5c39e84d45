#!/usr/bin/env python3
"""Reads pages back as a browser does: what html5lib finds in each PARAM, and
(unless --no-browser) what the player shows in Chromium, as the text of each
canvas it made. The pages are read as bytes, with no character set given.

Usage: read_back.py [--no-browser] PAGE.html...
Prints one JSON object: {page path: {"params": {name: value}, "canvases": [text]}}.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def params_of(path):
    import html5lib
    with open(path, "rb") as f:
        doc = html5lib.parse(f.read(), namespaceHTMLElements=False)
    return dict((p.get("name"), p.get("value")) for p in doc.iter("param"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--no-browser", action="store_true")
    ap.add_argument("pages", nargs="+")
    args = ap.parse_args()
    out = dict((p, {"params": params_of(p), "canvases": None}) for p in args.pages)
    if not args.no_browser:
        import cdp
        with cdp.Chromium() as b:
            for p in args.pages:
                b.open("file://" + os.path.abspath(p))
                b.pump(0.2)
                out[p]["canvases"] = b.evaluate("[...document.querySelectorAll('canvas')].map(c => c.textContent)")
    json.dump(out, sys.stdout, ensure_ascii=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
