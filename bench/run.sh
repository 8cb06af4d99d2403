#!/usr/bin/env bash
# Extraction benchmark: our archive component (win64, under Wine) against 7-Zip's 7za.exe under
# the same Wine, with native unzip as the floor. Two payloads: ~460 MiB in ~2,000 files of mixed
# size and compressibility, and 20,000 small files. Prints times, ratios and our peak working set.
# Then the installation: Setup.exe's run on the same archive (timed by the driver from the press
# of "&Fertigstellen" to the result text) against an NSIS installer of the same payload (zlib,
# amd64-unicode, silent), with Setup's ratios to 7za, NSIS and unzip and its peak working set.
#   bench/run.sh [runs] [sets]   (default 3 runs each, the best counts; sets "mixed small" by default)
# Everything it makes lives in build/bench (payloads, archives, a Wine prefix, the npm scratch).
# The machine should be otherwise idle: the figures are wall times.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-3}
sets=${2:-mixed small}
work="$root/build/bench"
mkdir -p "$work"

scripts/bootstrap.sh
# npm only for the benchmark: the tests do not need it, so the bootstrap list stays without it.
if ! command -v npm >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq npm >/dev/null
fi
# NSIS likewise, for the installer to compare Setup with.
if ! command -v makensis >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq nsis >/dev/null
fi
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j2 --target zv_extract_bench zv_install_bench Setup >/dev/null
bench_exe="$root/build/win64/bench/archive/zv_extract_bench.exe"
install_bench_exe="$root/build/win64/bench/install/zv_install_bench.exe"
setup_exe="$root/build/win64/src/setup/Setup.exe"
# The archive password is a build setting: the one this build tree was configured with.
password="$(sed -n 's/^ZV_ARCHIVE_PASSWORD:[A-Z]*=//p' build/win64/CMakeCache.txt)"
[ -n "$password" ] || { echo "bench: ZV_ARCHIVE_PASSWORD not found in build/win64/CMakeCache.txt" >&2; exit 1; }

# 7-Zip's Windows command-line build, from the npm package 7zip-bin.
sevenza="$work/npm/node_modules/7zip-bin/win/x64/7za.exe"
if [ ! -f "$sevenza" ]; then
  mkdir -p "$work/npm"
  (cd "$work/npm" && npm install --silent --no-audit --no-fund 7zip-bin >/dev/null)
fi

# Payload 1: ~460 MiB in 2,000 files. A third noise (already compressed data), a third base64
# (mildly compressible), a third structured text (highly compressible); sizes from 1 KiB to 4 MiB.
make_mixed() {
  local dir="$1"
  [ -f "$dir.done" ] && return 0
  rm -rf "$dir"; mkdir -p "$dir"
  RANDOM=4711
  local i size kind sub
  for i in $(seq 1 2000); do
    case $((RANDOM % 20)) in
      0) size=$((1048576 + RANDOM * 100)) ;;       # few large files, 1..4.1 MiB
      1|2|3) size=$((131072 + RANDOM * 25)) ;;      # medium, 128 KiB..0.9 MiB
      *) size=$((1024 + RANDOM * 2)) ;;             # many small, 1..65 KiB
    esac
    sub="$dir/data$((i % 23))/set$((i % 7))"
    mkdir -p "$sub"
    kind=$((i % 3))
    if [ $kind -eq 0 ]; then
      head -c "$size" /dev/urandom > "$sub/f$i.bin"
    elif [ $kind -eq 1 ]; then
      head -c $((size * 3 / 4)) /dev/urandom | base64 -w 76 | head -c "$size" > "$sub/f$i.txt"
    else
      seq -f "entity %g pos 12.5 7.25 0 hp 100 state idle" 1 $((size / 40 + 1)) | head -c "$size" > "$sub/f$i.dat"
    fi
  done
  touch "$dir.done"
}

# Payload 2: 20,000 small files (2..9 KiB) in 40 folders, mixed like the first.
make_small() {
  local dir="$1"
  [ -f "$dir.done" ] && return 0
  rm -rf "$dir"; mkdir -p "$dir"
  local k
  for k in $(seq 0 39); do
    mkdir -p "$dir/d$k"
    if [ $((k % 2)) -eq 0 ]; then
      head -c $((500 * (2048 + k * 180))) /dev/urandom | (cd "$dir/d$k" && split -a 3 -b $((2048 + k * 180)) - n)
    else
      seq -f "line %g of a small config file, value=42" 1 120000 | head -c $((500 * (2048 + k * 180))) |
        (cd "$dir/d$k" && split -a 3 -b $((2048 + k * 180)) - t)
    fi
  done
  touch "$dir.done"
}

make_archive() {
  local dir="$1" archive="$2"
  [ -f "$archive" ] && return 0
  (cd "$dir" && zip -q -r -P "$password" "$archive.tmp" .) && mv "$archive.tmp" "$archive"
}

echo "== preparing payloads and archives in $work"
set +o pipefail   # the generators cut endless streams short
make_mixed "$work/mixed"
make_small "$work/small"
set -o pipefail
make_archive "$work/mixed" "$work/mixed.zip"
make_archive "$work/small" "$work/small.zip"

