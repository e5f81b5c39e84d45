#!/usr/bin/env python3
"""tarvo-code writes only where it is asked to, and says so when it cannot.

- --publish into folders holding links (relative, absolute, dangling, between
  the two names), FIFOs, read-only files, folders, names that are not UTF-8
  and look-alike folders: each run makes a whole site (the page and the
  player) or exits 2 with one line and changes nothing, and nothing outside
  the folder ever changes (every file of the tree around it is checksummed
  before and after). A publish that fails part-way leaves no half site and no
  folder it made.
- --save, --export and --publish to names of 1 to 255 bytes, with bytes that
  are not UTF-8: written at exactly those bytes, or refused by the file
  system's own reason (256 bytes).
- A text of zero-width characters only is refused like a blank one (exit 2).
- An MP4 of odd sides says how it is saved; the other formats keep the size.
- Under a small address space, each video format ends with exactly one line
  on standard error, naming memory.

Every file lives in this script's own temporary folder.
Usage: check_write_targets.py --tarvo-code bin/tarvo-code
"""
import argparse
import hashlib
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile

FAILURES = []
PLAYER_NAME = b"tarvo-player.js"


def check(ok, what, detail=""):
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok or not detail else "  -- " + str(detail)[:400]))
    if not ok:
        FAILURES.append(what)
    return ok


def run(program, args, limit_fsize=None, limit_as=None, cwd=None):
    def limits():
        if limit_fsize is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_fsize, resource.RLIM_INFINITY))
        if limit_as is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limit_as, limit_as))
    return subprocess.run([os.fsencode(program)] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          preexec_fn=limits, cwd=cwd)


def records_of(path):
    data = open(path, "rb").read()
    return [data[i:i + 128] for i in range(0, len(data), 128)]


def with_records(base, path, changes):
    """A copy of project `base` with some records' bytes replaced (record 1 is the first)."""
    records = records_of(base)
    last = max([len(records)] + list(changes))
    records += [b"\0" * 128] * (last - len(records))
    for n, data in changes.items():
        records[n - 1] = len(data).to_bytes(2, "little") + data + b"\0" * (126 - len(data))
    open(path, "wb").write(b"".join(records))
    return path


def text_record(text):
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return b"\xef\xbb\xbf" + text.encode("utf-8")


RECORD_TEXT, RECORD_WIDTH, RECORD_HEIGHT, RECORD_LAST_LINE, RECORD_FIRST_LINE = 1, 39, 40, 45, 46


def tree_state(top, skip=None):
    """Every entry under `top` (not following links, not entering `skip`): its kind, mode, link target or checksum."""
    state = {}
    for folder, dirs, files in os.walk(top):
        if skip is not None and os.path.samefile(folder, skip):
            dirs[:] = []
            continue
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            if stat.S_ISLNK(st.st_mode):
                what = ("link", os.readlink(path))
            elif stat.S_ISREG(st.st_mode):
                what = ("file", st.st_mode, st.st_mtime_ns, hashlib.sha256(open(path, "rb").read()).hexdigest())
            else:
                what = ("other", st.st_mode)
            state[os.path.relpath(path, top)] = what
    return state


SITE_NAMES = sorted([b"index.html", PLAYER_NAME, b"poster.png"])


def whole_site(folder, text, player):
    """Whether `folder` holds exactly a whole site: the page (an HTML5 page
    holding `text`), the player and the poster picture."""
    try:
        names = sorted(os.listdir(folder))
        if names != SITE_NAMES:
            return False, names
        got_page = open(os.path.join(folder, b"index.html"), "rb").read()
        got_player = open(os.path.join(folder, PLAYER_NAME), "rb").read()
        poster = open(os.path.join(folder, b"poster.png"), "rb").read()
        return (got_page.lower().startswith(b"<!doctype html>") and text in got_page and got_player == player
                and poster.startswith(b"\x89PNG")), names
    except OSError as e:
        return False, str(e)


