#!/usr/bin/env bash
# The main window centres its whole frame (title bar and borders included) on
# the screen, under a real window manager that frames windows after they are
# mapped: Xvfb with twm. Runs the real program from a folder of this script's
# own, with the splash screen off.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo
need_tools Xvfb twm xwininfo
make_work --stop-jobs
# The program with its modules, in a folder of its own (its settings file goes there).
cp "$bin/tarvo" "$bin/tarvo-motion.so" "$bin/tarvo-sound.so" "$work/"
printf '[SplashScreen]\nOnOffStatus=Off\n' > "$work/tarvo.ini"
printf 'TitleFont "fixed"\nResizeFont "fixed"\nMenuFont "fixed"\nIconFont "fixed"\nIconManagerFont "fixed"\nUsePPosition "on"\n' > "$work/twmrc"

# A display of our own: Xvfb picks a free number and writes it to a pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
read -r -t 120 display <&3 || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
mkdir -m 700 "$work/runtime"
twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
# The window manager is ready once it has made its own windows on the root
# (it takes the root's redirection first); a loaded machine may take a while.
deadline=$((SECONDS + 120))
until [[ "$(xwininfo -root -children)" != *" 0 children."* ]] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
"$work/tarvo" 2>"$work/tarvo.log" &

client=""
deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ]; do
  client=$(xwininfo -name "Tarvo v1.4" 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$client" ] && break
  sleep 0.1
done
[ -n "$client" ] || { echo "FAIL: the main window did not appear: $(cat "$work/tarvo.log")"; exit 1; }

# Once framed, the frame is the window's parent below the root.
frame=""
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  parent=$(xwininfo -id "$client" -children | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
  if [ -n "$parent" ] && [ "$parent" != "$root" ]; then frame=$parent; break; fi
  sleep 0.1
done
[ -n "$frame" ] || { echo "FAIL: the window manager did not frame the window"; exit 1; }

value() { sed -n "s/^  $1: *\(-\?[0-9]*\).*/\1/p"; }
centred=1
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.2
  info=$(xwininfo -id "$frame")
  x=$(value "Absolute upper-left X" <<<"$info"); y=$(value "Absolute upper-left Y" <<<"$info")
  w=$(value "Width" <<<"$info"); h=$(value "Height" <<<"$info"); b=$(value "Border width" <<<"$info")
  # The outer edge of the frame, border included.
  left=$x; top=$y; right=$((x + w + 2 * b)); bottom=$((y + h + 2 * b))
  dx=$(( (left + right) - 1280 )); dy=$(( (top + bottom) - 1024 ))
  if [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then centred=0; break; fi
done
ctop=$(xwininfo -id "$client" | value "Absolute upper-left Y")
if [ "$centred" -ne 0 ]; then
  echo "FAIL: the frame spans x $left..$right, y $top..$bottom on a 1280 x 1024 screen (window top $ctop): not centred"
  exit 1
fi
[ "$ctop" -gt "$top" ] || { echo "FAIL: no title bar above the window (frame top $top, window top $ctop)"; exit 1; }
echo "PASS: frame x $left..$right, y $top..$bottom, window top $ctop"
