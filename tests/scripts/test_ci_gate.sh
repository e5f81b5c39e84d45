#!/usr/bin/env bash
# What fails CI: .ci/run run in this script's own temporary folder, with each
# step's script replaced by a stand-in that reports and exits as the case
# says. A failing test run, a sanitizer report in the libraries' tests or a
# fuzz finding fails the run, with the step's report in the output, and the
# fuzz step still runs after a sanitizer finding; the window tests under the
# sanitizers never fail it, and are skipped when the run's time is nearly
# spent. Every step's time and result is in the closing summary.
#   bash tests/scripts/test_ci_gate.sh
set -uo pipefail
src="${TARVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

tree="$work/tree"
mkdir -p "$tree/.ci" "$tree/scripts"
cp "$src/.ci/run" "$tree/.ci/run"
# A stand-in: notes its call, prints a report line and exits with the status
# the case gives in STUB_<NAME> (0 when unset); NAME is the step's, with its
# first argument when that is a word (STUB_SANITIZE_LIBRARIES).
stub() {
  cat > "$tree/scripts/$1" <<STUB
#!/usr/bin/env bash
name=$2
[[ "\${1:-}" =~ ^[a-z]+$ ]] && name+=_\$1
echo "$1 \$*" >> "\$STUB_CALLS"
var=STUB_\${name^^}
status=\${!var:-0}
echo "report of \$name: exit \$status"
exit "\$status"
STUB
}
stub install-deps.sh install
stub test.sh test
stub sanitize.sh sanitize
stub fuzz.sh fuzz

# case | settings | expected exit (0 or 1) | calls expected, in order | lines the output must hold (;-separated)
cases=(
  "all pass||0|install-deps.sh --tests;test.sh;sanitize.sh libraries;fuzz.sh 30;sanitize.sh windows|=== CI summary"
  "failing test run|STUB_TEST=1|1|install-deps.sh --tests;test.sh|report of test: exit 1;build and test \(scripts/test.sh\) .* FAILED \(exit 1\)"
  "sanitizer report|STUB_SANITIZE_LIBRARIES=1|1|install-deps.sh --tests;test.sh;sanitize.sh libraries;fuzz.sh 30;sanitize.sh windows|report of sanitize_libraries: exit 1;sanitizers: libraries' tests .* FAILED \(exit 1\)"
  "fuzz finding|STUB_FUZZ=1|1|install-deps.sh --tests;test.sh;sanitize.sh libraries;fuzz.sh 30;sanitize.sh windows|report of fuzz: exit 1;fuzzing, 30 s per target .* FAILED \(exit 1\)"
  "both findings|STUB_SANITIZE_LIBRARIES=1 STUB_FUZZ=1|1|install-deps.sh --tests;test.sh;sanitize.sh libraries;fuzz.sh 30;sanitize.sh windows|report of sanitize_libraries: exit 1;report of fuzz: exit 1"
  "window tests fail|STUB_SANITIZE_WINDOWS=1|0|install-deps.sh --tests;test.sh;sanitize.sh libraries;fuzz.sh 30;sanitize.sh windows|sanitizers: window tests \(not gating\) .* FAILED \(exit 1\)"
  "no time for the window tests|TARVO_CI_MINUTES=10|0|install-deps.sh --tests;test.sh;sanitize.sh libraries;fuzz.sh 30|sanitizers: window tests \(not gating\): skipped"
  "fuzz time given|TARVO_FUZZ_SECONDS=5 STUB_FUZZ=1|1|install-deps.sh --tests;test.sh;sanitize.sh libraries;fuzz.sh 5;sanitize.sh windows|fuzzing, 5 s per target .* FAILED"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name settings want calls lines <<< "$c"
  : > "$work/calls"
  out="$(env -u TARVO_CI_MINUTES -u TARVO_FUZZ_SECONDS STUB_CALLS="$work/calls" $settings bash "$tree/.ci/run" 2>&1)"
  got=$?
  [ "$got" -ne 0 ] && got=1
  [ "$got" = "$want" ] || fail "$name: exit $got, expected $want"
  had="$(paste -sd';' "$work/calls" | sed 's/ *;/;/g; s/ *$//')"
  [ "$had" = "$calls" ] || fail "$name: steps run: '$had', expected '$calls'"
  IFS=';' read -ra needs <<< "$lines"
  for n in "${needs[@]}"; do
    grep -qE -- "$n" <<< "$out" || fail "$name: output lacks /$n/"
  done
  # Every step that ran has a line of its own in the summary, with its time.
  summary="$(sed -n '/^=== CI summary/,$p' <<< "$out")"
  steps=$(grep -cE '^[a-z].* +[0-9]+ s  (passed|FAILED)' <<< "$summary")
  [ "$steps" -eq "$(wc -l < "$work/calls")" ] || fail "$name: $steps timed lines in the summary for $(wc -l < "$work/calls") steps"
done
[ "$failed" -eq 0 ] && echo "PASS: CI gate"
exit "$failed"
