#!/usr/bin/env bash
# Screen readers can name every control: the real program runs under Xvfb on
# a private session bus with the desktop's accessibility bus, Qt's bridge
# switched on, and a real AT-SPI client walks its tree and fails on any
# focusable control without a name, or named by its value or with padding,
# and on a line list whose lines are not its items (tests/accessibility/walk_tree.py).
# The program opens a project with three lines; Qt may log no complaint
# about an accessible child it could not make.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo
need_tools Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is missing (bash scripts/install-deps.sh --tests installs it)"; exit 1; }

make_work --stop-jobs
# The program with its modules, in a folder of its own (its settings file goes there).
cp "$bin/tarvo" "$bin/tarvo-motion.so" "$bin/tarvo-sound.so" "$work/"
cp "$src/docs/demo/welcome.tvp" "$work/lines.tvp"
printf '[SplashScreen]\nOnOffStatus=Off\n' > "$work/tarvo.ini"

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
read -r -t 20 display <&3 || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
mkdir -m 700 "$work/runtime" "$work/home"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" \
       XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=1 TARVO_WALKER="$src/tests/accessibility/walk_tree.py"

# The session bus starts the accessibility bus on demand (org.a11y.Bus).
dbus-run-session -- bash -c '
  "'"$work"'/tarvo" "'"$work"'/lines.tvp" >"'"$work"'/tarvo.log" 2>&1 &
  tarvo=$!
  /usr/bin/python3 "$TARVO_WALKER" \
    --expect-tabs Ricochet Hopscotch Zoom Slither Serpent Ripple Curtain Wanderer Marquee Scatter Undulate Morph \
    --expect-description "Zoom: Tarvo, playing" \
    --expect-lines "Welcome" "to Tarvo" "text that moves"
  status=$?
  kill $tarvo 2>/dev/null
  wait $tarvo 2>/dev/null
  exit $status
'
status=$?
if [ $status -ne 0 ]; then
  echo "--- tarvo's output:"; cat "$work/tarvo.log"
  echo "FAIL: the accessibility tree"
  exit 1
fi
log="$(cat "$work/tarvo.log")"
case "$log" in
  *"Cannot create accessible"*) echo "$log"; echo "FAIL: Qt could not make an accessible child"; exit 1 ;;
esac
echo "PASS: every focusable control has a name of its own, and the lines are the list's items"