export ZV_BUILD_ROOT="$work"
. "$root/tests/wine-env.sh"
zv_ensure_prefix
unset DISPLAY
# Setup is a window: it gets the prefix's own Xvfb; the command-line programs do not care.
ZV_OWN_DISPLAY=1 zv_ensure_display
# One wineserver for the whole run, so that no measurement pays for its start.
/usr/bin/wineserver -p 60
trap '"$root/tests/wine-stop.sh" "$work"' EXIT
winpath() { echo "Z:${1//\//\\}"; }

now() { date +%s.%N; }
best=""
measure() {  # measure <label> <command...>: best wall time of $runs runs into $best
  local label="$1"; shift
  local t r s
  best=""
  for r in $(seq 1 "$runs"); do
    rm -rf "$work/out"; mkdir -p "$work/out"; sync
    s=$(now)
    "$@" >"$work/last.log" 2>&1 || { echo "$label failed:"; cat "$work/last.log"; exit 1; }
    t=$(awk -v a="$(now)" -v b="$s" 'BEGIN { printf "%.3f", a - b }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then
      best=$t
      cp "$work/last.log" "$work/best.log"
    fi
  done
}

for set in $sets; do
  archive="$work/$set.zip"
  files=$(find "$work/$set" -type f | wc -l)
  mib=$(du -sm --apparent-size "$work/$set" | cut -f1)
  echo
  echo "== $set: $files files, $mib MiB, archive $(du -m "$archive" | cut -f1) MiB, best of $runs"
  measure ours "$ZV_WINE" "$bench_exe" "$(winpath "$archive")" "$(winpath "$work/out")\\" "$password"
  ours=$best
  ours_line=$(tail -n 1 "$work/best.log")
  diff -rq "$work/$set" "$work/out" >/dev/null || { echo "our extraction differs from the payload"; exit 1; }
  measure 7za "$ZV_WINE" "$sevenza" x -y -bso0 -bsp0 "-p$password" "-o$(winpath "$work/out")" "$(winpath "$archive")"
  seven=$best
  diff -rq "$work/$set" "$work/out" >/dev/null || { echo "7za's extraction differs from the payload"; exit 1; }
  measure unzip unzip -q -o -P "$password" "$archive" -d "$work/out"
  floor=$best
  printf '  ours (Wine)      %7.2f s   %s\n' "$ours" "$ours_line"
  printf '  7za.exe (Wine)   %7.2f s\n' "$seven"
  printf '  unzip (native)   %7.2f s\n' "$floor"
  printf '  ratio ours/7za   %7.2f   (below 1: we are faster)\n' "$(awk -v a="$ours" -v b="$seven" 'BEGIN { print a / b }')"
  printf '  ratio ours/unzip %7.2f\n' "$(awk -v a="$ours" -v b="$floor" 'BEGIN { print a / b }')"

  # The installation. Setup's package: Setup.exe with the archive and stand-in uninstaller files.
  pkg="$work/pkg-$set"
  rm -rf "$pkg"; mkdir -p "$pkg"
  cp "$setup_exe" "$pkg/Setup.exe"
  ln -f "$archive" "$pkg/ZelvoraDemo.dat"
  printf 'MZ stand-in' > "$pkg/uninstall.exe"
  printf 'stand-in' > "$pkg/uninstall.enu"
  installed="$work/out/Kalvex Media/Zelvora Demo"
  setup_best=""
  for r in $(seq 1 "$runs"); do
    rm -rf "$work/out"; mkdir -p "$work/out"; sync
    "$ZV_WINE" "$install_bench_exe" "$(winpath "$pkg/Setup.exe")" "$(winpath "$work/out")" >"$work/last.log" 2>&1 ||
      { echo "Setup failed:"; cat "$work/last.log"; exit 1; }
    t=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$work/last.log" | tail -n 1)
    if [ -z "$setup_best" ] || awk -v t="$t" -v b="$setup_best" 'BEGIN { exit !(t < b) }'; then
      setup_best=$t
      setup_line=$(tail -n 1 "$work/last.log")
    fi
  done
  diff -rq -x UnInstall "$work/$set" "$installed" >/dev/null || { echo "Setup's installation differs from the payload"; exit 1; }
  nsis_exe="$work/nsis-$set.exe"
  if [ ! -f "$nsis_exe" ]; then
    makensis -V1 -DPAYLOAD="$work/$set" -DOUTFILE="$nsis_exe.tmp" "$root/bench/install/payload.nsi" >/dev/null
    mv "$nsis_exe.tmp" "$nsis_exe"
  fi
  # NSIS takes /D= unquoted, so its folder has no blank.
  measure nsis "$ZV_WINE" "$nsis_exe" /S "/D=$(winpath "$work/out/nsis")"
  nsis=$best
  diff -rq -x UnInstall "$work/$set" "$work/out/nsis" >/dev/null || { echo "NSIS's installation differs from the payload"; exit 1; }
  printf '  Setup.exe run    %7.2f s   %s\n' "$setup_best" "$setup_line"
  printf '  NSIS (Wine)      %7.2f s   (whole process, silent)\n' "$nsis"
  printf '  ratio Setup/7za  %7.2f\n' "$(awk -v a="$setup_best" -v b="$seven" 'BEGIN { print a / b }')"
  printf '  ratio Setup/NSIS %7.2f\n' "$(awk -v a="$setup_best" -v b="$nsis" 'BEGIN { print a / b }')"
  printf '  ratio Setup/unzip %6.2f\n' "$(awk -v a="$setup_best" -v b="$floor" 'BEGIN { print a / b }')"
done
rm -rf "$work/out"
