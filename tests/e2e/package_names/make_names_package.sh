#!/usr/bin/env bash
# A product folder with German and Czech names, packed by the maker's tool as a maker would.
# Usage: make_names_package.sh <product folder> <package folder> <Windows build tree> <lngtool>
set -euo pipefail
product="$1" package="$2" build="$3" lngtool="$4"
repo="$(cd "$(dirname "$0")/../../.." && pwd)"
rm -rf "$product"
mkdir -p "$product/Docs" "$product/Grafik" "$product/Spielstände"
printf 'Zelvora Demo\r\n' > "$product/Zelvora.exe"
for i in $(seq 1 200); do printf 'Übersicht der Level %d\r\n' "$i"; done > "$product/Docs/Übersicht.txt"
printf '1 €\r\n' > "$product/Grafik/Größe €.txt"
printf 'Čeština\r\n' > "$product/Docs/Čeština.txt"
"$repo/tools/package/make-package.sh" --build "$build" --lngtool "$lngtool" "$product" de "$package"