def check_publish_table(program, work, project, long_project):
    # The pages' sizes, roughly: the code of each (a published page holds it and more).
    page = run(program, ["--page", "--player", project]).stdout
    long_page = run(program, ["--page", "--player", "--effect", "Curtain", long_project]).stdout
    player_dir = os.path.join(work, b"player")
    os.mkdir(player_dir)
    run(program, ["--player-file", player_dir])
    player = open(os.path.join(player_dir, PLAYER_NAME), "rb").read()
    check(len(long_page) > len(player) > len(page) > 0, "fixtures: a page smaller and one larger than the player",
          (len(page), len(player), len(long_page)))

    def link(target):
        return lambda site, top: os.symlink(target.replace(b"@", top), os.path.join(site, b"index.html"))

    def player_link(target):
        return lambda site, top: os.symlink(target.replace(b"@", top), os.path.join(site, PLAYER_NAME))

    def fifo(name):
        return lambda site, top: os.mkfifo(os.path.join(site, name))

    def read_only(name):
        def make(site, top):
            path = os.path.join(site, name)
            open(path, "wb").write(b"old")
            os.chmod(path, 0o444)
        return make

    def folder(name):
        return lambda site, top: os.mkdir(os.path.join(site, name))

    def old_site(site, top):
        open(os.path.join(site, b"index.html"), "wb").write(b"old page")
        open(os.path.join(site, PLAYER_NAME), "wb").write(b"old player")

    nothing = None
    # (label, folder name, what is there first, project, file-size limit, outcome: "site" or "refused")
    cases = [
        ("an empty folder", b"site", lambda s, t: None, project, None, "site"),
        ("a missing folder", b"site", nothing, project, None, "site"),
        ("missing folders two deep", b"made/site", nothing, project, None, "site"),
        ("an old site", b"site", old_site, project, None, "site"),
        ("page: link out of the folder, relative", b"site", link(b"../outside/victim.html"), project, None, "refused"),
        ("page: link out of the folder, absolute", b"site", link(b"@/outside/victim.html"), project, None, "refused"),
        ("page: dangling link", b"site", link(b"@/outside/nobody.html"), project, None, "refused"),
        ("page: link to the player", b"site", link(PLAYER_NAME), project, None, "refused"),
        ("player: link out of the folder", b"site", player_link(b"../outside/victim.js"), project, None, "refused"),
        ("player: dangling link", b"site", player_link(b"@/outside/nobody.js"), project, None, "refused"),
        ("player: link to the page", b"site", player_link(b"index.html"), project, None, "refused"),
        ("page: a FIFO", b"site", fifo(b"index.html"), project, None, "refused"),
        ("player: a FIFO", b"site", fifo(PLAYER_NAME), project, None, "refused"),
        ("page: a read-only file", b"site", read_only(b"index.html"), project, None, "refused"),
        ("player: a read-only file", b"site", read_only(PLAYER_NAME), project, None, "refused"),
        ("page: a folder", b"site", folder(b"index.html"), project, None, "refused"),
        ("a folder name that is not UTF-8", b"caf\xe9", nothing, project, None, "site"),
        ("a new folder, no room for the player", b"site", nothing, project, len(page) + 10, "refused"),
        ("an old site, no room for the player", b"site", old_site, project, len(page) + 10, "refused"),
        ("a new folder, room for the player, not the page", b"site", nothing, long_project, len(player) + 10,
         "refused"),
        ("an old site, room for the player, not the page", b"site", old_site, long_project, len(player) + 10,
         "refused"),
    ]
    for label, name, make, proj, fsize, outcome in cases:
        top = tempfile.mkdtemp(dir=work)
        top = os.fsencode(top)
        outside = os.path.join(top, b"outside")
        os.mkdir(outside)
        open(os.path.join(outside, b"victim.html"), "wb").write(b"<p>someone else's page</p>")
        open(os.path.join(outside, b"victim.js"), "wb").write(b"// someone else's script")
        # A look-alike of the name that is not UTF-8, holding a site of its own.
        lookalike = os.path.join(top, b"caf\xef\xbf\xbd")
        os.mkdir(lookalike)
        open(os.path.join(lookalike, b"index.html"), "wb").write(b"the look-alike's page")
        site = os.path.join(top, name)
        if make is not None:
            os.makedirs(site)
            make(site, top)
        before_out = tree_state(top, skip=site if os.path.isdir(site) else None)
        before_in = tree_state(site) if os.path.isdir(site) else None
        effect = ["--effect", "Curtain"] if proj is long_project else []
        r = run(program, ["--publish", site] + effect + [proj], limit_fsize=fsize)
        err = r.stderr.decode("utf-8", "replace")
        after_out = tree_state(top, skip=site if os.path.isdir(site) else None)
        # The folder itself and the folders made above it are the publish's own.
        site_rel = os.path.relpath(site, top)
        after_out = {k: v for k, v in after_out.items()
                     if k in before_out or not (site_rel == k or site_rel.startswith(k + b"/"))}
        check(before_out == after_out, "--publish, %s: nothing outside the folder changed" % label,
              set(before_out.items()) ^ set(after_out.items()))
        if outcome == "site":
            whole, names = whole_site(site, b"line 1499 of a long list" if proj is long_project else b"Grand Opening",
                                      player)
            check(r.returncode == 0 and whole and not r.stdout and not r.stderr,
                  "--publish, %s: a whole site, exit 0" % label, (r.returncode, err, names))
        else:
            lines = err.splitlines()
            check(r.returncode == 2 and len(lines) == 1 and lines[0].startswith("tarvo-code: "),
                  "--publish, %s: exit 2 with one line" % label, (r.returncode, err))
            after_in = tree_state(site) if os.path.isdir(site) else None
            check(after_in == before_in, "--publish, %s: the folder is as it was (or not made)" % label,
                  (before_in, after_in))
            if "link" in label:
                check("symbolic link" in err, "--publish, %s: the message names the link" % label, err)
        if name == b"made/site" and outcome == "site":
            check(os.path.isdir(os.path.join(top, b"made")), "--publish: missing folders are made")
        shutil.rmtree(top)


