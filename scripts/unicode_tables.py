#!/usr/bin/env python3
"""Writes the Unicode tables of the player's engine into resources/tarvo-player.js.

The engine splits text into the characters people see (extended grapheme
clusters) and orders mixed right-to-left and left-to-right text, in the browser
and in the program alike, so it carries two small tables of its own:

- the grapheme class of every code point, read from Chromium's own text
  segmentation (Intl.Segmenter) by trying each code point in a few telling
  neighbourhoods, so the engine's split is the browser's;
- the bidirectional class of every code point, from Python's Unicode database.

Each table is a run list: for every run of equal class, the distance from the
previous run's first code point in base 36, then the class as one capital
letter. The text between the two marker lines of tarvo-player.js is replaced.
Takes several minutes (the whole code space is tried in the browser).

Usage: scripts/unicode_tables.py [path/to/tarvo-player.js]
"""
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "browser"))
import cdp  # noqa: E402

BEGIN = "  // <unicode tables: written by scripts/unicode_tables.py>\n"
END = "  // </unicode tables>\n"

# Classes read from the browser; Hangul syllables (AC00-D7A3) are one class,
# split into LV and LVT by arithmetic in the engine.
PROBE = r"""
window.graphemeKinds = (lo, hi) => {
  const S = new Intl.Segmenter('en', {granularity: 'grapheme'});
  const n = s => { let k = 0; for (const _ of S.segment(s)) k++; return k; };
  const EP = /\p{Extended_Pictographic}/u, RI = /\p{Regional_Indicator}/u;
  const out = [];
  for (let cp = lo; cp < hi; cp++) {
    let k;
    if (cp >= 0xD800 && cp <= 0xDFFF) k = 'C';
    else if (cp >= 0xAC00 && cp <= 0xD7A3) k = 'H';
    else if (cp === 13) k = 'R';
    else if (cp === 10) k = 'N';
    else if (cp === 0x200D) k = 'Z';
    else {
      const c = String.fromCodePoint(cp);
      if (RI.test(c)) k = 'I';
      else if (EP.test(c)) k = 'G';
      else {
        const seq = n('a' + c + '\u0301');
        if (seq === 3) k = 'C';
        else if (seq === 1) {
          // Extend or SpacingMark: only Extend carries an emoji joiner sequence.
          if (n('\u{1F44D}' + c + '\u200D\u{1F44D}') !== 1) k = 'M';
          else if (n('\u0915' + c + '\u0915') === 1) k = 'K';          // conjunct linker
          else if (n('\u0915' + c + '\u094D\u0915') === 1) k = 'X';    // extends a conjunct
          else k = 'E';
        } else if (n(c + 'a') === 1) k = 'P';
        else {
          const joinL = n('\u1100' + c) === 1, cV = n(c + '\u1161') === 1, cT = n(c + '\u11A8') === 1;
          if (joinL && cV && !cT) k = 'L';
          else if (joinL && cV && cT) k = 'V';
          else if (!joinL && cT && n('\u11A8' + c) === 1) k = 'T';
          else if (n('\u0915\u094D' + c) === 1) k = 'O';             // conjunct consonant
          else k = 'A';
        }
      }
    }
    if (out.length && out[out.length - 1][1] === k) continue;
    out.push([cp, k]);
  }
  return out;
};
"""

BIDI = {"L": "L", "R": "R", "AL": "A", "EN": "E", "ES": "P", "ET": "T", "AN": "N", "CS": "C",
        "NSM": "M", "BN": "B", "B": "Q", "S": "S", "WS": "W", "ON": "O",
        # embeddings and overrides are not followed; isolates count as neutrals
        "LRE": "B", "LRO": "B", "RLE": "B", "RLO": "B", "PDF": "B",
        "LRI": "O", "RLI": "O", "FSI": "O", "PDI": "O"}


def runs_text(runs):
    out, last = [], 0
    for cp, k in runs:
        out.append("%s%s" % (base36(cp - last), k))
        last = cp
    return "".join(out)


def base36(n):
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"
    s = ""
    while True:
        s = digits[n % 36] + s
        n //= 36
        if not n:
            return s


def grapheme_runs():
    runs = []
    with cdp.Chromium(timeout=600) as b:
        b.open("about:blank")
        b.evaluate(PROBE)
        for lo in range(0, 0x110000, 0x8000):
            for cp, k in b.evaluate("graphemeKinds(%d, %d)" % (lo, lo + 0x8000)):
                if not runs or runs[-1][1] != k:
                    runs.append((cp, k))
    return runs


def bidi_runs():
    runs = []
    for cp in range(0x110000):
        k = BIDI[unicodedata.bidirectional(chr(cp)) or "L"]
        if not runs or runs[-1][1] != k:
            runs.append((cp, k))
    return runs


def chunks(text, width=100):
    return [text[i:i + width] for i in range(0, len(text), width)]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "resources", "tarvo-player.js")
    with open(path, encoding="utf-8") as f:
        source = f.read()
    if BEGIN not in source or END not in source:
        sys.exit("%s: no table markers" % path)
    lines = [BEGIN,
             "  // Unicode %s (bidirectional classes); grapheme classes from %s.\n"
             % (unicodedata.unidata_version, "the browser's segmentation")]
    for name, runs in (("GRAPHEME_RUNS", grapheme_runs()), ("BIDI_RUNS", bidi_runs())):
        parts = chunks(runs_text(runs))
        lines.append("  var %s =\n" % name)
        lines.extend("    '%s'%s\n" % (p, " +" if i < len(parts) - 1 else ";") for i, p in enumerate(parts))
    lines.append(END)
    head, rest = source.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + "".join(lines) + tail)


if __name__ == "__main__":
    main()
