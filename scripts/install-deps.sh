#!/usr/bin/env bash
# Installs the Debian packages Tarvo needs. Safe to run again: packages already
# present are left alone.
#   bash scripts/install-deps.sh          what building and running the program need
#   bash scripts/install-deps.sh --tests  that, and what the tests, sanitizers,
#                                         fuzzing, benchmarks and packaging need
set -euo pipefail
# Building and running: compiler, Qt, the export libraries, fonts for every script.
run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-declarative-dev
  qt6-qpa-plugins
  libgif-dev libimagequant-dev libwebp-dev libpng-dev zlib1g-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libgl1-mesa-dev
  fonts-dejavu-core fonts-liberation fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
)
# Tests, sanitizers, fuzzing, benchmarks, the desktop files and the package;
# ccache keeps compiles for the next build of the same kind (CMakeLists.txt).
test_packages=(
  ccache clang libclang-rt-14-dev
  xvfb xauth dbus dbus-x11 xdotool x11-utils twm xfonts-base
  at-spi2-core python3-pyatspi
  sox imagemagick ffmpeg gifsicle webp
  python3 python3-html5lib
  chromium
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev file lintian
)
packages=("${run_packages[@]}")
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  "") ;;
  *) echo "usage: bash scripts/install-deps.sh [--tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" == *"install ok installed"* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Tarvo needs these Debian packages; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  SUDO=sudo
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
