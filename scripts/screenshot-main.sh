#!/usr/bin/env bash
# Takes a screenshot of the main window of the real program under Xvfb and
# writes it to docs/main-window.png (used by the README).
# Usage: scripts/screenshot-main.sh [build dir] [output png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${TARVO_BUILD_DIR:-build}}
out=${2:-docs/main-window.png}
program="$build/bin/tarvo"
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program folder of its own, with the splash screen switched off.
cp "$program" "$work/tarvo"
[ -f "$build/bin/Tarvo.hlp" ] && cp "$build/bin/Tarvo.hlp" "$work/"
printf '[SplashScreen]\nOnOffStatus=Off\n' > "$work/tarvo.ini"
cat > "$work/shot.sh" <<'INNER'
#!/usr/bin/env bash
set -eu
"$1/tarvo" &
pid=$!
for _ in $(seq 1 50); do
  if xwininfo -name "Tarvo v1.4" >/dev/null 2>&1; then break; fi
  sleep 0.2
done
sleep 1
import -window "Tarvo v1.4" "$2"
kill "$pid"
wait "$pid" 2>/dev/null || true
INNER
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shot.sh" "$work" "$out"
echo "wrote $out"
