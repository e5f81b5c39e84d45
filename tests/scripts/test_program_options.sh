#!/usr/bin/env bash
# --help and --version of the built tarvo and tarvo-code, run as a user would:
#   exit status 0, the text on standard output, nothing on standard error
#   --version: "<program> <the project's version>" and nothing more
#   tarvo --help: usage with [FILE], its options, where its files are found
#   tarvo answers both without a window: it needs no display at all (on the
#     X11 platform with no display, making a window would end the program
#     with an error), and it returns at once on the offscreen platform
#   tarvo with an unknown option: one line on standard error, exit status 2,
#     with or without a display
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo tarvo-code
make_work
version="$(sed -n 's/^project(Tarvo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
[ -n "$version" ] || { echo "FAIL: no VERSION in CMakeLists.txt"; exit 1; }

# run PLATFORM PROGRAM ARGS...: the program with no display, stopped after 60
# seconds should it open a window and wait; sets $status, out and err files.
run() {
  local platform="$1"; shift
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" XDG_RUNTIME_DIR="$work" \
    timeout 60 "$@" > "$work/out" 2> "$work/err"
  status=$?
}

for platform in offscreen xcb; do
  for prog in tarvo tarvo-code; do
    for opt in --version -v; do
      run "$platform" "$bin/$prog" "$opt"
      [ "$status" -eq 0 ] || fail "$prog $opt on $platform: exit status $status $(head -c 300 "$work/err")"
      [ "$(cat "$work/out")" = "$prog $version" ] || fail "$prog $opt on $platform printed '$(head -c 200 "$work/out")'"
      [ -s "$work/err" ] && fail "$prog $opt on $platform wrote to standard error: $(head -c 300 "$work/err")"
    done
    run "$platform" "$bin/$prog" --help
    [ "$status" -eq 0 ] || fail "$prog --help on $platform: exit status $status $(head -c 300 "$work/err")"
    [ -s "$work/err" ] && fail "$prog --help on $platform wrote to standard error: $(head -c 300 "$work/err")"
    for part in "Usage: " "-h, --help" "-v, --version"; do
      grep -qF -- "$part" "$work/out" || fail "$prog --help on $platform lacks '$part'"
    done
    if [ "$prog" = tarvo ]; then
      grep -qF "[options] [FILE]" "$work/out" || fail "tarvo --help does not show [FILE]"
      grep -qF "Project file (.tvp) to open." "$work/out" || fail "tarvo --help does not say what FILE is"
      # In the build tree the files lie beside the program.
      for pair in help:Tarvo.hlp sound:tarvo.wav player:tarvo-player.js; do
        what="${pair%%:*}" name="${pair#*:}"
        found="$(sed -n "s/^  $what  *//p" "$work/out")"
        [ "$found" -ef "$bin/$name" ] || fail "tarvo --help names its $what '$found', not $bin/$name"
      done
    fi
  done
done

# A wrong command line is reported with or without a display (on X11 with no
# display the windows could not be made: the line is checked before).
for platform in offscreen xcb; do
  run "$platform" "$bin/tarvo" --bogus
  [ "$status" -eq 2 ] || fail "tarvo --bogus on $platform: exit status $status, not 2: $(head -c 300 "$work/err")"
  [ -s "$work/out" ] && fail "tarvo --bogus on $platform printed on standard output"
  grep -q "^tarvo: Unknown option 'bogus'" "$work/err" \
    || fail "tarvo --bogus on $platform: no message naming the option: $(head -c 300 "$work/err")"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "tarvo --bogus on $platform wrote more than one line: $(head -c 300 "$work/err")"
done
run xcb "$bin/tarvo" a.tvp b.tvp
[ "$status" -eq 2 ] || fail "tarvo with two files on xcb: exit status $status, not 2: $(head -c 300 "$work/err")"
grep -q "^tarvo: only one FILE" "$work/err" || fail "tarvo with two files on xcb: $(head -c 300 "$work/err")"

# The man page describes every option tarvo-code --help lists.
help=$("$bin/tarvo-code" --help)
man="$src/resources/man/tarvo-code.1.in"
for option in $(grep -oE '^  (-[a-z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+'); do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$man" || fail "the man page of tarvo-code does not describe $option"
done

[ "$failed" -eq 0 ] && echo "tarvo and tarvo-code --help and --version: all checks passed"
exit "$failed"
