#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, makes both editions of the
# installation package in dist/, then shows the package working under Wine: Setup's wizard to a
# finished installation, what it created, the uninstaller, and the machine back as it was.
#   ./run.sh               headless when there is no DISPLAY; else the wizards on your screen
#   ./run.sh --headless    always the walk-through in a private Xvfb, with screenshots
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
headless=""
for a in "$@"; do
  case "$a" in
    --headless) headless=1 ;;
    *) echo "usage: ./run.sh [--headless]" >&2; exit 2 ;;
  esac
done
[ -n "${DISPLAY:-}" ] || headless=1

phase() { printf '\n== %s\n' "$*"; }

phase "1/6 bootstrap"
scripts/bootstrap.sh
phase "2/6 build (host, win64, win32)"
scripts/build.sh

phase "3/6 package: dist/de and dist/en"
product="$root/out/product"
rm -rf "$product" && mkdir -p "$product"
cp -r assets/product/. "$product/"
cp build/win32/src/game/Zelvora.exe "$product/"
mkdir -p "$product/saves"   # empty folder: a directory-only entry in the archive
missing=""
[ -f build/win32/src/uninstall/uninstall.exe ] || missing="uninstall.exe (src/uninstall) is not built yet"
if [ -n "$missing" ]; then
  echo "NOT YET: $missing, so no package can be made."
  exit 0
fi
for lang in de en; do
  tools/package/make-package.sh "$product" "$lang" "$root/dist/$lang"
done
for lang in de en; do
  echo "dist/$lang:"
  (cd "dist/$lang" && for f in *; do printf '  %-20s %9d bytes\n' "$f" "$(stat -c %s "$f")"; done)
done

# The walk-through installs the German package as it ships: dist/de with its 32-bit programs,
# which Wine runs under QEMU's emulation. Only where this machine cannot run 32-bit programs does
# it take the 64-bit twins, packed the same way, and says so.
phase "4/6 the package to walk through"
if why=$(scripts/win32-check.sh 2>&1); then
  walk_pkg="$root/dist/de"
  echo "$why"
  echo "walking dist/de: the German edition as it ships"
  walked="dist/de, the shipped 32-bit programs"
else
  walk_pkg="$root/out/demo-package"
  tools/package/make-package.sh --build build/win64 "$product" de "$walk_pkg" >/dev/null
  echo "$why"
  echo "walking out/demo-package instead: the German edition with the 64-bit twins of Setup.exe and"
  echo "uninstall.exe, since the shipped 32-bit programs cannot run on this machine"
  walked="out/demo-package, the 64-bit twins (this machine cannot run the 32-bit programs)"
fi
for f in Setup.exe uninstall.exe; do printf '  %-14s %s\n' "$f" "$(file -b "$walk_pkg/$f")"; done
export ZV_BUILD_ROOT="$root/out" ZV_WINEPREFIX="$root/out/wineprefix"
if [ -n "$headless" ]; then
  export ZV_OWN_DISPLAY=1
  # A fresh machine each time, so that "before" is not the last run's "after".
  tests/wine-stop.sh "$root/out" || true
  rm -rf "$root/out/wineprefix" "$root/out/wineprefix.lock"
