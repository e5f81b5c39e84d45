#!/usr/bin/env bash
# Takes screenshots of the splash window and of the compile dialog's message
# of the real program under Xvfb, for the README:
#   docs/splash.png           the splash window during its animation
#   docs/compile-message.png  the "Information" message after Compile -> OK
# Usage: scripts/screenshot-extras.sh [build dir] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${TARVO_BUILD_DIR:-build}}
out=${2:-docs}
program="$build/bin/tarvo"
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two program folders of their own: one without a settings file (the splash
# is shown), one with the splash switched off.
mkdir -p "$work/splash" "$work/plain"
for d in splash plain; do
  cp "$program" "$work/$d/tarvo"
  for f in Tarvo.hlp tarvo.wav; do
    [ -f "$build/bin/$f" ] && cp "$build/bin/$f" "$work/$d/"
  done
done
printf '[SplashScreen]\nOnOffStatus=Off\n' > "$work/plain/tarvo.ini"

cat > "$work/shot.sh" <<'INNER'
#!/usr/bin/env bash
set -eu
work=$1 out=$2
wait_for() { # window name
  for _ in $(seq 1 50); do
    if xwininfo -name "$1" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  echo "no window named $1" >&2
  return 1
}

# The splash window, a little into its animation.
"$work/splash/tarvo" &
pid=$!
wait_for "Tarvo"
sleep 1.9
import -window "Tarvo" "$out/splash.png"
kill "$pid"; wait "$pid" 2>/dev/null || true

# Compile (Alt+C), OK (Enter) and the message that follows.
"$work/plain/tarvo" &
pid=$!
wait_for "Tarvo v1.4"
sleep 0.5
# The Compile button is the fifth of the command bar (49 pixels each, from x = 6).
main=$(xdotool search --name "^Tarvo v1.4$" | head -1)
xdotool mousemove --window "$main" 226 30 click 1
wait_for "Compile"
sleep 0.3
dialog=$(xdotool search --name "^Compile$" | head -1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --window "$dialog" Return
wait_for "Information"
sleep 0.5
import -window "Information" "$out/compile-message.png"
kill "$pid"; wait "$pid" 2>/dev/null || true
INNER
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shot.sh" "$work" "$out"
echo "wrote $out/splash.png and $out/compile-message.png"
