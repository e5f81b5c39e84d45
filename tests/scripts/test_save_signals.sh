#!/usr/bin/env bash
# Ctrl-C (SIGINT), SIGTERM or SIGHUP while a project or settings file is being
# saved: the program still ends by that signal, but only after the save, so
# no temporary file is left beside the target and the target is whole.
# The helper save_loop saves the file again and again; the signal comes at a
# moment of the script's choosing, almost always inside a save.
#   bash tests/scripts/test_save_signals.sh
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs save_loop tarvo-code
make_work

rounds=6
tries=0
for kind in project settings; do
  for sig in INT TERM HUP; do
    for round in $(seq 1 "$rounds"); do
      dir="$work/$kind-$sig-$round"
      mkdir "$dir"
      [ "$kind" = project ] && target="$dir/big.tvp" || target="$dir/tarvo.ini"
      "$bin/save_loop" "$kind" "$target" > "$dir/out" 2> "$dir/err" &
      pid=$!
      deadline=$((SECONDS + 120))
      while [ "$SECONDS" -lt "$deadline" ]; do
        grep -q saved "$dir/out" && break
        kill -0 "$pid" 2>> "$work/kill" || break
        sleep 0.05
      done
      grep -q saved "$dir/out" || { fail "$kind: save_loop did not save: $(head -c 300 "$dir/err")"; kill -KILL "$pid"; wait "$pid"; continue; }
      # A different moment each round, inside the saves that follow.
      sleep "0.0$((round * 13 % 10))$((round * 7 % 10))"
      kill -"$sig" "$pid"
      wait "$pid" 2>> "$work/jobs" # the shell's own note of the ended job
      status=$?
      tries=$((tries + 1))
      expected=$((128 + $(kill -l "$sig")))
      [ "$status" -eq "$expected" ] || fail "$kind, SIG$sig: exit status $status, not $expected (ended by the signal)"
      left="$(ls -A "$dir" | grep -v -x -e out -e err -e "$(basename "$target")")"
      [ -z "$left" ] && continue
      fail "$kind, SIG$sig, round $round: left behind: $left"
    done
    # The target the last round left is whole.
    if [ "$kind" = project ]; then
      "$bin/tarvo-code" --files --effect Curtain "$target" > "$work/check" 2>&1 \
        || fail "the project file left by SIG$sig does not open: $(head -c 300 "$work/check")"
      [ "$(stat -c %s "$target")" -eq $(( (46 + 32767) * 128 )) ] || fail "the project file left by SIG$sig is not whole"
    else
      grep -q '^File=/usr/bin/browser-[0-9]*$' "$target" || fail "the settings file left by SIG$sig is not whole: $(head -c 200 "$target")"
    fi
  done
done
[ "$failed" -eq 0 ] && echo "saves interrupted by SIGINT, SIGTERM and SIGHUP ($tries times): the program ends by the signal, no temporary file is left, the file is whole"
exit "$failed"
