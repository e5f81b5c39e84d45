# The opening the scripted tests share; each sources it after its `set` line:
#   . "$(dirname "$0")/script_setup.sh"
# src is the source tree and bin the folder of the built programs
# (TARVO_SOURCE_DIR and TARVO_BIN_DIR, as CTest sets them; else this tree and
# its build/bin). A script records each fault with `fail` and ends with
# `exit "$failed"`.
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
bin="${TARVO_BIN_DIR:-$src/build/bin}"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# need_programs NAME...: each a built program in $bin, or the script ends failing.
need_programs() {
  local name
  for name in "$@"; do
    [ -x "$bin/$name" ] || { echo "FAIL: $name not found in $bin"; exit 1; }
  done
}

# need_tools TOOL...: each on the PATH, or the script ends failing, saying what
# installs it.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 ||
      { echo "FAIL: $tool is missing (bash scripts/install-deps.sh --tests installs it)"; exit 1; }
  done
}

# have_chromium: true when Debian's Chromium is installed. Without it a CI run
# ends failing; elsewhere it is false, and the script leaves its browser part out.
have_chromium() {
  command -v chromium >/dev/null 2>&1 && return 0
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: chromium is not installed (bash scripts/install-deps.sh --tests installs it)" >&2
    exit 1
  fi
  return 1
}

# skip_without_chromium: ends the script, skipped, when have_chromium is false.
skip_without_chromium() {
  have_chromium ||
    { echo "skipped: chromium is not installed (bash scripts/install-deps.sh --tests installs it)"; exit 0; }
}

# make_work [--stop-jobs]: work, a temporary folder of the script's own,
# removed when the script ends (after its background jobs are stopped, with
# --stop-jobs).
make_work() {
  work="$(mktemp -d)"
  if [ "${1:-}" = --stop-jobs ]; then
    trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
  else
    trap 'rm -rf "$work"' EXIT
  fi
}

# private_session: from here on the script works in $work as a user of its
# own with no display: HOME is $work, the runtime folder $work/runtime.
private_session() {
  cd "$work" || exit 1
  export HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 runtime
  unset DISPLAY
}
