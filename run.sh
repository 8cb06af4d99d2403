#!/usr/bin/env bash
# The main job: installs what is missing, builds everything and shows the result.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
scripts/build.sh
echo
echo "== built programs"
for f in build/win32/src/*/*.exe build/win64/src/*/*.exe; do
  [ -f "$f" ] && printf '%-45s %s\n' "$f" "$(file -b "$f" | cut -d, -f1-2)"
done
