#!/usr/bin/env bash
# Installs the build into a staging folder (cmake --install --prefix) and
# checks what a user's system gets:
#   the layout: programs in bin, the modules tarvo loads in lib/tarvo (or the
#     system's library folder), the files they read in share/tarvo, the
#     desktop entry, the icons (SVG and 16 to 256 pixels), the project file
#     type, the metainfo and the man pages (gzipped) in their usual places,
#     the copyright file and changelog in share/doc/tarvo, nothing else
#   the desktop entry, the metainfo and the man pages pass their checkers
#   every option --help lists is in the program's man page
#   the installed programs run from there: tarvo-code writes the player that
#     is installed, and tarvo finds its help, sound and player in share/tarvo
#     (what tarvo --help reports, on no display at all)
# Everything lives in this script's own temporary folder.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
build="$(cd "$bin/.." && pwd)"
make_work
need_tools cmake desktop-file-validate appstreamcli groff python3

usr="$work/usr"
cmake --install "$build" --prefix "$usr" > "$work/install.log" 2>&1 || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# The layout, exactly.
sizes="16 32 48 64 128 256"
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$libdir" ] || fail "CMAKE_INSTALL_LIBDIR is not in the build's cache"
{
  printf '%s\n' bin/tarvo bin/tarvo-code "$libdir/tarvo/tarvo-motion.so" "$libdir/tarvo/tarvo-sound.so" \
    share/tarvo/Tarvo.hlp share/tarvo/tarvo.wav share/tarvo/tarvo-player.js \
    share/applications/tarvo.desktop share/metainfo/io.github.tarvo.Tarvo.metainfo.xml \
    share/mime/packages/tarvo.xml share/man/man1/tarvo.1.gz share/man/man1/tarvo-code.1.gz \
    share/doc/tarvo/copyright share/doc/tarvo/changelog.gz \
    share/icons/hicolor/scalable/apps/tarvo.svg \
    share/icons/hicolor/scalable/mimetypes/application-x-tarvo-project.svg
  for s in $sizes; do
    echo "share/icons/hicolor/${s}x${s}/apps/tarvo.png"
    echo "share/icons/hicolor/${s}x${s}/mimetypes/application-x-tarvo-project.png"
  done
} | sort > "$work/want"
(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort) > "$work/got"
diff "$work/want" "$work/got" > "$work/layout.diff" || { cat "$work/layout.diff"; fail "the installed files are not the expected ones (< missing, > extra)"; }
for f in Tarvo.hlp tarvo.wav tarvo-player.js; do
  cmp -s "$src/resources/$f" "$usr/share/tarvo/$f" || fail "share/tarvo/$f is not resources/$f"
done
[ -x "$usr/bin/tarvo" ] && [ -x "$usr/bin/tarvo-code" ] || fail "the programs are not executable"

# Each PNG is square and of its folder's size.
for s in $sizes; do
  for png in "$usr/share/icons/hicolor/${s}x${s}"/*/*.png; do
    python3 - "$png" "$s" <<'PY' || fail "${png#$usr/} is not a ${s}x${s} PNG"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
size = int(sys.argv[2])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (size, size) else 1)
PY
  done
done

# The desktop entry: valid, starts tarvo with the file, names the project type and the icon.
entry="$usr/share/applications/tarvo.desktop"
desktop-file-validate "$entry" > "$work/dfv" 2>&1 || { cat "$work/dfv"; fail "desktop-file-validate rejects tarvo.desktop"; }
[ -s "$work/dfv" ] && { cat "$work/dfv"; fail "desktop-file-validate has remarks on tarvo.desktop"; }
grep -qx 'Exec=tarvo %f' "$entry" || fail "the desktop entry does not start tarvo with %f"
grep -qx 'MimeType=application/x-tarvo-project;' "$entry" || fail "the desktop entry does not name the project type"
grep -qx 'Icon=tarvo' "$entry" || fail "the desktop entry does not name the icon tarvo"
grep -q 'type="application/x-tarvo-project"' "$usr/share/mime/packages/tarvo.xml" || fail "the MIME file does not define the project type"

# The metainfo: valid, for this version, with the README's picture as its screenshot.
meta="$usr/share/metainfo/io.github.tarvo.Tarvo.metainfo.xml"
appstreamcli validate --no-net "$meta" > "$work/asv" 2>&1 || { cat "$work/asv"; fail "appstreamcli rejects the metainfo"; }
version="$("$usr/bin/tarvo-code" --version)"
[ "$version" = "tarvo-code $(sed -n 's/^project(Tarvo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" ] \
  || fail "tarvo-code --version says '$version', not the project's version"
grep -q "<release version=\"${version#tarvo-code }\"" "$meta" || fail "the metainfo's release is not ${version#tarvo-code }"
shot="$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$meta")"
case "$shot" in
  https://*/docs/main-window.png) [ -f "$src/docs/main-window.png" ] || fail "docs/main-window.png is missing" ;;
  *) fail "the metainfo's screenshot is not docs/main-window.png: '$shot'" ;;
esac
grep -q '<launchable type="desktop-id">tarvo.desktop</launchable>' "$meta" || fail "the metainfo does not launch tarvo.desktop"

# The man pages: clean for groff, and each documents every option of its program.
for prog in tarvo tarvo-code; do
  gzip -d -c "$usr/share/man/man1/$prog.1.gz" > "$work/$prog.1" || fail "$prog.1.gz is not gzip"
  page="$work/$prog.1"
  groff -t -man -Tutf8 -ww -z "$page" > "$work/groff" 2>&1 || fail "groff fails on $prog.1"
  [ -s "$work/groff" ] && { cat "$work/groff"; fail "groff warns on $prog.1"; }
  QT_QPA_PLATFORM=offscreen "$usr/bin/$prog" --help > "$work/help" 2>/dev/null || fail "$prog --help failed"
  options="$(grep -oE -- '--[a-z][a-z-]*' "$work/help" | sort -u)"
  [ -n "$options" ] || fail "$prog --help lists no options"
  for option in $options; do
    grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$page" || fail "$prog.1 does not document $option"
  done
done

# The installed tarvo-code writes the player that is installed beside it.
mkdir "$work/site"
"$usr/bin/tarvo-code" --player-file "$work/site" || fail "installed tarvo-code --player-file failed"
cmp -s "$work/site/tarvo-player.js" "$usr/share/tarvo/tarvo-player.js" || fail "the player tarvo-code writes is not the installed one"

# The installed tarvo finds its files in share/tarvo; no display is needed to ask.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$usr/bin/tarvo" --help > "$work/help" 2> "$work/err"
status=$?
[ "$status" -eq 0 ] || { cat "$work/err"; fail "installed tarvo --help: exit status $status"; }
for pair in help:Tarvo.hlp sound:tarvo.wav player:tarvo-player.js; do
  what="${pair%%:*}" name="${pair#*:}"
  found="$(sed -n "s/^  $what  *//p" "$work/help")"
  [ "$found" = "$usr/share/tarvo/$name" ] || fail "installed tarvo finds its $what at '$found', not in share/tarvo"
done

[ "$failed" -eq 0 ] && echo "install: layout, desktop files, man pages and the installed programs: all checks passed"
exit "$failed"
