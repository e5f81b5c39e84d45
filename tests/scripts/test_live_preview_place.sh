#!/usr/bin/env bash
# The live preview never covers the main window, under a real window manager
# (Xvfb with twm) on the smallest and the densest screens Tarvo is made for:
# 1024 x 768 at scale 1 and 1920 x 1080 at scale 2 (QT_SCALE_FACTOR=2). At
# scale 2 its picture of a 120 x 30 applet takes 240 x 60 screen pixels and is
# drawn at that density, not doubled from 120 x 30: a screenshot shows it.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo tarvo-code
need_tools Xvfb twm xwininfo import python3
make_work --stop-jobs
# The program with its modules, in a folder of its own (its settings file goes there).
cp "$bin/tarvo" "$bin/tarvo-motion.so" "$bin/tarvo-sound.so" "$work/"
printf 'TitleFont "fixed"\nResizeFont "fixed"\nMenuFont "fixed"\nIconFont "fixed"\nIconManagerFont "fixed"\nUsePPosition "on"\nRandomPlacement "on"\n' > "$work/twmrc"

# A project with a small applet on a pure green background: records 2 (the
# background colour), 39 and 40 (the applet's width and height) of a fresh one.
"$bin/tarvo-code" --new --save "$work/small.tvp" || { echo "FAIL: no project file"; exit 1; }
python3 - "$work/small.tvp" <<'PY' || { echo "FAIL: the project file could not be made"; exit 1; }
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
def put(record, text):
    at = (record - 1) * 128
    raw = text.encode("latin-1")
    data[at:at + 128] = struct.pack("<H", len(raw)) + raw + bytes(126 - len(raw))
put(2, " 65280")   # green (0x00BBGGRR)
put(39, "120")
put(40, "30")
open(path, "wb").write(bytes(data))
PY

