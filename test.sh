#!/usr/bin/env bash
# All tests: installs what is missing, builds host, win64 and win32, runs the host tests with the
# fuzzers, then the Windows tests and the end-to-end scenarios under Wine, then the 32-bit tier:
# chosen scenarios against the shipped 32-bit programs, emulated.
set -uo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh || exit 1
export ZV_OWN_DISPLAY=1   # never put test windows on a person's screen
trap 'tests/wine-stop.sh build/win64' EXIT

scripts/build.sh || exit 1

summary() {  # reads "N% tests passed, F tests failed out of T" from a ctest log
  sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n 1
}
# The tests of a ctest log that failed once and passed when run again.
retried() {
  awk '/Test +#[0-9]+: .*\*\*\*/ { for (i = 1; i < NF; i++) if ($i ~ /^#[0-9]+:$/) failed[$(i + 1)] = 1 }
       /Test +#[0-9]+: .* Passed/ { for (i = 1; i < NF; i++) if ($i ~ /^#[0-9]+:$/ && failed[$(i + 1)]) print $(i + 1) }' "$1"
}
status=0
ctest --preset host 2>&1 | tee build/host-ctest.log; [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
ctest --preset win64 --repeat until-pass:2 2>&1 | tee build/win64-ctest.log; [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
ctest --preset win32 --repeat until-pass:2 2>&1 | tee build/win32-ctest.log; [ "${PIPESTATUS[0]}" -eq 0 ] || status=1

read -r hf ht <<<"$(summary build/host-ctest.log)"
read -r wf wt <<<"$(summary build/win64-ctest.log)"
read -r tf tt <<<"$(summary build/win32-ctest.log)"
hf=${hf:-0}; ht=${ht:-0}; wf=${wf:-0}; wt=${wt:-0}; tf=${tf:-0}; tt=${tt:-0}
echo
echo "host: $((ht - hf)) of $ht passed; windows: $((wt - wf)) of $wt passed; 32-bit: $((tt - tf)) of $tt passed"
echo "all tests: $((ht - hf + wt - wf + tt - tf)) passed, $((hf + wf + tf)) failed"
again="$(retried build/win64-ctest.log; retried build/win32-ctest.log)"
if [ -n "$again" ]; then echo "passed only when run again:" $again; else echo "no test needed a second run"; fi
exit $status
