#!/usr/bin/env bash
# Makes the uninstaller's icon with ImageMagick: Setup's shell icon with a red removal badge, at
# 48, 32 and 16 pixels. Run once after a design change and commit the result. The header picture
# is Setup's banner (assets/setup/banner.jpg), so that both programs look alike.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
i=0
for s in 48 32 16; do
  # The badge: a red disc in the lower right corner with a white bar.
  c=$((s * 3 / 4)); r=$((s / 4)); bar=$((s / 8)); half=$(((s + 31) / 32))
  convert "../setup/setup.ico[$i]" -alpha set \
    -fill '#FFFFFF' -draw "circle $c,$c $c,$((c + r))" \
    -fill '#D32F2F' -draw "circle $c,$c $c,$((c + r - (s + 23) / 24))" \
    -fill white -draw "rectangle $((c - bar)),$((c - half)) $((c + bar)),$((c + half - 1 + (s > 16 ? 1 : 0)))" \
    "$tmp/icon-$s.png"
  i=$((i + 1))
done
convert "$tmp/icon-48.png" "$tmp/icon-32.png" "$tmp/icon-16.png" uninstall.ico
