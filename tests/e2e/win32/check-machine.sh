#!/usr/bin/env bash
# The 32-bit tier's first entry: check-machine.sh <win32-check.sh> <e2e-programs.txt>
# Fails with the missing piece named when this machine cannot run 32-bit programs, when the win32
# tree's list of programs is not there, or when a program it lists is missing or not 32-bit.
set -uo pipefail
"$1" || exit 1
list=$2
if [ ! -f "$list" ]; then
  echo "the 32-bit tier has no programs: $list is missing (cmake --preset win32, then cmake --build --preset win32)" >&2
  exit 1
fi
status=0
IFS='|' read -r -a entries < <(tr -d '\r\n' < "$list")
for entry in "${entries[@]}"; do
  name=${entry%%=*} path=${entry#*=}
  if [ ! -f "$path" ]; then
    echo "the 32-bit tier's $name is not built: $path (cmake --build --preset win32)" >&2; status=1
  elif ! file -b "$path" | grep -q '^PE32 .*Intel 80386'; then
    echo "the 32-bit tier's $name is no 32-bit program: $path is $(file -b "$path")" >&2; status=1
  else
    echo "$name: $path"
  fi
done
exit $status
