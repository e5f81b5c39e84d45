/*
 * Tarvo player: plays the twelve Tarvo text effects in a current browser.
 *
 * Loaded into a page (anywhere: it waits for the document), it puts a canvas
 * in the place of every APPLET of the twelve effect classes, keeping its size,
 * alignment, vspace and hspace, and plays the effect from its PARAM values;
 * the same for every element with a data-tarvo attribute (the code without
 * APPLET), whose data- attributes are those values and whose content is the
 * text. A canvas never grows wider than its container: it shrinks, keeping its
 * shape, and is drawn at the screen's pixel ratio at the size it shows.
 *
 * Two parts. The engine (TarvoEngine), which the Tarvo program runs too, draws
 * an effect at any time t (ms) on a 2D context: the same t, the same picture
 * (its randomness is a hash of the step). The shell finds the applets, makes
 * the canvases and runs the clock.
 *
 * Timing: the "speed" value is the delay between two steps in milliseconds
 * (Serpent carries 51 minus that delay). Every "horizontal", "vertical",
 * "sizeChange" and "scatterDist" number is a distance in pixels per step (font
 * points per step for sizeChange); heights ("jumpstep", "jumpheight", Slither's
 * "vertical") are pixels. Motion is interpolated between steps, so it stays
 * smooth whatever the delay.
 *
 * A missing or unreadable value takes the effect's initial value; odd input
 * throws nothing. Reduced motion: the text stands still. A hidden page pauses.
 * A reader can pause each effect and resume it: a click on it, or Space or
 * Enter while it has the keyboard focus (inside a link, the click stays the
 * link's and the keys still pause).
 *
 * Self-contained: no libraries, no network.
 */

