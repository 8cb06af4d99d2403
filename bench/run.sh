#!/usr/bin/env bash
# Extraction benchmark: our archive component (win64, under Wine) against 7-Zip's 7za.exe under
# the same Wine, with native unzip as the floor. Two payloads: ~460 MiB in ~2,000 files of mixed
# size and compressibility, and 20,000 small files. Prints times, ratios and our peak working set.
# Then the installation and the removal, each as whole processes side by side with NSIS (zlib,
# amd64-unicode, silent; its uninstaller deletes file by file): Setup.exe driven through its pages
# by a driver that presses each button as soon as it is enabled, timed from its start to its end
# and split into its parts (the run from "&Fertigstellen" to the result text among them); then
# the installed uninstall.exe the same way, its replay timed from the confirming "&Yes" to the
# result. Ratios to NSIS, 7za and unzip, peak working sets.
#   bench/run.sh [runs] [sets]   (default 3 runs each, the best counts; sets "mixed small lines")
#   ZV_BENCH_PROGRAMS=<folder> bench/run.sh ...   measures that folder's Setup.exe and uninstall.exe
#   ZV_BENCH_LINES="2000 20000" bench/run.sh ...    the "lines" set with other sizes (in files)
# Sets: "mixed" and "small" are the payloads; "lines" replays scripts of about 2,000, 20,000 and
# 100,000 lines over as many empty files (the time per line must stay flat); "requests" counts
# the Wine server requests per file of Setup's run and the uninstaller's replay on a wineserver of
# its own that traces every request (slow; not in the default).
# Everything it makes lives in build/bench (payloads, archives, Wine prefixes, the npm scratch).
# The machine should be otherwise idle: the figures are wall times.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-3}
sets=${2:-mixed small lines}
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
cmake --build --preset win64 -j2 --target zv_extract_bench zv_install_bench Setup uninstall >/dev/null
bench_exe="$root/build/win64/bench/archive/zv_extract_bench.exe"
driver_exe="$root/build/win64/bench/install/zv_install_bench.exe"
setup_exe="$root/build/win64/src/setup/Setup.exe"
uninstall_exe="$root/build/win64/src/uninstall/uninstall.exe"
# ZV_BENCH_PROGRAMS: a folder with another build's Setup.exe and uninstall.exe to measure instead,
# e.g. the programs before a change, side by side under the same load.
if [ -n "${ZV_BENCH_PROGRAMS:-}" ]; then
  setup_exe="$ZV_BENCH_PROGRAMS/Setup.exe"; uninstall_exe="$ZV_BENCH_PROGRAMS/uninstall.exe"
  echo "== programs from $ZV_BENCH_PROGRAMS"
fi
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

# NSIS's uninstall list for a payload: every file, then every folder, the deepest first.
make_unlist() {
  local dir="$1" list="$2"
  (cd "$dir" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
   cd "$dir" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') >"$list"
}

echo "== preparing payloads and archives in $work"
set +o pipefail   # the generators cut endless streams short
for set in $sets; do
  case $set in
    mixed) make_mixed "$work/mixed"; make_archive "$work/mixed" "$work/mixed.zip" ;;
    small) make_small "$work/small"; make_archive "$work/small" "$work/small.zip" ;;
    requests) make_mixed "$work/mixed"; make_archive "$work/mixed" "$work/mixed.zip"
              make_small "$work/small"; make_archive "$work/small" "$work/small.zip" ;;
  esac
done
set -o pipefail

