/*
 * Tarvo player: plays the twelve Tarvo text effects in a current browser.
 *
 * Loaded into a page (anywhere: it waits for the document), it puts a canvas
 * in the place of every APPLET of the twelve effect classes, keeping its size,
 * alignment, vspace and hspace, and plays the effect from its PARAM values.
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
//   fx.draw(ctx, ms)   the picture at ms milliseconds, in (0, 0, width, height)
//                      of ctx's current transform; ctx's state is kept.
//   fx.still(ctx)      the resting picture (reduced motion).
//   fx.loop(ctx)       ms after which the picture comes round; 0: still.
//   fx.delay, fx.lines the milliseconds per step; the texts it shows.
//   TarvoEngine.effects, TarvoEngine.number(text): the effect names; the
//                      leading number of a text (NaN when none).
//
// Of the context it uses: save, restore, translate, rotate, scale, fillRect,
// fillText, measureText(text).width, and the fields fillStyle (as "rgb(r,g,b)"),
// font (as "[italic ][bold ]<n>px <families>"), globalAlpha, textBaseline
// ("middle") and textAlign ("left").
(function (root) {
  'use strict';
  if (root.TarvoEngine) return;

  var EFFECTS = ['ricochet', 'hopscotch', 'zoom', 'slither', 'serpent', 'ripple',
                 'curtain', 'wanderer', 'marquee', 'scatter', 'undulate', 'morph'];
  var DEFAULT_DELAY = { wanderer: 250, serpent: 25 };
  // Each list names a face of fonts-liberation before the generic family, so a
  // browser and the program draw with the same face.
  var FAMILIES = {
    helvetica: 'Helvetica, Arial, "Liberation Sans", sans-serif',
    timesroman: '"Times New Roman", Times, "Liberation Serif", serif',
    courier: '"Courier New", Courier, "Liberation Mono", monospace',
    dialog: '"Microsoft Sans Serif", "MS Sans Serif", Arial, "Liberation Sans", sans-serif'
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

  // Name -> value, names in lower case, the first of a name counting.
  function paramMap(params) {
    var map = Object.create(null);       // any name, "constructor" or "__proto__" included
    var list = [], i;
    if (params && typeof params.length === 'number') list = params;
    else if (params) for (var k in params) list.push([k, params[k]]);
    for (i = 0; i < list.length; i++) {
      var pair = list[i] || [], name = String(pair[0] == null ? '' : pair[0]).trim().toLowerCase();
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

  // ---- one effect

  var SETUP = {}, DRAW = {};      // each effect's own part, below

  function Effect(effect, params, width, height) {
    var p = paramMap(params);
    this.params = p;
    this.effect = effect;
    this.width = clamp(+width || 0, 0, 9000);
    this.height = clamp(+height || 0, 0, 9000);
    var isList = effect === 'curtain' || effect === 'marquee';

    var lines = [];
    for (var key in p) {
      var m = /^line(\d+)$/.exec(key);
      if (m && p[key] != null) lines.push([+m[1], p[key]]);
    }
    lines.sort(function (a, b) { return a[0] - b[0]; });
    lines = lines.map(function (l) { return String(l[1]); });
    var text = p.text == null ? null : String(p.text);
    if (isList) this.lines = lines.length ? lines : [text || ''];
    else this.lines = [text != null ? text : lines.join(' ')];
    this.text = this.lines.join(' ');

    var family = FAMILIES[String(p.font || '').trim().toLowerCase()] || FAMILIES.dialog;
    var style = String(p.style || '').toLowerCase();
    var size = leadingNumber(p.fontsize);        // the size box takes 6 to 200
    this.size = isFinite(size) && size >= 1 ? clamp(size, 6, 200) : isList ? 10 : 20;
    this.fontTail = 'px ' + family;
    this.fontHead = (style.indexOf('italic') >= 0 ? 'italic ' : '') +
                    (style.indexOf('bold') >= 0 ? 'bold ' : '');
    this.fg = readColour(p.color, [0, 0, 0]);
    this.bg = readColour(p.background, [255, 255, 255]);

    var delay;
    if (effect === 'serpent') delay = 51 - leadingNumber(p.speed);
    else delay = leadingNumber(p.speed);
    if (!isFinite(delay) || delay < 0) delay = DEFAULT_DELAY[effect] || 500;
    this.delay = clamp(delay, MIN_DELAY, MAX_DELAY);

    this.setup = SETUP[effect];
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

  // Measures the text once per context: each line's width, each letter's place
  // in the text; then the effect's own set-up from its values.
  Effect.prototype.layout = function (c) {
    var i;
    c.font = this.font(this.size);
    this.lineHeight = this.size * 1.25;
    this.lineWidths = [];
    for (i = 0; i < this.lines.length; i++) this.lineWidths.push(c.measureText(this.lines[i]).width);
    this.chars = Array.from(this.text);
    this.offsets = [];
    this.widths = [];
    var x = 0, cache = {};
    for (i = 0; i < this.chars.length; i++) {
      var ch = this.chars[i];
      if (!(ch in cache)) cache[ch] = c.measureText(ch).width;
      this.offsets.push(x);
      this.widths.push(cache[ch]);
      x += cache[ch];
    }
    this.textWidth = x;
    this.letters = [];
    for (i = 0; i < this.chars.length; i++) if (/\S/.test(this.chars[i])) this.letters.push(i);
    this.state = {};
    if (this.setup) this.setup(this, this.state);
    this.measured = c;
  };

  // Every frame starts from the same state: background, text colour, font.
  Effect.prototype.begin = function (c) {
    c.save();
    if (this.measured !== c) this.layout(c);
    this.ctx = c;
    c.globalAlpha = 1;
    c.fillStyle = css(this.bg);
    c.fillRect(0, 0, this.width, this.height);
    c.fillStyle = css(this.fg);
    c.font = this.font(this.size);
    c.textBaseline = 'middle';
    c.textAlign = 'left';
  };

  // Left edge that centres a width in the canvas.
  Effect.prototype.centreX = function (w) { return (this.width - w) / 2; };

  Effect.prototype.letter = function (i, x, y, angle, scale) {
    var c = this.ctx;
    if (!angle && (scale == null || scale === 1)) { c.fillText(this.chars[i], x, y); return; }
    var w = this.widths[i] / 2;
    c.save();
    c.translate(x + w, y);
    if (angle) c.rotate(angle);
    if (scale != null) c.scale(scale, scale);
    c.fillText(this.chars[i], -w, 0);
    c.restore();
  };

  // The effect's resting picture: the text (or the lines) centred.
  Effect.prototype.still = function (c) {
    this.begin(c);
    try {
      var n = this.lines.length, lh = this.lineHeight;
      var top = (this.height - n * lh) / 2 + lh / 2;
      for (var i = 0; i < n; i++) c.fillText(this.lines[i], this.centreX(this.lineWidths[i]), top + i * lh);
    } finally {
      c.restore();
    }
  };

  Effect.prototype.loop = function (c) {
    if (this.measured !== c) this.layout(c);
    return this.state.loop * this.delay;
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
    var x = p.centreX(p.textWidth + more);
    for (i = 0; i < n; i++) {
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
  };
  DRAW.curtain = function (p, s, st) {
    var c = p.ctx, W = p.width, H = p.height, t = st.travel, open = 1, page = 0;
    if (isFinite(t)) {
      var cycle = 4 * t, k = Math.floor(s / cycle), f = s - k * cycle;
      page = k % st.pages;
      open = f < t ? f / t : f < 3 * t ? 1 : (4 * t - f) / t;
    }
    var first = page * st.perPage, n = Math.min(st.perPage, p.lines.length - first);
    var top = (H - n * p.lineHeight) / 2 + p.lineHeight / 2;
    for (var i = 0; i < n; i++) {
      var w = p.lineWidths[first + i];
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
  // `horizontal` pixels per step.
  SETUP.marquee = function (p, st) {
    st.dx = p.num('horizontal', 10);
    st.gap = Math.max(p.size * 3, 12);
    st.length = 0;
    for (var i = 0; i < p.lines.length; i++) st.length += p.lineWidths[i] + st.gap;
    st.loop = period(st.length + p.width, st.dx);
  };
  DRAW.marquee = function (p, s, st) {
    var c = p.ctx, y = p.height / 2, x;
    if (!(st.dx > 0)) {
      x = p.centreX(st.length - st.gap);
    } else {
      x = p.width - wrap(st.dx * s + p.width / 3, st.length + p.width);   // starts in view
    }
    for (var i = 0; i < p.lines.length; i++) {
      c.fillText(p.lines[i], x, y);
      x += p.lineWidths[i] + st.gap;
    }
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
    var v = engine.number(el.getAttribute(name));
    return isFinite(v) && v >= 0 ? Math.min(v, 9000) : fallback;
  }

  function readParams(applet) {
    var list = applet.getElementsByTagName('param'), pairs = [];
    for (var i = 0; i < list.length; i++) pairs.push([list[i].getAttribute('name'), list[i].getAttribute('value')]);
    return pairs;
  }

  function effectOf(applet) {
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
    this.canvas = makeCanvas(applet, this);
    this.ctx = this.canvas.getContext('2d');
    this.elapsed = 0;
    this.paused = false;     // paused by its reader: its clock and picture stand still
  }

  Player.prototype.place = function () {
    this.ctx.setTransform(this.scale, 0, 0, this.scale, 0, 0);
    return this.ctx;
  };

  Player.prototype.still = function () { this.fx.still(this.place()); };

  Player.prototype.frame = function (ms) { this.fx.draw(this.place(), ms); };

  function makeCanvas(applet, player) {
    var canvas = document.createElement('canvas');
    var ratio = Math.min(2, Math.max(1, window.devicePixelRatio || 1));
    if (player.width * player.height * ratio * ratio > 16e6) ratio = 1;   // keep huge applets affordable
    player.scale = ratio;
    canvas.width = Math.round(player.width * ratio);
    canvas.height = Math.round(player.height * ratio);
    var s = canvas.style;
    s.width = player.width + 'px';
    s.height = player.height + 'px';
    var a = ALIGN[(applet.getAttribute('align') || '').trim().toLowerCase()];
    s.verticalAlign = 'top';
    if (a) s[a[0]] = a[1];
    var v = Math.round(attrNumber(applet, 'vspace', 0)), h = Math.round(attrNumber(applet, 'hspace', 0));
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

  function scan() {
    var applets = Array.prototype.slice.call(document.getElementsByTagName('applet'));
    for (var i = 0; i < applets.length; i++) {
      var a = applets[i], effect = effectOf(a);
      if (!effect || !a.parentNode) continue;
      try {
        var p = new Player(a, effect);
        a.parentNode.replaceChild(p.canvas, a);
        p.frame(0);
        listen(p);
        players.push(p);
        if (watcher) watcher.observe(p.canvas);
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
