"""Test pages for the browser player: the applet code of each effect, as Tarvo writes it.

The code comes from tarvo-code when a path to it is given; otherwise from
write_tag below, which follows the same layout line by line (used while
tarvo-code is not built, and for pages with values the windows never produce).
"""
import html
import subprocess

CRLF = "\r\n"

# Effect: class base name, own PARAM lines (name, value) in output order, with
# the initial values of the effect fields, and the speed slider value that
# gives a delay of 20 ms (delay = (50 - slider) * factor).
EFFECTS = [
    ("Ricochet", [("startPosition", "20"), ("horizontal", "5"), ("vertical", "1")], 49),
    ("Hopscotch", [("vertical", "10"), ("jumpstep", "20"), ("popcorn", "yes")], 49),
    ("Zoom", [("sizeChange", "2"), ("FocalSize", "10")], 49),
    ("Slither", [("horizontal", "10"), ("vertical", "2")], 49),
    ("Serpent", [("vertical", "2")], 30),
    ("Ripple", [("vertical", "5"), ("jumpheight", "10")], 49),
    ("Curtain", [("vertical", "5"), ("center", None)], 49),
    ("Wanderer", [], 48),
    ("Marquee", [("horizontal", "10")], 49),
    ("Scatter", [("scatterDist", "10")], 49),
    ("Undulate", [("jumpheight", "21"), ("vertical", "7")], 49),
    ("Morph", [("horizontal", "30")], 49),
]
FACTOR = {"Serpent": 1, "Wanderer": 10}
LIST_EFFECTS = ("Curtain", "Marquee")


def param(name, value):
    if name == "center":
        return '<param name="center" value=true>'
    return '<param name="%s" value="%s">' % (name, value)


def write_tag(effect, text=None, lines=None, font="Helvetica", size="24", style="bold",
              color=(255, 0, 0), background=(255, 255, 255), width="600", height="100",
              align="Top", vspace="20", hspace="10", paragraph="left", speed="500", own=None,
              escape=True):
    """The applet code in Tarvo's layout. Values are HTML-escaped like the generator does."""
    esc = (lambda v: html.escape(v, quote=True).replace("&#x27;", "'")) if escape else (lambda v: v)
    row = dict((e[0], e[1]) for e in EFFECTS)[effect]
    own = own if own is not None else row
    out = ["<applet", " code= %s.class" % effect.lower(), " width=%s height=%s" % (width, height),
           " align = %s" % align, " vspace = %s hspace = %s" % (vspace, hspace), ">"]
    out.append(param("speed", esc(speed)))
    out += [param(n, v if v is None else esc(v)) for n, v in own]
    if effect in LIST_EFFECTS:
        out += [param("line%d" % (i + 1), esc(t)) for i, t in enumerate(lines or [""])]
    else:
        out.append(param("text", esc(text if text is not None else "Brellow Software")))
    colour = lambda c: c if isinstance(c, str) else "%d,%d,%d" % tuple(c)
    out += [param("font", esc(font)), param("fontsize", esc(size)), param("style", esc(style)),
            param("color", esc(colour(color))), param("background", esc(colour(background)))]
    out.append("</applet>")
    code = CRLF.join(out)
    if paragraph:
        code = '<P Align="%s">%s</P>' % (paragraph, code)
    return code


def tarvo_code(program, args):
    """Runs tarvo-code and returns what it prints, exactly (UTF-8)."""
    r = subprocess.run([program] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return r.stdout.decode("utf-8")


# Project file records (128 bytes: a 16-bit little-endian byte count, then the
# text in Windows-1252) that the test pages change.
RECORD_TEXT, RECORD_BACKGROUND, RECORD_COLOUR, RECORD_LIST_SIZE, RECORD_TEXT_SIZE = 1, 2, 3, 4, 5
RECORD_FONT, RECORD_STYLE, RECORD_PARAGRAPH, RECORD_LAST_LINE, RECORD_FIRST_LINE = 6, 7, 43, 45, 46
RECORD_SPEED = {"Ricochet": 11, "Hopscotch": 15, "Zoom": 18, "Slither": 21, "Serpent": 23, "Ripple": 26,
                "Curtain": 28, "Wanderer": 29, "Marquee": 31, "Scatter": 33, "Undulate": 36, "Morph": 38}


def signed(n):
    return (" %d" % n) if n >= 0 else ("%d" % n)


def colour_value(rgb):
    return rgb[0] + rgb[1] * 256 + rgb[2] * 65536


def project(base, changes):
    """A project file: the records of base with the given records (number -> text) replaced."""
    records = [base[i:i + 128] for i in range(0, len(base), 128)]
    last = max([len(records)] + list(changes))
    records += [b"\0" * 128] * (last - len(records))
    for n, text in changes.items():
        data = text.encode("cp1252")
        if len(data) > 126:
            raise ValueError("record %d too long" % n)
        records[n - 1] = len(data).to_bytes(2, "little") + data + b"\0" * (126 - len(data))
    return b"".join(records[:last])


def tarvo_code_project(program, folder, effect, text, lines, fg, bg, size, slider):
    """Writes a project with these settings (from tarvo-code's own New) and returns its path."""
    import os
    base_path = os.path.join(folder, "base.tvp")
    if not os.path.exists(base_path):
        tarvo_code(program, ["--new", "--save", base_path])
    with open(base_path, "rb") as f:
        base = f.read()
    changes = {RECORD_TEXT: text, RECORD_BACKGROUND: signed(colour_value(bg)),
               RECORD_COLOUR: signed(colour_value(fg)), RECORD_TEXT_SIZE: size, RECORD_LIST_SIZE: size,
               RECORD_FONT: "Arial", RECORD_STYLE: "bold", RECORD_PARAGRAPH: "Center",
               RECORD_SPEED[effect]: signed(slider), RECORD_LAST_LINE: signed(len(lines) - 1)}
    for i, line in enumerate(lines):
        changes[RECORD_FIRST_LINE + i] = line
    path = os.path.join(folder, effect.lower() + ".tvp")
    with open(path, "wb") as f:
        f.write(project(base, changes))
    return path