def check_name_lengths(program, work, project):
    """Names of 1 to 255 bytes, text or not, are written exactly there."""
    for length in (1, 100, 247, 248, 254, 255):
        for letter, kind in ((b"a", "text"), (b"\xe9", "not UTF-8")):
            for what in ("save", "export", "publish"):
                folder = os.fsencode(tempfile.mkdtemp(dir=work))
                if what == "publish":
                    name = letter * length
                    r = run(program, ["--publish", os.path.join(folder, name), project])
                    got = os.listdir(folder) == [name] and sorted(os.listdir(os.path.join(folder, name))) == SITE_NAMES
                else:
                    suffix = b".tvp" if what == "save" else b".gif"
                    name = letter * (length - len(suffix)) + suffix if length > len(suffix) else letter * length
                    if what == "save":
                        r = run(program, ["--save", os.path.join(folder, name), project])
                    elif name.endswith(b".gif"):
                        r = run(program, ["--export", os.path.join(folder, name), "--seconds", "0.2", "--fps", "5",
                                          project])
                    else:
                        shutil.rmtree(folder)
                        continue  # too short to carry the format's ending
                    got = os.listdir(folder) == [name]
                check(r.returncode == 0 and got, "--%s to a %d-byte name (%s): written exactly there"
                      % (what, len(name), kind), (r.returncode, r.stderr[-300:], os.listdir(folder)))
                shutil.rmtree(folder)
    folder = os.fsencode(tempfile.mkdtemp(dir=work))
    for what, args in (("save", ["--save", os.path.join(folder, b"a" * 252 + b".tvp")]),
                       ("export", ["--export", os.path.join(folder, b"a" * 252 + b".gif")]),
                       ("publish", ["--publish", os.path.join(folder, b"a" * 256)])):
        r = run(program, args + [project])
        err = r.stderr.decode("utf-8", "replace")
        check(r.returncode == 2 and "File name too long" in err and os.listdir(folder) == [],
              "--%s to a 256-byte name: the file system's own reason, nothing written" % what, (r.returncode, err))
    shutil.rmtree(folder)
    # An export into an existing folder whose name is not UTF-8.
    folder = os.path.join(os.fsencode(work), b"d\xe9")
    os.mkdir(folder)
    r = run(program, ["--export", os.path.join(folder, b"x.gif"), "--seconds", "0.2", "--fps", "5", project])
    check(r.returncode == 0 and os.listdir(folder) == [b"x.gif"],
          "--export into an existing folder whose name is not UTF-8", r.stderr)
    # Files read by name (--json, --lines), at names that are not UTF-8, beside look-alikes.
    dumped = run(program, ["--dump-json", project]).stdout
    for what, name, content in (("--json", b"j\xe9.json", dumped), ("--lines", b"l\xe9.txt", b"first\nsecond\n")):
        path = os.path.join(os.fsencode(work), name)
        open(path, "wb").write(content)
        lookalike_file = os.path.join(os.fsencode(work), name.replace(b"\xe9", b"\xef\xbf\xbd"))
        open(lookalike_file, "wb").write(b"not this one")
        args = [what, path, "--page"] + (["--effect", "Curtain"] if what == "--lines" else [])
        r = run(program, args)
        check(r.returncode == 0 and b"not this one" not in r.stdout
              and (what == "--json" or b"second" in r.stdout), "%s at a name that is not UTF-8: that very file is read" % what,
              (r.returncode, r.stderr))
        os.unlink(lookalike_file)
    # A batch whose file and project have names that are not UTF-8: the
    # workers read those very files too, not their look-alikes.
    batch_dir = os.path.join(os.fsencode(work), b"batch")
    os.mkdir(batch_dir)
    rows = os.path.join(batch_dir, b"rows\xe9.csv")
    open(rows, "wb").write(b"text,code\r\none,r1.html\r\ntwo,r2.html\r\n")
    open(os.path.join(batch_dir, b"rows\xef\xbf\xbd.csv"), "wb").write(b"text,code\r\nwrong,w1.html\r\n")
    proj = os.path.join(batch_dir, b"p\xe9.tvp")
    shutil.copyfile(project, proj)
    open(os.path.join(batch_dir, b"p\xef\xbf\xbd.tvp"), "wb").write(b"not a project")
    r = run(program, ["--batch", rows, "--jobs", "2", proj], cwd=batch_dir)
    made = sorted(n for n in os.listdir(batch_dir) if n.endswith(b".html"))
    check(r.returncode == 0 and made == [b"r1.html", b"r2.html"],
          "--batch at names that are not UTF-8: its workers read those very files", (r.returncode, r.stderr, made))
    # --player-file into a folder whose name is not UTF-8, beside a look-alike.
    lookalike = os.path.join(os.fsencode(work), b"p\xef\xbf\xbd")
    os.mkdir(lookalike)
    r = run(program, ["--player-file", os.path.join(os.fsencode(work), b"p\xe9")])
    check(r.returncode == 2 and os.listdir(lookalike) == [], "--player-file into a missing folder that is not "
          "UTF-8: refused, the look-alike untouched", (r.returncode, r.stderr, os.listdir(lookalike)))
    os.mkdir(os.path.join(os.fsencode(work), b"p\xe9"))
    r = run(program, ["--player-file", os.path.join(os.fsencode(work), b"p\xe9")])
    check(r.returncode == 0 and os.listdir(os.path.join(os.fsencode(work), b"p\xe9")) == [PLAYER_NAME]
          and os.listdir(lookalike) == [], "--player-file into a folder that is not UTF-8: that very folder",
          (r.returncode, r.stderr))