// ==== the engine: no page, no clock
//
//   var fx = TarvoEngine.create(effect, params, width, height);
//     effect: "ricochet" ... "morph"; params: [[name, value], ...] (or an object
//     of name: value), names in any case, the first of a name counting; width and
//     height in pixels. null for an unknown effect.
//   fx.draw(ctx, ms)   the picture at ms milliseconds (before 0 too: the moments
//                      that lead into the start), in (0, 0, width, height)
//                      of ctx's current transform; ctx's state is kept.
//   fx.still(ctx)      the resting picture (reduced motion).
//   fx.loop(ctx)       ms after which the picture comes round; 0: still.
//   fx.seam(ctx)       ms after which the picture is again the first one, though
//                      the loop may go on (Curtain: each fall of the curtain);
//                      the loop when nothing comes back sooner.
//   fx.shown(ctx, ms)  how many lines of a list have been shown whole by ms
//                      (Curtain, Marquee; the number of lines for the others).
//   fx.delay, fx.lines the milliseconds per step; the texts it shows.
//   TarvoEngine.effects, TarvoEngine.number(text): the effect names; the
//                      leading number of a text (NaN when none).
//
//   TarvoEngine.graphemes(text), TarvoEngine.bidiLevels(clusters): the text's
//                      characters as people see them; their embedding levels.
//
// Of the context it uses: save, restore, translate, rotate, scale, fillRect,
// clearRect (with the value "transparent" set, the background is left out and
// the canvas cleared instead: the page, or a video's alpha, shows through), beginPath, rect, clip, fillText, measureText(text).width, and the fields
// fillStyle (as "rgb(r,g,b)"),
// font (as "[italic ][bold ]<n>px <families>"), globalAlpha, textBaseline
// ("middle") and textAlign ("left").
(function (root) {
  'use strict';
  if (root.TarvoEngine) return;

  var EFFECTS = ['ricochet', 'hopscotch', 'zoom', 'slither', 'serpent', 'ripple',
                 'curtain', 'wanderer', 'marquee', 'scatter', 'undulate', 'morph'];
  var DEFAULT_DELAY = { wanderer: 250, serpent: 25 };
  // Each list names a face of fonts-liberation before the generic family, so a
  // browser and the program draw with the same face; then, for the characters
  // that face lacks, the same Noto faces in the same order in both (left to
  // their own fallback, the two would pick different faces).
  var FALLBACK = '"Noto Sans Arabic", "Noto Sans Hebrew", "Noto Sans Devanagari", ' +
                 '"Noto Color Emoji", "Noto Sans CJK JP", "Noto Sans Math"';
  var FAMILIES = {
    helvetica: 'Helvetica, Arial, "Liberation Sans", ' + FALLBACK + ', sans-serif',
    timesroman: '"Times New Roman", Times, "Liberation Serif", ' + FALLBACK + ', serif',
    courier: '"Courier New", Courier, "Liberation Mono", ' + FALLBACK + ', monospace',
    dialog: '"Microsoft Sans Serif", "MS Sans Serif", Arial, "Liberation Sans", ' + FALLBACK + ', sans-serif'
  };
  var MIN_DELAY = 8;      // ms; a delay of 0 runs as fast as this
  var MAX_DELAY = 60000;
  var TAU = Math.PI * 2;

  // ---- reading values

  // The leading number of a text, as the tool's own fields hold them
  // (" 24", "500", "12px"); NaN when there is none.
  function leadingNumber(text) {
    var m = /^\s*([-+]?(?:\d+(?:\.\d*)?|\.\d+)(?:e[-+]?\d+)?)/i.exec(text == null ? '' : String(text));
    return m ? parseFloat(m[1]) : NaN;
  }

  function clamp(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v; }

  function readColour(text, fallback) {
    var s = text == null ? '' : String(text).trim();
    var m = /^#?([0-9a-f]{6})$/i.exec(s);
    if (m && s.charAt(0) === '#') {
      var n = parseInt(m[1], 16);
      return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
    }
    var parts = s.split(',');
    if (parts.length !== 3) return fallback;
    var rgb = [];
    for (var i = 0; i < 3; i++) {
      var v = leadingNumber(parts[i]);
      if (!isFinite(v)) return fallback;
      rgb.push(clamp(Math.round(v), 0, 255));
    }
    return rgb;
  }

  function css(rgb) { return 'rgb(' + rgb[0] + ',' + rgb[1] + ',' + rgb[2] + ')'; }

  function mix(a, b, t) {
    return [Math.round(a[0] + (b[0] - a[0]) * t), Math.round(a[1] + (b[1] - a[1]) * t),
            Math.round(a[2] + (b[2] - a[2]) * t)];
  }

  // Name -> value, names in lower case, the first of a name counting. A name
  // already so (every name the program writes) is taken as it is: a list of
  // thousands of lines makes no copy of each.
  var PLAIN_NAME = /^[a-z0-9_]*$/;
  function paramMap(params) {
    var map = Object.create(null);       // any name, "constructor" or "__proto__" included
    var list = [], i;
    if (params && typeof params.length === 'number') list = params;
    else if (params) for (var k in params) list.push([k, params[k]]);
    for (i = 0; i < list.length; i++) {
      var pair = list[i] || [], name = String(pair[0] == null ? '' : pair[0]);
      if (!PLAIN_NAME.test(name)) name = name.trim().toLowerCase();
      if (name && !(name in map)) map[name] = pair[1] == null ? null : String(pair[1]);
    }
    return map;
  }

  // A small deterministic random source, so a page plays the same way each time.
  function hash(a, b) {
    var h = (a * 374761393 + b * 668265263) | 0;
    h = Math.imul(h ^ (h >>> 13), 1274126177);
    return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
  }

  // Position on a path that bounces between 0 and len.
  function bounce(x, len) {
    if (!(len > 0) || !isFinite(x)) return 0;
    var m = x % (2 * len);
    if (m < 0) m += 2 * len;
    return m <= len ? m : 2 * len - m;
  }

  function wrap(x, len) {
    if (!(len > 0) || !isFinite(x)) return 0;
    var m = x % len;
    return m < 0 ? m + len : m;
  }

  // Motions of periods pa, pb (0: still) made to come round together:
  // [loop, factor (within 5%) on b's speed].
  function period(len, v) { return v > 0 && len ? Math.abs(len) / v : 0; }
  function together(pa, pb) {
    if (!(pa > 0 && pb > 0)) return [pa || pb, 1];
    var r = pa / pb, best = [0, 0, 9];
    function fit(k, m) {
      var miss = Math.abs(m / k / r - 1);
      if (best[2] > 0.05 ? miss < best[2] : miss <= 0.05 && k < best[0]) best = [k, m, miss];
    }
    for (var n = 1; n <= 10; n++) { fit(n, Math.round(n * r) || 1); fit(Math.round(n / r) || 1, n); }
    return [best[0] * pa, best[1] / best[0] / r];
  }

  // ---- text: the characters people see, in the order they read them ---------
  //
  // A canvas draws a text as one shaped line; the letter-by-letter effects move
  // its characters one by one. A character is a grapheme cluster (a letter with
  // its marks, a surrogate pair, an emoji with its modifiers and joiners, a flag,
  // a Devanagari conjunct), never half of one. Where each stands and how it looks
  // comes from its line: right-to-left runs are ordered by the Unicode
  // bidirectional algorithm (for a line drawn left to right, as a canvas draws by
  // default), and a character whose form depends on its neighbours (Arabic,
  // Hebrew, the Indic scripts...) is cut out of its shaped run, not drawn alone.

  // <unicode tables: written by scripts/unicode_tables.py>
  // Unicode 14.0.0 (bidirectional classes); grapheme classes from the browser's segmentation.
  var GRAPHEME_RUNS =
    '0CaN1C2R1CiA2nCxA9G1A3C1G1AghX34A7nX7A7bX19A1X1A1X2A1X2A1X1A1kP6AaXbA1C1A1aXlAgX1A2tX7P1A1X6A2X2A1X4' +
    'AxP1A1X1AuXrA2jXbA1mX9A9X1AoX4A1X9A1X3A1X5A17X3A1gP2A5X9A16XoP1XwM1AhO11X1M1X1A1M3X8M4K1M2A1X7O8A2X2' +
    'AkO8A1X1M2AhOkA1O7A1O1A3O4A2X1A1X1M2X4A2M2A2M2K1A9X1A4O2A1O1A2X2AcO2AcX1A2X2M1A1kX1A1M3X2A4X2A2X3A3X' +
    '1AuX2A3X1AbX2M1AhOkA1O7A1O2A1O5A2X1A1M3X5A1X2M1A1M2K1AkX2AlO1X6A1X1M2AhOkA1O7A1O2A1O5A2X1A1X2M1X4A2M' +
    '2A2M2K1A7X3A4O2A1O1A2X2AdO1AgX1A1nX1M1X1M2A3M3A1M3X1A9X1A14X1M3X1AgOkA1OgA2X1A1X3M4A1X3A1X3K1A7X2A1O' +
    '3A7X2AtX1M2A1kX1A1M1X2M1X1M2A1X3A1X4A7X2AbX2AfM1AcX2M2AhO12X2A1X1M2X4A1M3A1M3K1P1A8X1AaX2AtX1M2A1yX1' +
    'A4X1M2X3A1X1A1M7X1AiM2A1pX1A1M1X7AcX8A2qX1A1M1X9AbX7A21X2ArX1A1X1A1X1A4M2A1dXeM1X5A1X2A5XbA1X10A9X1A' +
    '1lO17A2X4M1X6A1K1X1M2X2O1AgO6M2X2O4X3O1A3O2A7O3X4OdX1A1M1X2A6X1O1AeX1A2qL2oV20T2gA9pX3AqaX4AsX3AtX2A' +
    'uX2AcO1gX2M1X7M8X1M2X9K1X1A9X1A19X3C1X1A39X2AyX1A3aX3M4X2M3A4M2X1M6X3A63X2M2X1A4O1hM1X1M1X7A1K1A1X1A' +
    '2X8M6XaA2X1A1cX1aA2XcAkX4M1A6O2A6OxXaM4X2K1O8AuX9AcX2M1OuM1X4M2X3K1X2O2AbO3A14X1M1X2M3X1M1X5A1cM8X8M' +
    '2X2A48X3A1XdM1X7A4X1A6X1A2M1X2A5iX1sAejC1E1Z1C2AoC7AdG1AcG1AmCgA2oXxA1dG1AmG1A2iG6AfG2Aa7G2AcG1A4mG1' +
    'ApGbA4G3A5jG1A6fG2AaG1A9G1A1mG4A1G5A9G1A2G1A2G2A2G1A4G1A2G1A1G2A2G1A3G1A3G2A8G3A5G1A1G1A5GcAbG2A2G1A' +
    '1G2A1G1AiG1A2G2AiG6A1G1A1G2A3G2A5G1A2G2A4G2AbG2A5G2A2G1A5G2A1G1A1G2AkG2A5G6A1G4A2G1A4G1A2G1A2G6A1G1A' +
    '2G1A1G1A1G1A6G1A3G1A6G1AaG2AfG1A2G1A4G1A1G1A4G3A1G1AbG2A1cG3A9G1AeG1AeG1AacG2AcvG3AjG2A1fG1A4G1AbdX3' +
    'A3xX1A2oXwAfeX6G1AcG1A2jX2Ae4G1A1G1AmvpX4A1XaAwX2A28X2A7kX1A3X1A4X1AnM2X2M1A4X1A2bM2A1eMgX2AqXiAdX1A' +
    '12X8ApXbM1X1AcLtA3X3M1A5O3A3O10X1M2X4M2X2M2K1AvO5X1A1O9AaO5A16X6M2X2M2X2AcX1A8X1M1AiOgA1O3A6O1A1X1A1' +
    'O2A1cX1A1X3A2X2A5X2A1X1AuObM1X2M2A5M1K1A5lOrA8M2X1M2X1M2A1M1X1AiH8mcAcVnA4T1dA4C1kwA5cuX1AkhXgAgXgA5' +
    'rC1A4eX2A28CcAe9X1A6aX1A45X5A1adO1X3A1X2A5X4O4A1O3A1OtA2X3A4K1A4lX2AfxX4A1tX5A8tX2A25X6A1yXbA1dX4A3e' +
    'M1X1M1A1hXfA15X1A2X2AaX3M1A19M3X4M2X2A2P1A4X1AaP1A1eX3O10X5M1X6K1X1AfO1M2O1A17X1AcX2M1A1cM3X9M1X1A1P' +
    '2A5X4A1M1X1A2kM3X3M2X4A6X1A2X1A4dX1M3X8AlX2M2A1jX2A1X1M1X1M4A2M2A2M2X1A9X1AaM2A2X7A3X5AbOaA1O1A2O1A1' +
    'O12A2X1M2X6A1X1A2X1A1X3M1A1M2X2K1P1X1AeX2A2aM3X8M2X3M1X1AnX1A29X1M2X6M1X1M2X1M1X2M1X2A6jX1M2X4A2M4X2' +
    'M1X2ArX2A2aM3X8M2X1M1X2A2yX1M1X1M2X8A2tX1M1X1A2X4M1X5A74M3X9M1X2A5hO7A2O1A2O8A1O2A1OoX1M5A1M2A2X3K1P' +
    '1M1P1M1X1A3xM3X4A2X2M4X1A3M1ArO1XaO14X6M1A1X4A8K1A8O1X6M2X3O14P6XdM1X1K1A5iX1M1X3M1X1M1A5jM1X7A1X6M1' +
    'X1A2aXmA1M1X7M1X2M1X2A3eX6A3X1A1X2A1X7P1X1A1uM5A1X2A1M2X1M1X1A9nX2M2A9X2P1M1OdA1OyM2X5A3M2X2K1AnX1A4' +
    '45CgX1A6XfA8ugXcM3X3A1xcX5A1nX7AfgV1A3V4AdgX1A1M1jA7X4A29X1AbX2Af57X2A1C4A3mkX1aA2XnAf2X5A3X6C8X8A2X' +
    '7AuX4A44X3A1izX1jA4X1eA8X1AeX1AmX5A1XfA11sX7A1XhA2X7A1X2A1X5A2sX1A4gX7AafX1A1pX4Ae4X4A72X2A6rX1A2X1A' +
    '7X2A5X1Ad6X7A31X7A1btG1A13G4A2sGcAfG2AfG1AeG2A11GaA34G2AcG2AeG1A2GaAjG1kIqA1GfAaG1AkG1A2G9A1G4A9GnA6' +
    'G58A2G34A2G2A1G3A2G2bA2G3A1G4X5G72A1G1rAbG6A1GoA7G2A2G8AcG1A2G4A2G1A4G2AdG2A2G1A8G2A9G1A5G3AcG3A8G3A' +
    '2G1A1G1A4G1A6G1A3G1A6G2eA1cG1yA5G8A2GhA3G1A1G6A2GdA62G12AcG4A1kG8AaG6A14G8AuG2AcG4A2GeA9G13AcG1bA1Ga' +
    'A1G55A2gG8AeG42A74GseAguteCwX2oC3kX6oC2s0A';
  var BIDI_RUNS =
    '0B9S1Q1S1W1Q1BeQ3S1W1O2T3O5P1C1P1C2EaC1O6LqO6LqO4B6Q1BqC1O1T4O4L1O2B1O2T2E2O1L1O3E1L1O5LnO1LvO1LchO2' +
    'L7OeL2OeL5O9L1OhM34L4O2L8O1L5O2L1O1L32O1L3wM7L74O1L2O2T1L1M19R1M1R1M2R1M2R1M1L8RrL4R6LbN6O2A1T2A1C1A' +
    '1O2MbA1cMlNaT1N2A3M1A2tM7N1O1M6A2M2O1M4A2EaAkL1A2M1AuMrL2A2hMbA1LeR17M9R2O4R1L2M1RoM4R1M9R1M3R1M5L2R' +
    'fL1RpM3L2R1L1AbL5AvL1N2L6M8A16MoN1MwL1jM1L1M1L4M8L4M1L3M7LaM2LtM1L1mM1L4M4L8M1LkM2LeT2L7T1L2M1L2M2L1' +
    'lM1L4M2L4M2L2M3L3M1LuM2L3M1LbM2L1lM1L4M5L1M2L4M1LkM2LdT1L8M6L1M1L1mM1L2M1L1M4L8M1L7M2LbM2LuM1L1pM1Lc' +
    'M1L11O6T1O1L5M1L3M1L1jM1L1M3L5M3L1M4L7M2LbM2LkO7L2M1L1mM1LfM2LkM2LsM2L1lM2L4M4L8M1LkM2LtM1L20M1L7M3L' +
    '1M1L2iM1L2M7L4T1L7M8L2qM1L2M9LbM6L22M2LrM1L1M1L1M1O4L1fMeL1M5L1M2L5MbL1M10L9M1L2uM4L1M6L1M2L2M2LpM2L' +
    '4M3LgM4LdM1L2M2L6M1LfM1LjjM3L1cOaL2uO1LhrW1LqO2L39M3LtM2LuM2LuM2L1sM2L1M7L8M1L2MbL7T1L1M1LiOaL6ObM3B' +
    '1M1L39M2LyM1L3aM3L4M2L9M1L6M3L4O1L3O2L48OyLnM2L2M1L1mM1L1M7L1M1L1M1L2M8L6MaL2M1L1cMvL1dM4L1cM1L1M5L1' +
    'M1L5M1L14M9LcM2LwM4L2M2L1M3L1kM1L1M2L3M1L1M3L1mM8L2M2L48M3L1MdL1M7L4M1L6M1L3M2L5iM1sLcdO1L1O3LbO3LdO' +
    '3LdO3LdO2L1WbB3L1R1OoW1Q1B5C1T5OfC1OqW1B5L1O4B6E1L3E6P2O3L1EaP2O3LhTxLfMxLfO2L1O4L1O2LaO1L1O3L5O6L1O' +
    '1L1O1L1O1L4T1LbO2L4O5L5O4L2OgL15O3L4O3mP1T1O82L1xOqL1O41LpObLlO14EkL26OciL1O9fL74OhgL2OwL1O2xL6dO6L4' +
    'M3L7O7L3jM1L2oMwO2mLyOqL1O2hLcO5yLqOcL4W1O4L3OpL9M4L2O1L5O2L5O3L2hM2O2L3O1L2iO1L5gO10L1lO2L1dOgLsO3L' +
    '1eOfLcO4L4nO4L2rO2LvO1L534O1sLh3kO1jL92O3L2nM4O1MaO2LuM2L28M2LeOyL2uO1L3dM1L3M1L4M1LpM2L1O4M1LbT2L1m' +
    'O4L24M2LqMiLdM1L12M8LpMbL1aM3L1cM1L2M4L2M2L13M1L1vM6L2M2L2M2LcM1L8M1L1bM1L1fM1L1M3L2M2L5M2L1M1L16M2L' +
    '8M1L37O2L3dM1L2M1L4M1Lfn3R1M1RaP1RdL1R5L1R1L1R2L1R2L1RaA37LgAa3OiA1sL2A1iL7O1LwAdO3MgOaL6MgOwC1O1C1L' +
    '1O1C1O9T1O2P2O3L1O1T2O1L4A5L1A3rL2B1L1O2T3O5P1C1P1C2EaC1O6LqO6LqObL3eT2O3T2L1O7LaO5L77O1L1qO25L3OdL3' +
    'O1L2kM1L6aM1ErL3eM5Lw5R6L2R1L1R18L1R2L3R1L2RnL1R20L8R9L1cRjL1R2L5RxL3O1RqL5R1L1sR1kL4RkL2R1bM3L1M2L5' +
    'M4R4L1R3L1RtL2M3L4M1R9L7R9L7R1sLwR11M2L4RcL9R1iL3O7RmL2RrL5RqL7R4LcR7L28R21L1jR1fLdR1fL7R6A10M4L8NaL' +
    '86NvL1R16L1M2R1L2R2L26R14L8AmMbA9LmRiM4R4L12RsLkRnLaM1L1iMfLbOkLaM1L2M2LaM3L1dM4L2M2L7M1L1pM3L10M5L1' +
    'M8L1qM1LcM2L1gM9LaM4L2M1L2nM3L2M1L1M2L6M1L4gM1L3M8LlM2L1lM2L3M1L11M7L3M5L5fM8L2M3L1M1LnM1L2cM6L1M1L4' +
    'M2L1M2L6mM4L6M2L1M2LrM2L2dM8L2M1L1M2LvOdL1qM1L1M1L2M6L1M1L2tM3L2M4L1M5L77M9L1M2L74M2L1M1L4M1L40M4L2M' +
    '2L4M1LwM6L2M2L14M6L2M4L8M1L9M6L2M3L1aMdL1M2LbaM7L1M6L2cMmL2M7L1M2L1M2L3eM6L3M1L1M2L1M7L1M1L20M2L3M1L' +
    '1M1L9nM2L68O8T4OhLetaM5L1nM7Lt4M1L1rM4L27O1L1M1Lf5kM2L1B4L3mkM1aL2MnLf4M3L9B8M8L2M7LuM4L1nO2LlO1uM3O' +
    '1L56O2fLp0O1L1lO1L1lO1L1lO1L1lO1LaE1eLe8M1jL4M1eL8M1LeM1LmM5L1MfL11sM7L1MhL2M7L1M2L1M5L79M7LafM1L1pM' +
    '4LfT1LzkR5hL2R9M7L15R1wM7R1L4RaL4R2LltA1wL24A1pL5eA4L1ArL1A2L1A1L2A1L1AaL1A4L1A1L1A1L6A1L4A1L1A1L1A1' +
    'L1A3L1A2L1A1L2A1L1A1L1A1L1A1L1A1L1A2L1A1L2A4L1A7L1A4L1A4L1A1L1AaL1AhL5A3L1A5L1AhL1gO2L7iO18L4O2sLcOf' +
    'L2OfL1OfL1O11LaEbO5LvO1L1mO6L1pO1L4yO6L4aOrcL5OgL3OdL3O38LcO2hL7OcL4O1LfOcL4O1kL8OaL6O14L8OuL2O2L26O' +
    '9gLcOeL2O5L3O5L3O7L9OtL3ObL5O6LaOaL6O8L8O7L9O43L1O1jL11EaLgvlzB1LuB2oL3kM6oL';
  // </unicode tables>

  // A run list as the tables hold it: first code points and classes.
  function readRuns(text) {
    var starts = [], kinds = [], at = 0, re = /([0-9a-z]+)([A-Z])/g, m;
    while ((m = re.exec(text))) {
      at += parseInt(m[1], 36);
      starts.push(at);
      kinds.push(m[2]);
    }
    return { starts: starts, kinds: kinds };
  }

  function runKind(runs, cp) {
    var lo = 0, hi = runs.starts.length - 1;
    while (lo < hi) {
      var mid = (lo + hi + 1) >> 1;
      if (runs.starts[mid] <= cp) lo = mid; else hi = mid - 1;
    }
    return runs.kinds[lo];
  }

  var graphemeRuns = null, bidiRuns = null;

  // Grapheme class: A other, R CR, N LF, C control, E extend, K conjunct linker,
  // X extends a conjunct, Z joiner, I regional indicator, P prepend, M spacing
  // mark, L V T Hangul jamo, U W Hangul syllables LV LVT, G pictographic,
  // O conjunct consonant.
  function graphemeKind(cp) {
    if (cp < 0x7f) return cp === 13 ? 'R' : cp === 10 ? 'N' : cp < 32 ? 'C' : 'A';
    if (!graphemeRuns) graphemeRuns = readRuns(GRAPHEME_RUNS);
    var k = runKind(graphemeRuns, cp);
    return k === 'H' ? ((cp - 0xac00) % 28 ? 'W' : 'U') : k;
  }

  // The text split into grapheme clusters (extended, with conjuncts), as a
  // browser's Intl.Segmenter splits it.
  function graphemes(text) {
    text = String(text == null ? '' : text);
    var out = [], start = 0, prev = '', pict = 0, ri = 0, conj = 0;
    for (var i = 0; i < text.length;) {
      var cp = text.codePointAt(i), k = graphemeKind(cp), join;
      if (!prev) join = true;
      else if (prev === 'R' && k === 'N') join = true;
      else if (prev === 'R' || prev === 'N' || prev === 'C' || k === 'R' || k === 'N' || k === 'C') join = false;
      else if (prev === 'L' && (k === 'L' || k === 'V' || k === 'U' || k === 'W')) join = true;
      else if ((prev === 'U' || prev === 'V') && (k === 'V' || k === 'T')) join = true;
      else if ((prev === 'W' || prev === 'T') && k === 'T') join = true;
      else if (k === 'E' || k === 'K' || k === 'X' || k === 'Z' || k === 'M' || prev === 'P') join = true;
      else if (conj === 2 && k === 'O') join = true;
      else if (pict === 2 && k === 'G') join = true;
      else join = prev === 'I' && k === 'I' && ri % 2 === 1;
      if (!join) {
        out.push(text.slice(start, i));
        start = i;
      }
      // pictographic Extend* (1), then a joiner (2)
      pict = k === 'G' || (pict === 1 && (k === 'E' || k === 'K' || k === 'X')) ? 1 : pict === 1 && k === 'Z' ? 2 : 0;
      // consonant [extend|linker]* (1), with a linker among them (2)
      conj = k === 'O' ? 1 : conj && k === 'K' ? 2 : conj && (k === 'X' || k === 'Z') ? conj : 0;
      ri = k === 'I' ? ri + 1 : 0;
      prev = k;
      i += cp > 0xffff ? 2 : 1;
    }
    if (start < text.length) out.push(text.slice(start));
    return out;
  }

  // Bidirectional class: L R A(L) E(N) P(ES) T(ET) N(AN) C(S) M(NSM) B(N)
  // Q(B) S W(S) O(N).
  function bidiKind(cp) {
    if (!bidiRuns) bidiRuns = readRuns(BIDI_RUNS);
    return runKind(bidiRuns, cp);
  }

  // The embedding level (0, 1 or 2) of each cluster of a line drawn left to
  // right: the weak, neutral and implicit rules of the bidirectional algorithm
  // on the clusters' first code points (embeddings and overrides are not
  // followed; isolates count as neutrals).
  function bidiLevels(clusters) {
    var n = clusters.length, t = new Array(n), i, j, last;
    for (i = 0; i < n; i++) t[i] = bidiKind(clusters[i].codePointAt(0));
    for (i = 0; i < n; i++) if (t[i] === 'M') t[i] = i ? t[i - 1] : 'L';                  // W1
    for (i = 0, last = 'L'; i < n; i++) {                                                 // W2, W3
      if (t[i] === 'L' || t[i] === 'R' || t[i] === 'A') last = t[i];
      else if (t[i] === 'E' && last === 'A') t[i] = 'N';
    }
    for (i = 0; i < n; i++) if (t[i] === 'A') t[i] = 'R';
    for (i = 1; i + 1 < n; i++) {                                                         // W4
      if ((t[i] === 'P' || t[i] === 'C') && t[i - 1] === 'E' && t[i + 1] === 'E') t[i] = 'E';
      else if (t[i] === 'C' && t[i - 1] === 'N' && t[i + 1] === 'N') t[i] = 'N';
    }
    for (i = 0; i < n; i = j) {                                                           // W5
      for (j = i; j < n && t[j] === 'T'; j++);
      if (j > i && ((i > 0 && t[i - 1] === 'E') || (j < n && t[j] === 'E'))) for (var e = i; e < j; e++) t[e] = 'E';
      if (j === i) j = i + 1;
    }
    for (i = 0; i < n; i++) if (t[i] === 'P' || t[i] === 'T' || t[i] === 'C') t[i] = 'O'; // W6
    for (i = 0, last = 'L'; i < n; i++) {                                                 // W7
      if (t[i] === 'L' || t[i] === 'R') last = t[i];
      else if (t[i] === 'E' && last === 'L') t[i] = 'L';
    }
    var strong = function (k) { return k === 'L' ? 'L' : k === 'R' || k === 'E' || k === 'N' ? 'R' : ''; };
    for (i = 0; i < n; i = j) {                                                           // N1, N2
      if (strong(t[i])) { j = i + 1; continue; }
      for (j = i; j < n && !strong(t[j]); j++);
      var before = i ? strong(t[i - 1]) : 'L', after = j < n ? strong(t[j]) : 'L';
      for (var k = i; k < j; k++) t[k] = before === after ? before : 'L';
    }
    var levels = new Array(n);
    for (i = 0; i < n; i++) levels[i] = t[i] === 'L' ? 0 : t[i] === 'R' ? 1 : 2;         // I1
    for (i = n - 1; i >= 0 && /^\s+$/.test(clusters[i]); i--) levels[i] = 0;            // L1
    return levels;
  }

  // Cluster indices from left to right (rule L2).
  function visualOrder(levels) {
    var order = [], i, top = 0;
    for (i = 0; i < levels.length; i++) { order.push(i); top = Math.max(top, levels[i]); }
    for (var lv = top; lv >= 1; lv--) {
      for (i = 0; i < order.length;) {
        if (levels[order[i]] < lv) { i++; continue; }
        var j = i;
        while (j < order.length && levels[order[j]] >= lv) j++;
        var run = order.slice(i, j).reverse();
        for (var k = 0; k < run.length; k++) order[i + k] = run[k];
        i = j;
      }
    }
    return order;
  }

  // Scripts whose letters take their form from their neighbours: right-to-left
  // scripts, the Indic and South-East Asian scripts.
  var SHAPED = /[\u0590-\u109f\u1700-\u1bff\u1c00-\u1c4f\ua800-\uabff\ufb1d-\ufdff\ufe70-\ufeff]|\ud802|\ud803|[\ud804-\ud807]|\ud83a|\ud83b/;
  var PIECE_MOST = 48;        // clusters cut from one shaped run at most
  // A letter of the joining scripts (Arabic, Syriac, N'Ko, Mandaic, and the
  // Arabic presentation forms) at the start of a character: the letter before
  // it takes its joined form.
  var JOINING = /^[\u0620-\u064a\u066e-\u06d3\u06d5\u06ee\u06ef\u06fa-\u06ff\u0710-\u074f\u0750-\u077f\u07ca-\u07ea\u0840-\u0858\u0860-\u086a\u08a0-\u08c9\ufb50-\ufdff\ufe70-\ufeff]/;

  // A text as a canvas draws it: a line break (LF, CR or CR LF: a page's parser
  // makes them all LF), a tab, a line or paragraph separator as one space each;
  // other control characters (NUL among them) as nothing.
  var UNDRAWN = /[\t\n\v\f\r\u2028\u2029\u0000-\u0008\u000e-\u001f\u007f-\u009f]/;
  function drawable(text) {
    var s = String(text == null ? '' : text);
    if (!UNDRAWN.test(s)) return s;           // most texts: no copy
    return s.replace(/\r\n|[\t\n\v\f\r\u2028\u2029]/g, ' ')
      .replace(/[\u0000-\u0008\u000e-\u001f\u007f-\u009f]/g, '');
  }

  // ---- one effect -------------------------------------------------------------

  var SETUP = {}, DRAW = {}, SHOWN = {};    // each effect's own part, below
  var LINE_KEY = /^line\d+$/;

  function Effect(effect, params, width, height) {
    var p = paramMap(params);
    this.params = p;
    this.effect = effect;
    this.width = clamp(+width || 0, 0, 9000);
    this.height = clamp(+height || 0, 0, 9000);
    var isList = effect === 'curtain' || effect === 'marquee';

    // The lines by their numbers: usually given in order, sorted only when not.
    var lines = [], numbers = [], ordered = true;
    for (var key in p) {
      if (LINE_KEY.test(key) && p[key] != null) {
        var n = +key.slice(4);
        if (numbers.length && n < numbers[numbers.length - 1]) ordered = false;
        numbers.push(n);
        lines.push(drawable(p[key]));
      }
    }
    if (!ordered) {
      var order = numbers.map(function (n, i) { return i; });
      order.sort(function (a, b) { return numbers[a] - numbers[b] || a - b; });
      lines = order.map(function (i) { return lines[i]; });
    }
    var text = p.text == null ? null : drawable(p.text);
    if (isList) this.lines = lines.length ? lines : [text || ''];
    else this.lines = [text != null ? text : lines.join(' ')];
    this.text = this.lines.join(' ');
    this.isList = isList;

    var family = FAMILIES[String(p.font || '').trim().toLowerCase()] || FAMILIES.dialog;
    var style = String(p.style || '').toLowerCase();
    var size = leadingNumber(p.fontsize);        // the size box takes 6 to 200
    this.size = isFinite(size) && size >= 1 ? clamp(size, 6, 200) : isList ? 10 : 20;
    this.fontTail = 'px ' + family;
    this.fontHead = (style.indexOf('italic') >= 0 ? 'italic ' : '') +
                    (style.indexOf('bold') >= 0 ? 'bold ' : '');
    this.fg = readColour(p.color, [0, 0, 0]);
    this.bg = readColour(p.background, [255, 255, 255]);
    this.transparent = /^\s*(?:1|true|yes|on)\s*$/i.test(p.transparent == null ? '' : String(p.transparent));

    var delay;
    if (effect === 'serpent') delay = 51 - leadingNumber(p.speed);
    else delay = leadingNumber(p.speed);
    if (!isFinite(delay) || delay < 0) delay = DEFAULT_DELAY[effect] || 500;
    this.delay = clamp(delay, MIN_DELAY, MAX_DELAY);

    this.setup = SETUP[effect];
    this.linesShown = SHOWN[effect];
    this.paint = DRAW[effect];
    this.ctx = null;
    this.measured = null;          // the context the text was measured on
  }

  Effect.prototype.num = function (name, fallback, lo, hi) {
    var v = leadingNumber(this.params[name.toLowerCase()]);
    if (!isFinite(v)) return fallback;
    return clamp(v, lo == null ? 0 : lo, hi == null ? 9000 : hi);
  };

  Effect.prototype.font = function (px) { return this.fontHead + px + this.fontTail; };

  // Measures the text once per context: each letter's place in the text; then
  // the effect's own set-up from its values. A list effect draws whole lines,
  // and only those in view: its letters are never placed, and a line is
  // measured when first needed (lineWidth), so a list of thousands of lines
  // costs what its text costs.
  Effect.prototype.layout = function (c) {
    var i;
    c.font = this.font(this.size);
    this.lineHeight = this.size * 1.25;
    this.lineWidths = new Array(this.lines.length);
    this.ctx = c;
    this.chars = this.isList ? [] : graphemes(this.text);
    this.placeLetters(c);
    this.letters = [];
    for (i = 0; i < this.chars.length; i++) if (/\S/.test(this.chars[i])) this.letters.push(i);
    this.state = {};
    if (this.setup) this.setup(this, this.state);
    this.measured = c;
  };

  // The width of line i in the effect's font, measured once.
  Effect.prototype.lineWidth = function (i) {
    var w = this.lineWidths[i];
    if (w === undefined) {
      var c = this.ctx, font = c.font;
      c.font = this.font(this.size);
      w = this.lineWidths[i] = c.measureText(this.lines[i]).width;
      c.font = font;
    }
    return w;
  };

  // The rows of a column of n lines, centred, that cross the canvas: from
  // rows.first to rows.end (exclusive), the first row's middle at rows.top + k * lineHeight.
  Effect.prototype.rows = function (n) {
    var lh = this.lineHeight, top = (this.height - n * lh) / 2 + lh / 2;
    var first = Math.max(0, Math.floor(-top / lh)), end = Math.min(n, Math.ceil((this.height - top) / lh) + 1);
    return { first: first, end: Math.max(first, end), top: top };
  };

  // Every frame starts from the same state: background (or, transparent,
  // nothing), text colour, font.
  Effect.prototype.begin = function (c) {
    c.save();
    if (this.measured !== c) this.layout(c);
    this.ctx = c;
    c.beginPath();
    c.rect(0, 0, this.width, this.height);
    c.clip();
    c.globalAlpha = 1;
    if (this.transparent) {
      c.clearRect(0, 0, this.width, this.height);
    } else {
      c.fillStyle = css(this.bg);
      c.fillRect(0, 0, this.width, this.height);
    }
    c.fillStyle = css(this.fg);
    c.font = this.font(this.size);
    c.textBaseline = 'middle';
    c.textAlign = 'left';
  };

  // Left edge that centres a width in the canvas.
  Effect.prototype.centreX = function (w) { return (this.width - w) / 2; };

  // Where each character stands in the line (offsets[i], widths[i]: its left
  // edge and width, in the order of the text). Characters of the shaped scripts
  // are measured within their run (pieces[i]: the run's text as drawn, cuts[i]:
  // the character's left edge in it), all others alone.
  Effect.prototype.placeLetters = function (c) {
    var chars = this.chars, n = chars.length, levels = bidiLevels(chars), order = visualOrder(levels);
    var x = 0, cache = {}, k = 0, j, tatweel = -1;
    this.offsets = new Array(n);
    this.widths = new Array(n);
    this.pieces = new Array(n);
    this.cuts = new Array(n);
    while (k < n) {
      var first = order[k], level = levels[first];
      if (!SHAPED.test(chars[first])) {
        var ch = chars[first];
        if (!(ch in cache)) cache[ch] = c.measureText(ch).width;
        this.offsets[first] = x;
        this.widths[first] = cache[ch];
        this.pieces[first] = null;
        x += cache[ch];
        k++;
        continue;
      }
      // A run: the next characters left to right at the same level, of shaped
      // scripts, in the order of the text; drawn with its direction forced, so
      // it looks as it does within the line whatever stands around it.
      var end = k + 1;
      while (end < n && end - k < PIECE_MOST && levels[order[end]] === level && SHAPED.test(chars[order[end]])) end++;
      var members = order.slice(k, end);
      if (level % 2) members.reverse();
      // Where a character ends: the width of the run up to it, its last letter
      // in the form it takes there. Before a letter that joins it, a tatweel
      // (a joining stroke of the same face, whose own width is taken off)
      // stands for that letter: so each cut falls between two letters as the
      // whole run draws them, and a letter's place holds all of it, its dots
      // and marks included. (A joiner, U+200D, would not do: the font engines
      // give it to the first face of the list, cutting the run there.)
      var open = level % 2 ? '\u202e' : '\u202d', text = '', ends = [0];
      for (j = 0; j < members.length; j++) {
        text += chars[members[j]];
        var joined = j + 1 < members.length && JOINING.test(chars[members[j + 1]]);
        if (joined && tatweel < 0) tatweel = c.measureText('\u0640').width;
        ends.push(Math.max(ends[j], c.measureText(open + text + (joined ? '\u0640' : '') + '\u202c').width -
                                    (joined ? tatweel : 0)));
      }
      var w = ends[members.length], piece = { text: open + text + '\u202c', left: -1, right: -1 };
      for (j = 0; j < members.length; j++) {
        var a = level % 2 ? w - ends[j + 1] : ends[j], b = level % 2 ? w - ends[j] : ends[j + 1];
        this.offsets[members[j]] = x + a;
        this.widths[members[j]] = b - a;
        this.pieces[members[j]] = piece;
        this.cuts[members[j]] = a;
      }
      piece.left = order[k];
      piece.right = order[end - 1];
      x += w;
      k = end;
    }
    this.textWidth = x;
  };

  // Draws character i with its left edge at x, turned by angle about its
  // middle and scaled. A character of a shaped run is its run drawn whole,
  // clipped to the character's place (the ends of a run keep their overhang).
  Effect.prototype.letter = function (i, x, y, angle, scale) {
    var c = this.ctx, piece = this.pieces[i];
    if (!piece && !angle && (scale == null || scale === 1)) { c.fillText(this.chars[i], x, y); return; }
    var w = this.widths[i] / 2;
    c.save();
    c.translate(x + w, y);
    if (angle) c.rotate(angle);
    if (scale != null && scale !== 1) c.scale(scale, scale);
    if (!piece) {
      c.fillText(this.chars[i], -w, 0);
    } else {
      var h = this.size * 2, left = piece.left === i ? -w - this.size : -w, right = piece.right === i ? w + this.size : w;
      c.beginPath();
      c.rect(left, -h, right - left, 2 * h);
      c.clip();
      c.fillText(piece.text, -w - this.cuts[i], 0);
    }
    c.restore();
  };

  // The effect's resting picture: the text (or the lines) centred.
  Effect.prototype.still = function (c) {
    this.begin(c);
    try {
      var r = this.rows(this.lines.length), lh = this.lineHeight;
      for (var i = r.first; i < r.end; i++) c.fillText(this.lines[i], this.centreX(this.lineWidth(i)), r.top + i * lh);
    } finally {
      c.restore();
    }
  };

  Effect.prototype.loop = function (c) {
    if (this.measured !== c) this.layout(c);
    return this.state.loop * this.delay;
  };

  Effect.prototype.seam = function (c) {
    if (this.measured !== c) this.layout(c);
    return (this.state.seam || this.state.loop) * this.delay;
  };

  Effect.prototype.shown = function (c, ms) {
    if (this.measured !== c) this.layout(c);
    var n = this.lines.length, s = (+ms || 0) / this.delay, st = this.state;
    if (!this.linesShown || !(st.loop > 0)) return n;
    return s >= st.loop ? n : Math.max(0, Math.min(n, this.linesShown(this, s, st)));
  };

  Effect.prototype.draw = function (c, ms) {
    this.begin(c);
    try {
      this.paint(this, (+ms || 0) / this.delay, this.state);
    } finally {
      c.restore();
    }
  };

  // ---- the twelve effects
  // Each draw(p, s, st) paints the picture at step s (a real number); st holds
  // what its set-up worked out from the values, and nothing carries over from
  // one frame to the next. st.loop: the steps of a loop (0: still).


  // Ricochet: the text bounces off the edges, moving the given pixels per step.
  SETUP.ricochet = function (p, st) {
    st.x0 = p.num('startPosition', 20);
    st.dx = p.num('horizontal', 5);
    st.dy = p.num('vertical', 1);
    var fit = together(period(2 * (p.width - p.textWidth), st.dx), period(2 * (p.height - p.lineHeight), st.dy));
    st.loop = fit[0];
    st.dy *= fit[1];
  };
  DRAW.ricochet = function (p, s, st) {
    var rx = p.width - p.textWidth, ry = p.height - p.lineHeight;
    var lx = Math.min(0, rx), ly = Math.min(0, ry);
    var x = lx + bounce(st.x0 - lx + st.dx * s, Math.abs(rx));
    var y = ly + bounce(ry / 2 - ly + st.dy * s, Math.abs(ry));
    p.ctx.fillText(p.text, x, y + p.lineHeight / 2);
  };

  // Hopscotch: one letter at a time jumps up and lands; popcorn picks the
  // letters (and how high they jump) at random instead of left to right.
  SETUP.hopscotch = function (p, st) {
    st.jump = p.num('jumpstep', 20);
    st.rise = p.num('vertical', 10);
    st.popcorn = /^\s*(yes|true|on|1)\s*$/i.test(p.params.popcorn == null ? 'yes' : p.params.popcorn);
    st.steps = st.rise > 0 ? Math.max(2, 2 * st.jump / st.rise) : Infinity;
    st.loop = isFinite(st.steps) && st.jump > 0 ? p.letters.length * st.steps : 0;
  };
  DRAW.hopscotch = function (p, s, st) {
    var x0 = p.centreX(p.textWidth);
    var base = clamp(p.height / 2 + st.jump / 2, p.lineHeight / 2, Math.max(p.lineHeight / 2, p.height - p.lineHeight / 2));
    var k = Math.floor(s / st.steps), f = s / st.steps - k, n = p.letters.length;
    var who = -1, lift = 0;
    if (n && isFinite(st.steps)) {
      k = wrap(k, n);
      who = p.letters[st.popcorn ? Math.floor(hash(k, 7) * n) : k];
      lift = st.jump * 4 * f * (1 - f) * (st.popcorn ? 0.5 + hash(k, 11) / 2 : 1);
    }
    for (var i = 0; i < p.chars.length; i++) {
      p.letter(i, x0 + p.offsets[i], base - (i === who ? lift : 0));
    }
  };

  // Zoom: the text grows from the focal size until it fills the applet and
  // shrinks back, changing its size by sizeChange points per step.
  SETUP.zoom = function (p, st) {
    st.change = p.num('sizeChange', 2);
    st.focal = p.num('FocalSize', 10, 1);
    var fit = Math.min(p.width * 0.95 / Math.max(p.textWidth, 1), p.height * 0.9 / p.lineHeight) * p.size;
    st.lo = Math.min(st.focal, fit);
    st.hi = Math.max(fit, st.lo);
    st.loop = period(2 * (st.hi - st.lo), st.change);
  };
  DRAW.zoom = function (p, s, st) {
    var size = st.change > 0 ? st.lo + bounce(st.change * s, st.hi - st.lo) : p.size;
    var k = size / p.size, c = p.ctx;
    c.translate(p.width / 2, p.height / 2);
    c.scale(k, k);
    c.fillText(p.text, -p.textWidth / 2, 0);
  };

  // Slither: the text slides from side to side while a wave of the given
  // height runs through its letters.
  SETUP.slither = function (p, st) {
    st.dx = p.num('horizontal', 10);
    st.h = p.num('vertical', 2);
    var fit = together(period(2 * (p.width - p.textWidth), st.dx), st.h > 0 ? TAU / 0.7 : 0);
    st.loop = fit[0];
    st.wave = 0.7 * fit[1];
  };
  DRAW.slither = function (p, s, st) {
    var r = p.width - p.textWidth, lo = Math.min(0, r);
    var x0 = st.dx > 0 ? lo + bounce(st.dx * s, Math.abs(r)) : p.centreX(p.textWidth);
    var wl = Math.max(p.size * 3, 1), y = p.height / 2;
    for (var i = 0; i < p.chars.length; i++) {
      var x = x0 + p.offsets[i];
      p.letter(i, x, y + st.h * Math.sin(TAU * (x / wl) - s * st.wave));
    }
  };

  // Serpent: the text crawls from right to left along a winding path, each
  // letter following the one in front and turning with the path. The head
  // moves two pixels across and up to `vertical` pixels up or down per step.
  SETUP.serpent = function (p, st) {
    st.dy = p.num('vertical', 2);
    st.dx = 2;
    st.a = Math.max(0, p.height - p.lineHeight) / 2;         // the path's half height
    st.w = st.a > 0 ? st.dy / st.a : 0;                      // radians per step
    var fit = together((p.width + p.textWidth + 2 * p.size) / st.dx, period(TAU, st.w));
    st.loop = fit[0];
    st.w *= fit[1];
  };
  DRAW.serpent = function (p, s, st) {
    var span = p.width + p.textWidth + 2 * p.size, y0 = p.height / 2;
    var head = p.width + p.size - wrap(st.dx * s + p.size + p.width / 3, span);   // starts in view
    for (var i = 0; i < p.chars.length; i++) {
      var back = st.w * (s - (p.offsets[i] + p.widths[i] / 2) / st.dx);  // where the head was
      // Each letter tilts along the path behind it.
      var angle = Math.atan2(-st.dy * Math.cos(back), st.dx);
      p.letter(i, head + p.offsets[i], y0 + st.a * Math.sin(back), angle);
    }
  };

  // Ripple: a ripple runs along the text, lifting and swelling the letters it
  // passes by up to jumpheight pixels, rising `vertical` pixels per step; its
  // neighbours make room. A loop starts at rest.
  SETUP.ripple = function (p, st) {
    st.rise = p.num('vertical', 5);
    st.jump = p.num('jumpheight', 10);
    st.rate = st.jump > 0 ? st.rise / st.jump : 0;       // letters per step
    st.span = p.chars.length + 4;
    st.loop = period(st.span, st.rate);
  };
  DRAW.ripple = function (p, s, st) {
    var n = p.chars.length, b = [], more = 0, i, d;
    var base = clamp(p.height / 2 + st.jump / 2, p.lineHeight / 2, Math.max(p.lineHeight / 2, p.height - p.lineHeight / 2));
    var crest = st.loop ? wrap(st.rate * s, st.span) - 2 : -10;
    for (i = 0; i < n; i++) {
      d = Math.abs(i - crest);
      b[i] = d < 2 ? (1 + Math.cos(Math.PI * d / 2)) / 2 : 0;
      more += 0.4 * b[i] * p.widths[i];
    }
    // Left to right as the letters stand (a right-to-left run stands reversed).
    var x = p.centreX(p.textWidth + more), order = [];
    for (i = 0; i < n; i++) order.push(i);
    order.sort(function (u, v) { return p.offsets[u] - p.offsets[v]; });
    for (var j = 0; j < n; j++) {
      i = order[j];
      d = 0.4 * b[i] * p.widths[i];
      p.letter(i, x + p.offsets[i] + d / 2, base - st.jump * b[i], 0, 1 + 0.4 * b[i]);
      x += d;
    }
  };

  // Curtain: a curtain rises to show the lines (centred when "center" says
  // so), stays up a while, falls again, and rises on the next lines.
  SETUP.curtain = function (p, st) {
    st.dy = p.num('vertical', 5);
    st.centre = !/^\s*(false|no|0)\s*$/i.test(p.params.center == null ? 'true' : p.params.center);
    st.perPage = Math.max(1, Math.floor(p.height / p.lineHeight));
    st.pages = Math.max(1, Math.ceil(p.lines.length / st.perPage));
    st.travel = st.dy > 0 ? p.height / st.dy : Infinity;    // steps to rise or fall
    st.loop = period(4 * p.height * st.pages, st.dy);
    st.seam = isFinite(st.travel) ? 4 * st.travel : 0;     // the curtain down again
  };
  // A page is shown once its curtain is up.
  SHOWN.curtain = function (p, s, st) {
    return s < st.travel ? 0 : (Math.floor((s - st.travel) / (4 * st.travel)) + 1) * st.perPage;
  };
  DRAW.curtain = function (p, s, st) {
    var c = p.ctx, W = p.width, H = p.height, t = st.travel, open = 1, page = 0;
    if (isFinite(t)) {
      var cycle = 4 * t, k = Math.floor(s / cycle), f = s - k * cycle;
      page = wrap(k, st.pages);
      open = f < t ? f / t : f < 3 * t ? 1 : (4 * t - f) / t;
    }
    var first = page * st.perPage, n = Math.min(st.perPage, p.lines.length - first);
    var top = (H - n * p.lineHeight) / 2 + p.lineHeight / 2;
    for (var i = 0; i < n; i++) {
      var w = p.lineWidth(first + i);
      c.fillText(p.lines[first + i], st.centre ? p.centreX(w) : Math.min(4, W / 10), top + i * p.lineHeight);
    }
    var edge = H * (1 - open);
    if (edge <= 0) return;
    var pleat = Math.max(6, Math.round(W / 24)), light = css(mix(p.fg, p.bg, 0.35)), dark = css(mix(p.fg, p.bg, 0.55));
    for (var x = 0; x < W; x += pleat) {
      c.fillStyle = (x / pleat) % 2 ? dark : light;
      c.fillRect(x, 0, pleat, edge);
    }
    c.fillStyle = css(mix(p.fg, p.bg, 0.15));
    c.fillRect(0, Math.max(0, edge - 3), W, Math.min(3, edge));
  };

  // Wanderer: the text wanders about the applet on a winding path, its
  // letters swaying a little on their own.
  SETUP.wanderer = function (p, st) {
    st.ax = Math.abs(p.width - p.textWidth) / 2;
    st.ay = Math.abs(p.height - p.lineHeight) / 2;
    st.w = 2 / Math.max(st.ax, st.ay, 2);                 // about 2 pixels per step
    var fit = together(2 * TAU / st.w, TAU / 0.1);
    st.loop = fit[0];
    st.sway = 0.1 * fit[1];
  };
  DRAW.wanderer = function (p, s, st) {
    var w = st.w * s, v = st.sway * s;
    var x = p.centreX(p.textWidth) + st.ax * (0.6 * Math.sin(w * 1.0) + 0.4 * Math.sin(w * 2.0 + 1));
    var y = p.height / 2 + st.ay * (0.6 * Math.sin(w * 1.5 + 2) + 0.4 * Math.sin(w * 0.5));
    var sway = p.size / 8;
    for (var i = 0; i < p.chars.length; i++) {
      p.letter(i, x + p.offsets[i], y + sway * Math.sin(3 * v + i * 1.9), 0.12 * Math.sin(2 * v + i));
    }
  };

  // Marquee: the lines scroll from right to left, one after another, moving
  // `horizontal` pixels per step. st.starts[i]: where line i starts, from the
  // first line's start.
  SETUP.marquee = function (p, st) {
    st.dx = p.num('horizontal', 10);
    st.gap = Math.max(p.size * 3, 12);
    st.length = 0;
    st.starts = [];
    for (var i = 0; i < p.lines.length; i++) {
      st.starts.push(st.length);
      st.length += p.lineWidth(i) + st.gap;
    }
    st.loop = period(st.length + p.width, st.dx);
  };
  // A line is shown once its end has come into view.
  SHOWN.marquee = function (p, s, st) {
    var end = st.dx * s + p.width / 3, n = 0;
    while (n < p.lines.length && st.starts[n] + p.lineWidth(n) <= end) n++;
    return n;
  };
  DRAW.marquee = function (p, s, st) {
    var c = p.ctx, y = p.height / 2, x, n = p.lines.length;
    if (!(st.dx > 0)) {
      x = p.centreX(st.length - st.gap);
    } else {
      x = p.width - wrap(st.dx * s + p.width / 3, st.length + p.width);   // starts in view
    }
    // Only the lines in view (a letter's overhang beyond its advance included):
    // the first that ends right of the left edge, found by halving.
    var margin = p.size, lo = 0, hi = n;
    while (lo < hi) {
      var mid = (lo + hi) >> 1;
      if (x + st.starts[mid] + p.lineWidth(mid) > -margin) hi = mid; else lo = mid + 1;
    }
    for (var i = lo; i < n && x + st.starts[i] < p.width + margin; i++) c.fillText(p.lines[i], x + st.starts[i], y);
  };

  // Scatter: the letters fly in from scattered places, settle into the text,
  // and scatter again, each moving scatterDist pixels per step.
  SETUP.scatter = function (p, st) {
    st.speed = p.num('scatterDist', 10);
    st.leg = st.speed > 0 ? Math.hypot(p.width, p.height) / st.speed : Infinity;
    st.x0 = p.centreX(p.textWidth);
    st.loop = period(6 * Math.hypot(p.width, p.height), st.speed);
  };
  DRAW.scatter = function (p, s, st) {
    var y0 = p.height / 2, n = p.chars.length;
    if (!isFinite(st.leg)) {
      for (var j = 0; j < n; j++) p.letter(j, st.x0 + p.offsets[j], y0);
      return;
    }
    var cycle = 3 * st.leg, k = Math.floor(s / cycle), f = s - k * cycle;
    var going = f >= 2 * st.leg, t = going ? f - 2 * st.leg : f;
    var away = wrap(going ? k + 1 : k, 2);                // this leg's places (two sets)
    for (var i = 0; i < n; i++) {
      var hx = st.x0 + p.offsets[i], hy = y0;
      var rx = hash(away, i * 2) * p.width - p.widths[i] / 2, ry = hash(away, i * 2 + 1) * p.height;
      var dist = Math.hypot(rx - hx, ry - hy), done = dist > 0 ? Math.min(1, st.speed * t / dist) : 1;
      var a = going ? done : 1 - done;                    // 0 at home, 1 scattered
      var spin = (hash(away, i + 99) - 0.5) * 4 * a;
      p.letter(i, hx + (rx - hx) * a, hy + (ry - hy) * a, spin);
    }
  };

  // Undulate: the whole text rolls on a wave of jumpheight pixels, each point
  // moving up or down by up to `vertical` pixels per step.
  SETUP.undulate = function (p, st) {
    st.h = p.num('jumpheight', 21);
    st.rise = p.num('vertical', 7);
    st.rate = st.h > 0 ? st.rise / (st.h / 2) : 0;        // radians per step
    st.loop = period(TAU, st.rate);
  };
  DRAW.undulate = function (p, s, st) {
    var x0 = p.centreX(p.textWidth), y = p.height / 2, wl = Math.max(p.size * 4, 1);
    for (var i = 0; i < p.chars.length; i++) {
      var x = x0 + p.offsets[i] + p.widths[i] / 2, ph = TAU * x / wl - st.rate * s;
      p.letter(i, x0 + p.offsets[i], y + (st.h / 2) * Math.sin(ph), 0.35 * Math.cos(ph) * Math.min(1, st.h / 20));
    }
  };

  // Morph: the text stretches out across the applet and squeezes together
  // again, its width changing by `horizontal` pixels per step; it grows taller
  // as it gets narrower.
  SETUP.morph = function (p, st) {
    st.dx = p.num('horizontal', 30);
    st.lo = Math.max(p.textWidth * 0.15, 1);
    st.hi = Math.max(p.width * 0.96, p.textWidth);
    st.loop = period(2 * (st.hi - st.lo), st.dx);
  };
  DRAW.morph = function (p, s, st) {
    var w = st.dx > 0 ? st.lo + bounce(st.dx * s, st.hi - st.lo) : p.textWidth;
    var kx = w / Math.max(p.textWidth, 1), ky = 1 + 0.6 * (1 - (w - st.lo) / Math.max(st.hi - st.lo, 1));
    var c = p.ctx;
    c.translate(p.width / 2, p.height / 2);
    c.scale(kx, Math.min(ky, p.height / p.lineHeight));
    c.fillText(p.text, -p.textWidth / 2, 0);
  };

  root.TarvoEngine = {
    effects: EFFECTS.slice(),
    number: leadingNumber,
    graphemes: graphemes,
    bidiLevels: bidiLevels,
    drawable: drawable,
    create: function (effect, params, width, height) {
      effect = String(effect || '').toLowerCase();
      return EFFECTS.indexOf(effect) >= 0 ? new Effect(effect, params, width, height) : null;
    }
  };
})(this);