value() { sed -n "s/^  $1: *\(-\?[0-9]*\).*/\1/p"; }
# The frame rectangle (x y right bottom, border included) of the window with this title.
frame_of() {
  local client parent root info x y w h b
  client=$(xwininfo -name "$1" 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$client" ] || return 1
  parent=$(xwininfo -id "$client" -children | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$parent" ] && [ "$parent" != "$root" ] || return 1
  info=$(xwininfo -id "$parent")
  x=$(value "Absolute upper-left X" <<<"$info"); y=$(value "Absolute upper-left Y" <<<"$info")
  w=$(value "Width" <<<"$info"); h=$(value "Height" <<<"$info"); b=$(value "Border width" <<<"$info")
  echo "$x $y $((x + w + 2 * b)) $((y + h + 2 * b)) $client"
}

failures=0
run() { # width height scale project
  local width=$1 height=$2 scale=$3 project=$4 display main live
  local dir="$work/run-$width-$scale"
  mkdir -p "$dir/runtime" "$dir/home" && chmod 700 "$dir/runtime"
  cp "$work/tarvo" "$work/tarvo-motion.so" "$work/tarvo-sound.so" "$dir/"
  printf '[SplashScreen]\nOnOffStatus=Off\n' > "$dir/tarvo.ini"
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 2>"$dir/xvfb.log" &
  local xvfb=$!
  read -r -t 120 display <&3 || { echo "FAIL: Xvfb did not start: $(cat "$dir/xvfb.log")"; return 1; }
  (
    export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/home" \
           QT_SCALE_FACTOR="$scale"
    twm -f "$work/twmrc" >"$dir/twm.log" 2>&1 &
    twm=$!
    # The window manager is ready once it has made its own windows on the root
    # (it takes the root's redirection first); a loaded machine may take a while.
    deadline=$((SECONDS + 120))
    until [[ "$(xwininfo -root -children)" != *" 0 children."* ]] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
    "$dir/tarvo" $project >"$dir/tarvo.log" 2>&1 &
    tarvo=$!
    # The main window's title names the project it opened.
    title="Tarvo v1.4"
    [ -z "$project" ] || title="$(basename "$project") - Tarvo v1.4"
    main="" live="" last="" same=0
    deadline=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.2
      main=$(frame_of "$title") || continue
      live=$(frame_of "Live Preview") || continue
      # Settled: the same places for a second (five readings running).
      if [ "$main $live" = "$last" ]; then same=$((same + 1)); else same=0; fi
      [ "$same" -ge 5 ] && break
      last="$main $live"
    done
    if [ -z "$main" ] || [ -z "$live" ]; then
      # Say which program is gone, if one is: a window manager or program that
      # ended on a loaded machine is not a fault of the windows' places.
      kill -0 $tarvo 2>/dev/null || { wait $tarvo; echo "tarvo ended with status $?"; }
      kill -0 $twm 2>/dev/null || { wait $twm; echo "the window manager ended with status $?: $(cat "$dir/twm.log")"; }
      echo "FAIL: ${width}x${height} at $scale: the windows did not appear: $(cat "$dir/tarvo.log")"
      kill $tarvo $twm 2>/dev/null
      exit 2
    fi
    read -r mx my mr mb _ <<<"$main"; read -r lx ly lr lb lclient <<<"$live"
    status=0
    echo "${width}x${height} at scale $scale: main window x $mx..$mr y $my..$mb, live preview x $lx..$lr y $ly..$lb"
    if [ "$lx" -lt "$mr" ] && [ "$mx" -lt "$lr" ] && [ "$ly" -lt "$mb" ] && [ "$my" -lt "$lb" ]; then
      echo "FAIL: the live preview's frame covers the main window's"; status=1
    fi
    if [ "$lx" -lt 0 ] || [ "$ly" -lt 0 ] || [ "$lr" -gt "$width" ] || [ "$lb" -gt "$height" ]; then
      echo "FAIL: the live preview's frame is not wholly on the screen"; status=1
    fi
    if [ -n "$project" ]; then
      import -display ":$display" -window "$lclient" "$dir/live.png" 2>/dev/null
      python3 - "$dir/live.png" "$scale" <<'PY' || status=1
import sys, zlib, struct
# The green area of the screenshot is the picture; read the PNG ourselves.
def read_png(path):
    data = open(path, "rb").read()
    pos, chunks = 8, {}
    width = height = 0
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[ctype]
            assert depth == 8
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    i = 0
    for _ in range(height):
        f = raw[i]; line = bytearray(raw[i + 1:i + 1 + stride]); i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]; c = prev[x - channels] if x >= channels else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line)); prev = line
    return width, height, channels, rows
w, h, ch, rows = read_png(sys.argv[1])
scale = int(float(sys.argv[2]))
px = lambda x, y: tuple(rows[y][x * ch:x * ch + 3])
green = [(x, y) for y in range(h) for x in range(w) if px(x, y) == (0, 255, 0)]
if not green:
    print("FAIL: no picture (no green) in the live preview"); sys.exit(1)
xs = [p[0] for p in green]; ys = [p[1] for p in green]
left, top, right, bottom = min(xs), min(ys), max(xs) + 1, max(ys) + 1
print("picture: %d x %d screen pixels" % (right - left, bottom - top))
ok = (right - left, bottom - top) == (120 * scale, 30 * scale)
# Doubled from a smaller picture, every 2 x 2 block is of one colour; drawn
# at the screen's density, the letters' edges split blocks.
split = 0
for y in range(top, bottom - 1, scale):
    for x in range(left, right - 1, scale):
        block = {px(x + dx, y + dy) for dx in range(scale) for dy in range(scale)}
        split += len(block) > 1
print("2 x 2 blocks of more than one colour: %d" % split)
if not ok:
    print("FAIL: the picture should be %d x %d screen pixels" % (120 * scale, 30 * scale)); sys.exit(1)
if scale > 1 and split < 10:
    print("FAIL: the picture is a blown-up 1x picture"); sys.exit(1)
PY
    fi
    kill $tarvo $twm 2>/dev/null
    exit $status
  )
  local result=$?
  kill $xvfb 2>/dev/null
  wait $xvfb 2>/dev/null
  return $result
}

# A run whose windows did not appear in time (a machine busy with other work)
# is tried once more; the places are judged only on windows that appeared.
attempt() {
  local result
  run "$@"; result=$?
  if [ $result -eq 2 ]; then
    echo "trying $1x$2 at $3 once more"
    run "$@"; result=$?
  fi
  return $result
}
attempt 1024 768 1 "" || failures=$((failures + 1))
attempt 1920 1080 2 "" || failures=$((failures + 1))
attempt 1920 1080 2 "$work/small.tvp" || failures=$((failures + 1))
[ $failures -eq 0 ] || { echo "FAIL: $failures of 3 runs"; exit 1; }
echo "PASS: the live preview stays off the main window at both scales and is sharp at 2x"
