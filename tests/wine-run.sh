#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine in this build tree's prefix.
set -uo pipefail
exe="$1"; shift
if [ -z "${ZV_BUILD_ROOT:-}" ]; then
  d=$(cd "$(dirname "$exe")" && pwd)
  while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  ZV_BUILD_ROOT="$d"
fi
. "$(dirname "$0")/wine-env.sh"
zv_ensure_prefix
zv_ensure_display || exit 1
exec "$ZV_WINE" "$exe" "$@"