def check_zero_width(program, work, base):
    for label, text, refused in (("zero-width space", "\u200b", True),
                                 ("joiners", "\u200c\u200d", True),
                                 ("word joiner and byte-order mark", "\u2060\ufeff", True),
                                 ("spaces and a zero-width space", " \u200b\u3000 ", True),
                                 ("a letter between them", "\u200bA\u200d", False)):
        proj = with_records(base, os.path.join(work, b"zw.tvp"), {RECORD_TEXT: text_record(text)})
        out = os.path.join(work, b"zw.gif")
        r = run(program, ["--export", out, "--seconds", "0.2", "--fps", "5", proj])
        err = r.stderr.decode("utf-8", "replace")
        if refused:
            check(r.returncode == 2 and "Nothing to export" in err and not os.path.exists(out),
                  "--export of %s only: refused as blank" % label, (r.returncode, err))
        else:
            check(r.returncode == 0 and os.path.exists(out), "--export of %s: saved" % label, (r.returncode, err))
        if os.path.exists(out):
            os.unlink(out)


def probe_size(path):
    r = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                        "-of", "csv=p=0", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return r.stdout.decode().strip()


def check_odd_sizes(program, work, base):
    if not shutil.which("ffprobe"):
        check(False, "ffprobe is installed (bash scripts/install-deps.sh --tests installs it)")
        return
    for w, h in ((641, 479), (1, 1), (640, 479)):
        proj = with_records(base, os.path.join(work, b"odd.tvp"),
                            {RECORD_WIDTH: str(w).encode(), RECORD_HEIGHT: str(h).encode()})
        for suffix in ("mp4", "webm", "gif"):
            out = os.path.join(work, b"odd." + suffix.encode())
            r = run(program, ["--export", out, "--seconds", "0.2", "--fps", "5", proj])
            err = r.stderr.decode("utf-8", "replace")
            size = probe_size(out)
            if suffix == "mp4":
                ew, eh = w + (w & 1), h + (h & 1)
                check(r.returncode == 0 and size == "%d,%d" % (ew, eh)
                      and ("saved as %d x %d" % (ew, eh)) in err and ("this %d x %d animation" % (w, h)) in err,
                      "MP4 of %d x %d: saved as %d x %d and said so" % (w, h, ew, eh), (r.returncode, size, err))
            else:
                check(r.returncode == 0 and size == "%d,%d" % (w, h) and "MP4" not in err,
                      "%s of %d x %d: exactly that size, no note" % (suffix, w, h), (r.returncode, size, err))
            if os.path.exists(out):
                os.unlink(out)