export ZV_BUILD_ROOT="$work"
. "$root/tests/wine-env.sh"
zv_ensure_prefix
unset DISPLAY
# Setup is a window: it gets the prefix's own Xvfb; the command-line programs do not care.
ZV_OWN_DISPLAY=1 zv_ensure_display
# One wineserver for the whole run, so that no measurement pays for its start.
/usr/bin/wineserver -p 60 2>/dev/null || true   # or the one that runs already
# The uninstaller leaves itself to be deleted at the next start of Wine, which is now: done before
# anything is copied to the paths it named, not while a measurement uses them.
"$ZV_WINE" wineboot >/dev/null 2>&1 || true
# Wine starts its desktop process for the first program with a window and ends it with the last
# program of the session; a waiting program keeps the session, so that every window meets the
# desktop already there, as on Windows (else each start of Setup and of the uninstaller waits for
# it, about half a second).
"$ZV_WINE" "$driver_exe" hold >/dev/null 2>&1 &
trace_prefix="$work/wineprefix-trace"
trap '"$root/tests/wine-stop.sh" "$work"; if [ -d "$trace_prefix" ]; then WINEPREFIX="$trace_prefix" /usr/bin/wineserver -k 2>/dev/null || true; fi' EXIT
winpath() { echo "Z:${1//\//\\}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# field <name> <line>: the value of name=value in a driver's line
field() { sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p" <<<"$2"; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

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
    if [ -z "$best" ] || below "$t" "$best"; then
      best=$t
      cp "$work/last.log" "$work/best.log"
    fi
  done
}
timed() {  # timed <command...>: runs it, its wall time into $took
  local s; s=$(now)
  "$@" >"$work/last.log" 2>&1 || { echo "failed: $*"; cat "$work/last.log"; exit 1; }
  took=$(awk -v a="$(now)" -v b="$s" 'BEGIN { printf "%.3f", a - b }')
}
# only_left <folder> <file>: nothing but File (the running uninstaller, which cannot delete
# itself) is left in Folder
only_left() {
  local left; left=$(cd "$1" && find . -type f | sed 's|^\./||')
  [ "$left" = "$2" ] || { echo "left after the removal in $1:"; echo "$left" | head; exit 1; }
}

# Setup's package: Setup.exe with the archive, the uninstaller and a stand-in language file.
make_package() {
  local pkg="$1" archive="$2"
  rm -rf "$pkg"; mkdir -p "$pkg"
  cp "$setup_exe" "$pkg/Setup.exe"
  cp "$uninstall_exe" "$pkg/uninstall.exe"
  ln -f "$archive" "$pkg/ZelvoraDemo.dat"
  printf 'stand-in' > "$pkg/uninstall.enu"
}

install_and_remove() {
  local set="$1" archive="$work/$1.zip"
  local files mib
  files=$(find "$work/$set" -type f | wc -l)
  mib=$(du -sm --apparent-size "$work/$set" | cut -f1)
  echo
  echo "== $set: $files files, $mib MiB, archive $(du -m "$archive" | cut -f1) MiB, best of $runs"
  measure ours "$ZV_WINE" "$bench_exe" "$(winpath "$archive")" "$(winpath "$work/out")\\" "$password"
  local ours=$best ours_line
  ours_line=$(tail -n 1 "$work/best.log")
  diff -rq "$work/$set" "$work/out" >/dev/null || { echo "our extraction differs from the payload"; exit 1; }
  measure 7za "$ZV_WINE" "$sevenza" x -y -bso0 -bsp0 "-p$password" "-o$(winpath "$work/out")" "$(winpath "$archive")"
  local seven=$best
  diff -rq "$work/$set" "$work/out" >/dev/null || { echo "7za's extraction differs from the payload"; exit 1; }
  measure unzip unzip -q -o -P "$password" "$archive" -d "$work/out"
  local floor=$best
  printf '  ours (Wine)       %7.2f s   %s\n' "$ours" "$ours_line"
  printf '  7za.exe (Wine)    %7.2f s\n' "$seven"
  printf '  unzip (native)    %7.2f s\n' "$floor"
  printf '  ratio ours/7za    %7.2f   (below 1: we are faster)\n' "$(ratio "$ours" "$seven")"
  printf '  ratio ours/unzip  %7.2f\n' "$(ratio "$ours" "$floor")"

  # The installation and its removal, each run on a fresh destination. The archive's first and
  # last file entries split Setup's run into the steps before, the entries and the steps after.
  local pkg="$work/pkg-$set" installed="$work/out/Kalvex Media/Zelvora Demo"
  make_package "$pkg" "$archive"
  local entries first last last_size
  entries=$(zipinfo -1 "$archive" | grep -v '/$')
  first=$(head -n 1 <<<"$entries"); last=$(tail -n 1 <<<"$entries")
  last_size=$(stat -c %s "$work/$set/$last")
  local setup_line="" remove_line="" r line
  for r in $(seq 1 "$runs"); do
    rm -rf "$work/out"; mkdir -p "$work/out"; sync
    "$ZV_WINE" "$driver_exe" setup "$(winpath "$pkg/Setup.exe")" "$(winpath "$work/out")" \
      "${first//\//\\}" "${last//\//\\}" "$last_size" >"$work/last.log" 2>&1 ||
      { echo "Setup failed:"; cat "$work/last.log"; exit 1; }
    line=$(tail -n 1 "$work/last.log")
    if [ -z "$setup_line" ] || below "$(field whole "$line")" "$(field whole "$setup_line")"; then setup_line=$line; fi
    [ "$r" -eq 1 ] && { diff -rq -x UnInstall "$work/$set" "$installed" >/dev/null ||
      { echo "Setup's installation differs from the payload"; exit 1; }; }
    sync
    "$ZV_WINE" "$driver_exe" uninstall "$(winpath "$installed/UnInstall/uninstall.exe")" >"$work/last.log" 2>&1 ||
      { echo "the uninstaller failed:"; cat "$work/last.log"; exit 1; }
    line=$(tail -n 1 "$work/last.log")
    if [ -z "$remove_line" ] || below "$(field whole "$line")" "$(field whole "$remove_line")"; then remove_line=$line; fi
    only_left "$work/out" "Kalvex Media/Zelvora Demo/UnInstall/uninstall.exe"
  done

  local nsis_exe="$work/nsis-$set.exe"
  if [ ! -f "$nsis_exe" ]; then
    make_unlist "$work/$set" "$work/nsis-$set.nsh"
    makensis -V1 -DPAYLOAD="$work/$set" -DUNLIST="$work/nsis-$set.nsh" -DOUTFILE="$nsis_exe.tmp" \
      "$root/bench/install/payload.nsi" >/dev/null
    mv "$nsis_exe.tmp" "$nsis_exe"
  fi
  # NSIS takes /D= and _?= unquoted, so its folder has no blank.
  local nsis="" nsis_remove=""
  for r in $(seq 1 "$runs"); do
    rm -rf "$work/out"; mkdir -p "$work/out"; sync
    timed "$ZV_WINE" "$nsis_exe" /S "/D=$(winpath "$work/out/nsis")"
    if [ -z "$nsis" ] || below "$took" "$nsis"; then nsis=$took; fi
    [ "$r" -eq 1 ] && { diff -rq -x UnInstall "$work/$set" "$work/out/nsis" >/dev/null ||
      { echo "NSIS's installation differs from the payload"; exit 1; }; }
    sync
    timed "$ZV_WINE" "$work/out/nsis/UnInstall/uninstall.exe" /S "_?=$(winpath "$work/out/nsis")"
    if [ -z "$nsis_remove" ] || below "$took" "$nsis_remove"; then nsis_remove=$took; fi
    only_left "$work/out" "nsis/UnInstall/uninstall.exe"
  done

  local whole run replay remove_whole
  whole=$(field whole "$setup_line"); run=$(field run "$setup_line")
  remove_whole=$(field whole "$remove_line"); replay=$(field replay "$remove_line")
  printf '  Setup.exe whole   %7.2f s   %s\n' "$whole" "$setup_line"
  printf '  Setup.exe run     %7.2f s   (from "&Fertigstellen" to the result)\n' "$run"
  printf '  NSIS (Wine)       %7.2f s   (whole process, silent)\n' "$nsis"
  printf '  ratio whole/NSIS  %7.2f   (goal 1.0 or less)\n' "$(ratio "$whole" "$nsis")"
  printf '  ratio run/NSIS    %7.2f\n' "$(ratio "$run" "$nsis")"
  printf '  ratio run/7za     %7.2f\n' "$(ratio "$run" "$seven")"
  printf '  ratio run/unzip   %7.2f\n' "$(ratio "$run" "$floor")"
  printf '  uninstall whole   %7.2f s   %s\n' "$remove_whole" "$remove_line"
  printf '  uninstall replay  %7.2f s   (from the confirming "&Yes" to the result)\n' "$replay"
  printf '  NSIS uninstall    %7.2f s   (whole process, silent, in place)\n' "$nsis_remove"
  printf '  ratio replay/NSIS %7.2f   (goal 0.7 or less)\n' "$(ratio "$replay" "$nsis_remove")"
  printf '  ratio whole/NSIS  %7.2f   (the uninstaller as a whole process)\n' "$(ratio "$remove_whole" "$nsis_remove")"
}

# A tree of Files empty files, 500 to a folder, and the script that Setup would have written
# for it: the destination and the uninstall folder, then each folder before its files.
make_lines_tree() {
  local files="$1" dir="$work/lines-$1"
  [ -f "$dir.done" ] && return 0
  rm -rf "$dir"; mkdir -p "$dir/Zelvora Demo/UnInstall"
  local k
  for k in $(seq 0 $((files / 500 - 1))); do
    mkdir "$dir/Zelvora Demo/d$k"
    (cd "$dir/Zelvora Demo/d$k" && touch $(seq -f "f%g.dat" 0 499))
  done
  touch "$dir.done"
}
write_lines_script() {  # write_lines_script <files> <destination as Windows path, with "\">
  ZV_DEST="$2" awk -v files="$1" 'BEGIN {
    d = ENVIRON["ZV_DEST"]
    printf "%sUnInstall\\\r\nrmDir;%s\r\nrmDir;%sUnInstall\\\r\n", d, d, d
    for (k = 0; k < files / 500; k++) {
      printf "rmDir;%sd%d\\\r\n", d, k
      for (i = 0; i < 500; i++) printf "Delete;%sd%d\\f%d.dat\r\n", d, k, i
    }
  }'
}

