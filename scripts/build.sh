#!/usr/bin/env bash
# Configures and builds Tarvo into ./build (or $TARVO_BUILD_DIR): everything,
# or only the targets named (and what they need).
#   bash scripts/build.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TARVO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