fi
. tests/wine-env.sh
zv_ensure_prefix
zv_ensure_display
trap 'tests/wine-stop.sh "$root/out" || true' EXIT
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
cpath() { echo "C:$(echo "${1#"$WINEPREFIX/drive_c"}" | tr / '\\')"; }  # a file inside the prefix's C:
wine() { "$ZV_WINE" "$@"; }

if [ -z "$headless" ]; then
  echo "Starting Setup.exe on your display ($DISPLAY): click through it."
  (cd "$walk_pkg" && wine Setup.exe) || true
  uninstaller=$(find "$WINEPREFIX/drive_c" -ipath '*/UnInstall/uninstall.exe' | head -n 1)
  if [ -n "$uninstaller" ]; then
    echo "Setup ended. Starting the installed uninstaller: ${uninstaller#"$WINEPREFIX/drive_c/"}"
    wine "$(cpath "$uninstaller")" || true
  fi
  echo "Done. The Wine prefix is out/wineprefix; ./run.sh --headless walks through it by itself."
  exit 0
fi

drive="$WINEPREFIX/drive_c"
regkeys=('HKLM\Software\Wow6432Node' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall')
snapshot() {  # files outside the Windows folder, and the registry below the keys Setup writes
  (cd "$drive" && find . -path ./windows -prune -o -print | LC_ALL=C sort) >"$1.files"
  : >"$1.reg"
  for k in "${regkeys[@]}"; do wine reg query "$k" /s 2>/dev/null | tr -d '\r' >>"$1.reg" || true; done
}
screens="$root/out/screens"
rm -rf "$screens" && mkdir -p "$screens"
snapshot "$root/out/before"

phase "5/6 Setup: the wizard to a finished installation"
demo=build/win64/tests/e2e/demo/zv_demo.exe
status=0
wine "$demo" setup "$(winpath "$walk_pkg")" "$(winpath "$screens")" || status=$?
snapshot "$root/out/installed"
echo "created files and folders:"
comm -13 "$root/out/before.files" "$root/out/installed.files" | sed 's|^\./|  C:/|'
echo "registry (32-bit view) after Setup, changed lines:"
diff "$root/out/before.reg" "$root/out/installed.reg" | sed -n 's/^> /  /p' || true
script=$(find "$drive" -ipath '*/UnInstall/uninstall.dat' | head -n 1)
if [ -n "$script" ]; then
  echo "the uninstall script ${script#"$drive"/}:"
  # ANSI (code page 1252), or UTF-8 with its byte-order mark when a name needs it.
  if [ "$(head -c 3 "$script" | od -An -tx1 | tr -d ' \n')" = efbbbf ]; then sed '1s/^\xEF\xBB\xBF//' "$script"
  else iconv -f CP1252 -t UTF-8 "$script"; fi | tr -d '\r' | sed 's/^/  /'
fi
if [ $status -ne 0 ]; then
  if [ ! -d src/install ]; then
    echo "NOT YET: the installation run (src/install) is not in this tree; Setup stops at its result line."
    exit 0
  fi
  echo "Setup's walk-through failed (exit $status)"; exit 1
fi

phase "6/6 Uninstall: back as it was"
uninstaller=$(find "$drive" -ipath '*/UnInstall/uninstall.exe' | head -n 1)
if [ -z "$uninstaller" ]; then
  echo "NOT YET: the installation left no UnInstall/uninstall.exe (the installation run is not complete yet)."
  exit 1
fi
wine "$demo" uninstall "$(cpath "$uninstaller")" "$(winpath "$screens")" || status=$?
snapshot "$root/out/uninstalled"
echo "left until the next restart (the running uninstaller cannot delete itself):"
comm -13 "$root/out/before.files" "$root/out/uninstalled.files" | sed 's|^\./|  C:/|'
# The restart carries out the deletions the uninstaller left to the system.
"$ZV_WINE" wineboot -r >/dev/null 2>&1 || true
snapshot "$root/out/after"
left_files=$(comm -13 "$root/out/before.files" "$root/out/after.files")
if [ -z "$left_files" ]; then
  echo "after a restart of Wine: no file or folder left"
else
  echo "left after a restart of Wine:"; echo "$left_files" | sed 's|^\./|  C:/|'; status=1
fi
# Values decide; keys that hold nothing (a parent the script does not name) are only listed.
values() { awk '/^HKEY_/ { key = $0; next } /^    / { print key " | " $0 }' "$1"; }
keys() { grep '^HKEY_' "$1" | LC_ALL=C sort; }
if diff <(values "$root/out/before.reg") <(values "$root/out/after.reg") >/dev/null; then
  echo "registry values: as before"
else
  echo "registry values differ:"
  diff <(values "$root/out/before.reg") <(values "$root/out/after.reg") | sed -n 's/^[<>] /  /p' || true
  status=1
fi
left=$(comm -13 <(keys "$root/out/before.reg") <(keys "$root/out/after.reg"))
[ -z "$left" ] || { echo "empty keys left (parents the script does not name):"; echo "$left" | sed 's/^/  /'; }

echo
echo "walked:      $walked"
echo "packages:    $root/dist/de, $root/dist/en"
echo "screenshots: $screens ($(ls "$screens" | wc -l) pages)"
exit $status