replay_lines() {
  echo
  echo "== lines: the uninstaller's replay over scripts of growing length (empty files, 500 a folder), best of $runs"
  local files per_line line lines best_line r dest took_best prev_lines="" prev_took="" slope
  for files in ${ZV_BENCH_LINES:-2000 20000 100000}; do
    make_lines_tree "$files"
    best_line=""
    for r in $(seq 1 "$runs"); do
      rm -rf "$work/out"; mkdir -p "$work/out"
      cp -a "$work/lines-$files" "$work/out/lines"
      dest="$(winpath "$work/out/lines/Zelvora Demo")\\"
      write_lines_script "$files" "$dest" >"$work/out/lines/Zelvora Demo/UnInstall/uninstall.dat"
      cp "$uninstall_exe" "$work/out/lines/Zelvora Demo/UnInstall/uninstall.exe"
      printf 'stand-in' >"$work/out/lines/Zelvora Demo/UnInstall/uninstall.enu"
      sync
      "$ZV_WINE" "$driver_exe" uninstall "$(winpath "$work/out/lines/Zelvora Demo/UnInstall/uninstall.exe")" \
        >"$work/last.log" 2>&1 || { echo "the uninstaller failed:"; cat "$work/last.log"; exit 1; }
      line=$(tail -n 1 "$work/last.log")
      if [ -z "$best_line" ] || below "$(field replay "$line")" "$(field replay "$best_line")"; then best_line=$line; fi
      only_left "$work/out/lines" "Zelvora Demo/UnInstall/uninstall.exe"
    done
    lines=$(write_lines_script "$files" "$dest" | wc -l)
    took_best=$(field replay "$best_line")
    per_line=$(awk -v t="$took_best" -v n="$lines" 'BEGIN { printf "%.1f", t / n * 1e6 }')
    # Linear: each line added since the last size costs what the lines before cost.
    slope=""
    [ -n "$prev_lines" ] && slope=$(awk -v t="$took_best" -v p="$prev_took" -v n="$lines" -v m="$prev_lines" \
      'BEGIN { printf "%.1f us a line added", (t - p) / (n - m) * 1e6 }')
    printf '  %6d lines  replay %7.2f s  %6.1f us a line  %s  whole %s s  peak working set %s KiB\n' \
      "$lines" "$took_best" "$per_line" "${slope:-(first)}" "$(field whole "$best_line")" \
      "$(field peak_working_set_kib "$best_line")"
    prev_lines=$lines; prev_took=$took_best
  done
}

