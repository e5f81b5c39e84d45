#!/usr/bin/env bash
# tarvo-code --save, run as a user would, against targets a save must not
# damage, and with file names that are not UTF-8:
#   a FIFO (and, for the superuser, a device node) is refused and stays
#   a read-only file is refused and keeps its bytes, whoever saves
#   past the file-size limit the real reason is reported, the old file intact
#   a name that is not UTF-8 saves and opens that very file, not a look-alike
#   --save given twice is refused
# Every file lives in this script's own temporary folder.
set -uo pipefail
. "$(dirname "$0")/script_setup.sh"
need_programs tarvo-code
prog="$bin/tarvo-code"
make_work
cd "$work" || exit 1

mkfifo fifo
if "$prog" --new --save fifo 2> err; then fail "a save onto a FIFO reported success"; fi
[ -p fifo ] || fail "the FIFO was replaced"
grep -q "not a regular file" err || fail "the FIFO message does not say why: $(cat err)"

if [ "$(id -u)" -eq 0 ]; then
  mknod device c 1 3
  if "$prog" --new --save device 2> err; then fail "a save onto a device node reported success"; fi
  [ -c device ] || fail "the device node was replaced"
else
  echo "skip: device node (needs the superuser)"
fi

printf 'old bytes' > readonly.tvp
chmod 0444 readonly.tvp
if "$prog" --new --save readonly.tvp 2> err; then fail "a save onto a read-only file reported success"; fi
[ "$(cat readonly.tvp)" = "old bytes" ] || fail "the read-only file was changed"

printf 'old bytes' > limited.tvp
if (ulimit -f 1; "$prog" --new --save limited.tvp 2> err); then fail "a save past the file-size limit reported success"; fi
grep -q "File too large" err || fail "the file-size message does not give the reason: $(cat err)"
[ "$(cat limited.tvp)" = "old bytes" ] || fail "the old file was changed by a failed save"

name=$'caf\xe9.tvp'
lookalike=$'caf\xef\xbf\xbd.tvp'
"$prog" --new --save "$name" 2> err || fail "saving to a name that is not UTF-8 failed: $(cat err)"
[ -f "$name" ] || fail "no file of the very name given"
[ -e "$lookalike" ] && fail "a look-alike name was written"
[ "$(stat -c %s "$name" 2>/dev/null)" = 5888 ] || fail "the file under that name is not a whole project"
printf 'not a project' > "$lookalike"
"$prog" --effect Zoom "$name" > out 2> err || fail "opening the name that is not UTF-8 failed: $(cat err)"
"$prog" --new --effect Zoom > want
cmp -s out want || fail "opening the name that is not UTF-8 did not give that file's tag"
rm -f "$lookalike"

if "$prog" --new --save a.tvp --save b.tvp 2> err; then fail "--save given twice was accepted"; fi
[ -e a.tvp ] || [ -e b.tvp ] && fail "--save given twice wrote a file"
grep -q "more than once" err || fail "--save twice: no clear message: $(cat err)"

[ "$failed" -eq 0 ] && echo "all save targets behave"
exit "$failed"
