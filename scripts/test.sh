#!/usr/bin/env bash
# Installs what is missing, builds Tarvo and runs every test (QtTest programs
# on the offscreen platform and the scripted tests, via CTest).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
build=${TARVO_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
