#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests) and starts it.
# The arguments go on to the program (tarvo --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh tarvo
build=${TARVO_BUILD_DIR:-build}
exec "$build/bin/tarvo" "$@"
