#!/usr/bin/env bash
# Configures and builds Tarvo into ./build (or $TARVO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TARVO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