// ==== the shell: applets, canvases, the clock
(function () {
  'use strict';
  if (typeof window === 'undefined' || typeof document === 'undefined' || window.TarvoPlayer) return;
  var engine = window.TarvoEngine;
  if (!engine) return;

  var ALIGN = {
    left: ['float', 'left'], right: ['float', 'right'], top: ['verticalAlign', 'top'],
    texttop: ['verticalAlign', 'text-top'], middle: ['verticalAlign', 'middle'],
    absmiddle: ['verticalAlign', 'middle'], baseline: ['verticalAlign', 'baseline'],
    bottom: ['verticalAlign', 'baseline'], absbottom: ['verticalAlign', 'bottom']
  };

  function attrNumber(el, name, fallback) {
    var v = engine.number(placeAttr(el, name));
    return isFinite(v) && v >= 0 ? Math.min(v, 9000) : fallback;
  }

  // The code without APPLET: <span data-tarvo="zoom" data-width=... data-speed=...>
  // with the text as its content (the list lines: one child <span> each). Its
  // data- attributes are the tag's PARAM values; the applet's own five numbers
  // are named as the tag's attributes.
  var PLACE = { tarvo: 1, width: 1, height: 1, align: 1, vspace: 1, hspace: 1, fit: 1, still: 1 };

  function isSnippet(el) { return el.tagName.toLowerCase() !== 'applet'; }

  // The applet's attribute, or the snippet's data- attribute of that name.
  function placeAttr(el, name) { return el.getAttribute(isSnippet(el) ? 'data-' + name : name); }

  function readParams(applet) {
    var pairs = [], i;
    if (!isSnippet(applet)) {
      var list = applet.getElementsByTagName('param');
      for (i = 0; i < list.length; i++) pairs.push([list[i].getAttribute('name'), list[i].getAttribute('value')]);
      return pairs;
    }
    var attrs = applet.attributes;
    for (i = 0; i < attrs.length; i++) {
      var name = attrs[i].name.toLowerCase();
      if (name.indexOf('data-') === 0 && !PLACE[name.slice(5)]) pairs.push([name.slice(5), attrs[i].value]);
    }
    var lines = [];
    for (var n = applet.firstElementChild; n; n = n.nextElementSibling)
      if (n.tagName.toLowerCase() === 'span') lines.push(n.textContent);
    if (lines.length) lines.forEach(function (l, k) { pairs.push(['line' + (k + 1), l]); });
    else pairs.push(['text', applet.textContent]);
    return pairs;
  }

  function effectOf(applet) {
    if (isSnippet(applet)) {
      var name = (applet.getAttribute('data-tarvo') || '').trim().toLowerCase();
      return engine.effects.indexOf(name) >= 0 ? name : null;
    }
    var code = (applet.getAttribute('code') || '').trim().toLowerCase();
    var m = /^(?:.*[\/.])?([a-z]+)\.class$/.exec(code);
    return m && engine.effects.indexOf(m[1]) >= 0 ? m[1] : null;
  }

  // ---- one player per applet

  function Player(applet, effect) {
    this.effect = effect;
    this.width = Math.round(attrNumber(applet, 'width', 600));
    this.height = Math.round(attrNumber(applet, 'height', 100));
    this.fx = engine.create(effect, readParams(applet), this.width, this.height);
    this.lines = this.fx.lines;
    this.delay = this.fx.delay;
    var stillMs = isSnippet(applet) ? engine.number(applet.getAttribute('data-still')) : NaN;
    this.stillMs = isFinite(stillMs) && stillMs >= 0 ? stillMs : -1;
    this.canvas = makeCanvas(applet, this);
    this.ctx = this.canvas.getContext('2d');
    this.elapsed = 0;
    this.paused = false;     // paused by its reader: its clock and picture stand still
  }

  Player.prototype.place = function () {
    this.ctx.setTransform(this.scaleX, 0, 0, this.scaleY, 0, 0);
    return this.ctx;
  };

  // Under reduced motion: the resting picture, or the moment data-still names
  // (a published page's poster, the same picture as its poster.png).
  Player.prototype.still = function () {
    if (this.stillMs >= 0) this.fx.draw(this.place(), this.stillMs);
    else this.fx.still(this.place());
  };

  Player.prototype.frame = function (ms) { this.fx.draw(this.place(), ms); };

  // The picture as it stands: still under reduced motion, else the moment the clock is at.
  Player.prototype.redraw = function () {
    try { if (still()) this.still(); else this.frame(this.elapsed); } catch (e) { /* keep going */ }
  };

  // The canvas's pixels for the size it shows at: its width on the page (the
  // effect's own width, or less where the container is narrower) times the
  // screen's pixel ratio, so the text stays sharp at any size. True when they changed.
  Player.prototype.fit = function () {
    var shown = this.canvas.getBoundingClientRect().width || this.width;
    var ratio = Math.min(2, Math.max(1, window.devicePixelRatio || 1));
    if (this.width * this.height * ratio * ratio > 16e6) ratio = 1;   // keep huge applets affordable
    var w = Math.max(1, Math.round(shown * ratio));
    var h = Math.max(1, Math.round(shown * ratio * this.height / Math.max(1, this.width)));
    if (w === this.canvas.width && h === this.canvas.height) return false;
    this.canvas.width = w;
    this.canvas.height = h;
    this.scaleX = w / Math.max(1, this.width);
    this.scaleY = h / Math.max(1, this.height);
    return true;
  };

  function makeCanvas(applet, player) {
    var canvas = document.createElement('canvas');
    var ratio = Math.min(2, Math.max(1, window.devicePixelRatio || 1));
    if (player.width * player.height * ratio * ratio > 16e6) ratio = 1;   // keep huge applets affordable
    player.scaleX = player.scaleY = ratio;
    canvas.width = Math.round(player.width * ratio);
    canvas.height = Math.round(player.height * ratio);
    var s = canvas.style;
    var v = Math.round(attrNumber(applet, 'vspace', 0)), h = Math.round(attrNumber(applet, 'hspace', 0));
    // As wide as the effect, never wider than its container (its margins
    // included), the height following the width; a snippet with
    // data-fit="width" takes the container's whole width.
    var grow = isSnippet(applet) && (applet.getAttribute('data-fit') || '').trim().toLowerCase() === 'width';
    s.width = grow ? 'calc(100% - ' + 2 * h + 'px)' : player.width + 'px';
    s.maxWidth = 'calc(100% - ' + 2 * h + 'px)';
    s.height = 'auto';
    s.aspectRatio = Math.max(1, player.width) + ' / ' + Math.max(1, player.height);
    s.boxSizing = 'content-box';
    var a = ALIGN[(placeAttr(applet, 'align') || '').trim().toLowerCase()];
    s.verticalAlign = 'top';
    if (a) s[a[0]] = a[1];
    s.margin = v + 'px ' + h + 'px';
    canvas.className = ((applet.getAttribute('class') || '') + ' tarvo-effect').trim();
    if (applet.id) canvas.id = applet.id;
    canvas.setAttribute('data-effect', player.effect);
    // A reader can stop the motion: the canvas is a toggle button named by
    // its text that takes the keyboard focus, pressed while the effect is paused.
    canvas.setAttribute('role', 'button');
    canvas.setAttribute('tabindex', '0');
    canvas.setAttribute('aria-pressed', 'false');
    canvas.setAttribute('aria-label', player.lines.join(' / '));
    canvas.setAttribute('aria-description', 'Moving text: click, or press Space or Enter, to pause or resume it');
    canvas.title = 'Click, or press Space, to pause or resume';
    canvas.textContent = player.lines.join(' ');
    return canvas;
  }

  // ---- a pause for readers
  // A click on an effect pauses it and the next click resumes it; so do Space
  // and Enter while it has the keyboard focus. Inside a link the click stays
  // the link's, and the keys still pause.

  function inLink(el) {
    for (var n = el.parentNode; n && n.nodeType === 1; n = n.parentNode)
      if (n.tagName && n.tagName.toLowerCase() === 'a' && n.hasAttribute('href')) return true;
    return false;
  }

  Player.prototype.setPaused = function (paused) {
    this.paused = !!paused;
    this.canvas.setAttribute('aria-pressed', this.paused ? 'true' : 'false');
  };

  function listen(player) {
    var canvas = player.canvas;
    canvas.addEventListener('click', function () {
      if (!inLink(canvas)) player.setPaused(!player.paused);
    });
    canvas.addEventListener('keydown', function (e) {
      var key = e.key;
      if (key !== ' ' && key !== 'Spacebar' && key !== 'Enter') return;
      if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
      e.preventDefault();      // no scrolling, and the key does not follow a link
      e.stopPropagation();
      player.setPaused(!player.paused);
    });
  }

  // ---- running them

  var players = [];
  var api = window.TarvoPlayer = {
    players: players,
    frames: 0,          // animation frames drawn since the start
    drawMs: 0,          // time spent drawing them
    running: false,
    paused: false,      // set by pause(); the pictures stay as they are
    scan: scan,
    pause: function () { api.paused = true; update(); },
    resume: function () { api.paused = false; update(); },
    // Stops the clock and shows every effect at `ms` milliseconds from its start.
    seek: function (ms) {
      api.pause();
      players.forEach(function (p) { p.elapsed = +ms || 0; p.frame(p.elapsed); });
    }
  };
  var request = 0, last = 0;
  var motion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;

  var watcher = window.IntersectionObserver ? new IntersectionObserver(function (entries) {
    entries.forEach(function (e) {
      for (var i = 0; i < players.length; i++) if (players[i].canvas === e.target) players[i].inView = e.isIntersecting;
    });
  }) : null;

  function still() { return !!(motion && motion.matches); }

  function tick(now) {
    request = 0;
    if (!api.running) return;
    var step = last ? Math.min(now - last, 250) : 0;     // a long pause does not jump ahead
    last = now;
    var t0 = performance.now();
    for (var i = 0; i < players.length; i++) {
      var p = players[i];
      if (p.paused) continue;                             // its reader paused it
      p.elapsed += step;
      if (p.inView === false) continue;                   // scrolled away: the clock still runs
      try { p.frame(p.elapsed); } catch (e) { /* a faulty frame is skipped */ }
    }
    api.drawMs += performance.now() - t0;
    api.frames++;
    request = window.requestAnimationFrame(tick);
  }

  function update() {
    var run = players.length > 0 && !api.paused && !document.hidden && !still();
    if (run && !api.running) {
      api.running = true;
      last = 0;
      if (!request) request = window.requestAnimationFrame(tick);
    } else if (!run) {
      api.running = false;
      if (request) window.cancelAnimationFrame(request);
      request = 0;
      if (still()) players.forEach(function (p) { try { p.still(); } catch (e) { /* keep going */ } });
    }
  }

  // A change of the canvas's size on the page (a narrower window, a turned
  // phone, another zoom) gives it pixels for the new size and draws the picture again.
  var sizer = window.ResizeObserver ? new ResizeObserver(function (entries) {
    entries.forEach(function (e) {
      for (var i = 0; i < players.length; i++)
        if (players[i].canvas === e.target && players[i].fit()) players[i].redraw();
    });
  }) : null;
  if (!sizer) window.addEventListener('resize', function () {
    players.forEach(function (p) { if (p.fit()) p.redraw(); });
  });

  function scan() {
    var found = document.querySelectorAll('applet, [data-tarvo]');
    var applets = Array.prototype.slice.call(found);
    for (var i = 0; i < applets.length; i++) {
      var a = applets[i], effect = effectOf(a);
      if (!effect || !a.parentNode) continue;
      try {
        var p = new Player(a, effect);
        a.parentNode.replaceChild(p.canvas, a);
        p.fit();
        p.frame(0);
        listen(p);
        players.push(p);
        if (watcher) watcher.observe(p.canvas);
        if (sizer) sizer.observe(p.canvas);
      } catch (e) { /* leave that applet alone */ }
    }
    update();
    return players.length;
  }

  document.addEventListener('visibilitychange', update);
  if (motion) {
    if (motion.addEventListener) motion.addEventListener('change', update);
    else if (motion.addListener) motion.addListener(update);
  }
  // Applets above the script play at once, any further down once the document is read.
  scan();
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', scan);
})();
