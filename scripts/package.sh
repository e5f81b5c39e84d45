#!/usr/bin/env bash
# Builds the programs and makes the Debian package of Tarvo with CPack
# (cmake/install.cmake says what goes in and what it depends on).
#   bash scripts/package.sh [--built] [OUT_DIR]
# --built packs what the build folder holds without building (the build must
# be complete). OUT_DIR defaults to the build folder's package/. Prints the
# path of the .deb; `dpkg-deb -I` on it shows its control data.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TARVO_BUILD_DIR:-build}
make=1
if [ "${1:-}" = "--built" ]; then
  make=0
  shift
fi
out=${1:-$build/package}
[ "$make" -eq 0 ] || bash scripts/build.sh tarvo tarvo-code >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages" "$out/cpack.log"
ls "$out"/tarvo_*.deb