# Counts the server requests of Setup's run and of the uninstaller's replay on a wineserver of a
# prefix of its own that traces every request. The driver marks the start and end of each with
# named events, which the trace shows; the requests of the program's threads between them count.
count_requests() {
  echo
  echo "== requests: Wine server requests per file (a wineserver of its own tracing every request)"
  local set="$1" archive="$work/$1.zip" files trace="$work/trace-$1.log"
  files=$(find "$work/$set" -type f | wc -l)
  (
    export WINEPREFIX="$trace_prefix"
    zv_ensure_prefix
    /usr/bin/wineserver -k 2>/dev/null || true
    /usr/bin/wineserver -f -p -d1 2>"$trace" &
    local server=$!
    sleep 1
    local pkg="$work/pkg-trace"
    make_package "$pkg" "$archive"
    rm -rf "$work/out"; mkdir -p "$work/out"
    ZV_BENCH_MARKS=1 "$ZV_WINE" "$driver_exe" setup "$(winpath "$pkg/Setup.exe")" "$(winpath "$work/out")" \
      >"$work/trace-setup.log" 2>&1 || { echo "Setup failed:"; cat "$work/trace-setup.log"; exit 1; }
    ZV_BENCH_MARKS=1 "$ZV_WINE" "$driver_exe" uninstall \
      "$(winpath "$work/out/Kalvex Media/Zelvora Demo/UnInstall/uninstall.exe")" >"$work/trace-uninstall.log" 2>&1 ||
      { echo "the uninstaller failed:"; cat "$work/trace-uninstall.log"; exit 1; }
    /usr/bin/wineserver -k 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  )
  python3 "$root/bench/install/count_requests.py" "$trace" "$files" \
    "$(field pid "$(tail -n 1 "$work/trace-setup.log")")" "$(field pid "$(tail -n 1 "$work/trace-uninstall.log")")"
  rm -f "$trace"
}

for set in $sets; do
  case $set in
    mixed|small) install_and_remove "$set" ;;
    lines) replay_lines ;;
    requests) count_requests mixed; count_requests small ;;
    *) echo "bench: unknown set $set" >&2; exit 2 ;;
  esac
done
rm -rf "$work/out"