def sanitized(program):
    r = subprocess.run(["ldd", program], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return b"libasan" in r.stdout


def check_memory(program, work, base):
    # (Under AddressSanitizer, whose shadow memory needs terabytes of address
    # space, a limit only stops the program from starting: not run there.)
    if sanitized(program):
        print("skip  memory limits: the program is built with AddressSanitizer")
        return
    for side in (2048, 4096):
        proj = with_records(base, os.path.join(work, b"big.tvp"),
                            {RECORD_WIDTH: str(side).encode(), RECORD_HEIGHT: str(side).encode()})
        for suffix in ("mp4", "webm", "apng"):
            out = os.path.join(work, b"mem." + suffix.encode())
            r = run(program, ["--export", out, "--seconds", "0.2", "--fps", "5", proj], limit_as=300 << 20)
            lines = r.stderr.decode("utf-8", "replace").splitlines()
            if r.returncode == 0:
                # Made within the limit: then it is whole.
                check(probe_size(out) == "%d,%d" % (side, side),
                      "%d x %d %s in 300 MB: saved whole" % (side, side, suffix), lines)
                os.unlink(out)
                continue
            check(r.returncode == 2 and len(lines) == 1 and "not enough memory" in lines[0]
                  and lines[0].startswith("tarvo-code: "),
                  "%d x %d %s in 300 MB: exactly one line, naming memory" % (side, side, suffix),
                  (r.returncode, lines))
            check(not os.path.exists(out), "%d x %d %s in 300 MB: nothing saved" % (side, side, suffix))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tarvo-code", required=True)
    args = parser.parse_args()
    program = args.tarvo_code
    work = tempfile.mkdtemp(prefix="tarvo-targets-")
    try:
        wb = os.fsencode(work)
        base = os.path.join(wb, b"base.tvp")
        subprocess.run([program, "--new", "--save", base], check=True)
        project = with_records(base, os.path.join(wb, b"p.tvp"), {RECORD_TEXT: b"Grand Opening"})
        lines = [("line %d of a long list, long enough to make a large page" % i).encode() for i in range(1500)]
        changes = {RECORD_LAST_LINE: str(len(lines) - 1).encode()}
        for i, line in enumerate(lines):
            changes[RECORD_FIRST_LINE + i] = line
        long_project = with_records(base, os.path.join(wb, b"long.tvp"), changes)
        check_publish_table(program, wb, project, long_project)
        check_name_lengths(program, wb, project)
        check_zero_width(program, wb, base)
        check_odd_sizes(program, wb, base)
        check_memory(program, wb, base)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("every target behaves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
