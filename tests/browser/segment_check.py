#!/usr/bin/env python3
"""Splits a corpus into characters with Chromium's Intl.Segmenter and with the
player's engine in the same browser, and writes both.

The corpus tries every code point where the engine's grapheme table changes
class (and the one before it) in neighbourhoods where the classes differ: after
a letter, before a letter, after an emoji, within a Devanagari conjunct, after
Hangul jamo, between two of itself; then sentences of many scripts.
tests/engine/tst_engine_browser checks that the engine's split in the browser
and in the program are the segmenter's.

Usage: segment_check.py PLAYER.js OUT.json
Writes {"texts": [...], "segmenter": [[...]], "engine": [[...]]}.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SENTENCES = [
    "e\u0301", "\U0001F44D\U0001F3FD", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",
    "\U0001F1EB\U0001F1EE\U0001F1F8\U0001F1EA", "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645",
    "\u05E9\u05DC\u05D5\u05DD", "Caf\u00E9 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 2026",
    "\u6771\u4EAC\u30BF\u30EF\u30FC", "\U0001D49C", "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F",
    "\uD55C\uAD6D\uC5B4", "a\r\nb\n\rc", "\u0E01\u0E33", "\u0600\u0661", "\u0BA8\u0BBF", "1\uFE0F\u20E3",
]


def corpus(player):
    with open(player, encoding="utf-8") as f:
        source = f.read()
    table = "".join(re.findall(r"'([0-9a-zA-Z]*)'", source.split("var GRAPHEME_RUNS =", 1)[1].split(";", 1)[0]))
    points, at = set(), 0
    for delta, _ in re.findall(r"([0-9a-z]+)([A-Z])", table):
        at += int(delta, 36)
        points.update(p for p in (at - 1, at) if 0 <= p <= 0x10FFFF and not 0xD800 <= p <= 0xDFFF)
    texts = list(SENTENCES)
    for p in sorted(points):
        c = chr(p)
        texts += ["a" + c + "\u0301", c + "a", "\U0001F44D" + c + "\u200D\U0001F44D",
                  "\u0915" + c + "\u094D\u0915", "\u0915\u094D" + c, "\u1100" + c + "\u11A8", c + c]
    return texts


def main():
    player, out = sys.argv[1], sys.argv[2]
    texts = corpus(player)
    with open(player, encoding="utf-8") as f:
        script = f.read()
    with cdp.Chromium() as b:
        b.open("about:blank")
        b.evaluate(script)
        b.evaluate("window.corpus = %s" % json.dumps(texts))
        result = b.evaluate("""(() => {
            const S = new Intl.Segmenter('en', {granularity: 'grapheme'});
            return { segmenter: corpus.map(t => Array.from(S.segment(t), s => s.segment)),
                     engine: corpus.map(t => TarvoEngine.graphemes(t)) }; })()""")
    result["texts"] = texts
    with open(out, "w", encoding="utf-8") as f:
        json.dump(result, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
