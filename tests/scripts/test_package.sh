#!/usr/bin/env bash
# Makes the Debian package from the build (scripts/package.sh --built) and
# checks it: its name and version, that it depends on the Qt 6 libraries the
# programs link and on Qt's platform plugins, that it holds the programs,
# their files in /usr/share/tarvo, the desktop files, the gzipped man pages,
# the copyright file and changelog, that lintian (Debian's package checker)
# finds no error in it, and that unpacked the programs run and find their files.
# A tool it needs that is missing is named, with how to install it.
# The package is made in this script's own temporary folder.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
build="$(cd "$bin/.." && pwd)"
missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps objdump file gzip lintian; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: missing: ${missing[*]} (bash scripts/install-deps.sh --tests installs them)"
  exit 1
fi
make_work

deb="$(TARVO_BUILD_DIR="$build" bash "$src/scripts/package.sh" --built "$work/out")" || { echo "FAIL: scripts/package.sh"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: scripts/package.sh made no package ($deb)"; exit 1; }
version="$(sed -n 's/^project(Tarvo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
[ "$(basename "$deb")" = "tarvo_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected package name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
grep -qE '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[^@<> ]+>$' <<<"$(field Maintainer)" \
  || fail "Maintainer is '$(field Maintainer)', not a name and an address"
depends="$(field Depends)"
# The modules' libraries (the script engine, FFmpeg's, Qt Multimedia) too.
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6multimedia6 libqt6qml6 libavcodec59 \
           qt6-qpa-plugins libc6; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for path in ./usr/bin/tarvo ./usr/bin/tarvo-code ./usr/share/tarvo/Tarvo.hlp ./usr/share/tarvo/tarvo.wav \
            ./usr/share/tarvo/tarvo-player.js ./usr/share/applications/tarvo.desktop \
            ./usr/share/metainfo/io.github.tarvo.Tarvo.metainfo.xml ./usr/share/mime/packages/tarvo.xml \
            ./usr/share/icons/hicolor/48x48/apps/tarvo.png ./usr/share/man/man1/tarvo.1.gz \
            ./usr/share/man/man1/tarvo-code.1.gz ./usr/share/doc/tarvo/copyright ./usr/share/doc/tarvo/changelog.gz; do
  grep -qx -- "$path" "$work/contents" || fail "the package lacks $path"
done
grep -q '^\./usr/bin/.*\.\(hlp\|wav\|js\)$' "$work/contents" && fail "the package puts data files into /usr/bin"
for module in tarvo-motion.so tarvo-sound.so; do
  grep -qE "^\./usr/lib/([^/]+/)?tarvo/$module\$" "$work/contents" || fail "the package lacks the module $module in usr/lib"
done

# Debian's own checks: no error (warnings and notes are shown, not failed).
lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1
status=$?
grep -E '^[EW]: ' "$work/lintian"
[ "$status" -eq 0 ] || fail "lintian finds errors in the package (exit status $status): $(grep -m 20 -E '^E: ' "$work/lintian")"
grep -qE '^E: ' "$work/lintian" && fail "lintian reports errors"

# Unpacked (not installed), the programs run and find their files in usr/share/tarvo.
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
[ "$("$work/root/usr/bin/tarvo-code" --version)" = "tarvo-code $version" ] || fail "the packed tarvo-code does not run"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$work/root/usr/bin/tarvo" --help > "$work/help" 2>&1 \
  || fail "the packed tarvo --help failed: $(head -c 300 "$work/help")"
grep -qx "  help    $work/root/usr/share/tarvo/Tarvo.hlp" "$work/help" || fail "the packed tarvo does not find its help file"

[ "$failed" -eq 0 ] && echo "package: $(basename "$deb") with its dependencies and files: all checks passed"
exit "$failed"
