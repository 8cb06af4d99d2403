#!/usr/bin/env bash
# Configures and builds the three trees: host (Linux), win64 (the twin the tests run), win32 (shipped).
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in host win64 win32; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- -k 0 2>&1 | grep -vE '^\[[0-9]+/[0-9]+\] ' || true
  cmake --build --preset "$preset" >/dev/null   # fails the script when the build failed
done
