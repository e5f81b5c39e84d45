#!/usr/bin/env bash
# Installs what is missing, builds Tarvo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build=${TARVO_BUILD_DIR:-build}
if [ -x "$build/bin/tarvo" ]; then
  exec "$build/bin/tarvo" "$@"
else
  exec "$build/bin/tarvo-code" "$@"
fi
