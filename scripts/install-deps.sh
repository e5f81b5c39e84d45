#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarvo need.
# Safe to run again: packages already present are left alone.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-declarative-dev
  libgif-dev libimagequant-dev libwebp-dev
  libgl1-mesa-dev
  qt6-qpa-plugins
  xvfb xauth dbus dbus-x11 xdotool x11-utils twm xfonts-base
  sox imagemagick
  python3
  chromium
  fonts-dejavu-core fonts-liberation
  # checking and packaging the desktop files, man pages and the Debian package
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
