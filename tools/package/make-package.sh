#!/usr/bin/env bash
# Writes an installation package folder: Setup.exe and uninstall.exe with the edition's language
# blocks, uninstall.enu, the data archive ZelvoraDemo.dat and the edition's licence and readme.
# The package is assembled in a temporary folder beside the target and renamed into place only
# when complete, so a failure leaves an existing package as it was and never a half-written one.
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"

usage() {
  cat <<EOF
Usage: $(basename "$0") [options] <product-folder> <de|en> <output-folder>

Writes the package folder <output-folder> (replaced when it exists).

Options:
  --build DIR       Windows build tree holding src/setup/Setup.exe, src/uninstall/uninstall.exe
                    and the CMakeCache.txt with the archive password (default: build/win32)
  --lngtool FILE    the language-block tool (default: build/host/tools/lngtool/lngtool)
  --catalogues DIR  catalogue texts <prog>.<lang>.txt (default: assets/lang)
  --edition DIR     Lizenzvertrag.rtf and Readme.txt (default: assets/package/<lang>)
EOF
}

fail() { echo "make-package: $*" >&2; exit 1; }

build="$repo/build/win32"
lngtool="$repo/build/host/tools/lngtool/lngtool"
catalogues="$repo/assets/lang"
edition=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="${2:?--build needs a folder}"; shift 2 ;;
    --lngtool) lngtool="${2:?--lngtool needs a file}"; shift 2 ;;
    --catalogues) catalogues="${2:?--catalogues needs a folder}"; shift 2 ;;
    --edition) edition="${2:?--edition needs a folder}"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) usage >&2; fail "unknown option $1" ;;
    *) args+=("$1"); shift ;;
  esac
done
[ ${#args[@]} -eq 3 ] || { usage >&2; fail "need <product-folder> <de|en> <output-folder>"; }
product="${args[0]}" lang="${args[1]}" out="${args[2]}"
case "$lang" in de|en) ;; *) fail "language must be de or en, not \"$lang\"" ;; esac
[ -n "$edition" ] || edition="$repo/assets/package/$lang"

# Everything is checked before anything is written.
[ -d "$product" ] || fail "product folder not found: $product"
[ -n "$(ls -A "$product")" ] || fail "product folder is empty: $product"
setup_exe="$build/src/setup/Setup.exe"
uninstall_exe="$build/src/uninstall/uninstall.exe"
for f in "$setup_exe" "$uninstall_exe"; do
  [ -f "$f" ] || fail "program not found: $f (build it first: scripts/build.sh)"
done
[ -x "$lngtool" ] || fail "lngtool not found: $lngtool (build it first: scripts/build.sh)"
for f in "$catalogues/setup.$lang.txt" "$catalogues/uninstall.$lang.txt" "$catalogues/uninstall.en.txt" \
         "$edition/Lizenzvertrag.rtf" "$edition/Readme.txt"; do
  [ -f "$f" ] || fail "file not found: $f"
done
command -v 7z >/dev/null || fail "7-Zip (7z, Debian's p7zip-full) is not installed"
command -v iconv >/dev/null || fail "iconv is not installed"

# A name that is not UTF-8 cannot be marked as such, and each reader would take it its own way.
bad="$(cd "$product" && find . -print | LC_ALL=C.UTF-8 grep -axv '.*' | head -n 1)" || true
[ -z "$bad" ] || fail "file name is not UTF-8: $product/${bad#./}"

# The password the programs were built with, from the same build tree.
cache="$build/CMakeCache.txt"
[ -f "$cache" ] || fail "no CMakeCache.txt in $build"
password="$(sed -n 's/^ZV_ARCHIVE_PASSWORD:[A-Z]*=//p' "$cache")"
[ -n "$password" ] || fail "ZV_ARCHIVE_PASSWORD not set in $cache"

out="${out%/}"
parent="$(dirname "$out")"
mkdir -p "$parent"
tmp="$(mktemp -d "$parent/.$(basename "$out").tmp.XXXXXX")"
chmod 755 "$tmp"  # mktemp makes it private; a package is for everyone to read
trap 'rm -rf "$tmp"' EXIT

cp "$setup_exe" "$tmp/Setup.exe"
cp "$uninstall_exe" "$tmp/uninstall.exe"
"$lngtool" append "$catalogues/setup.$lang.txt" "$tmp/Setup.exe" >/dev/null
"$lngtool" append "$catalogues/uninstall.$lang.txt" "$tmp/uninstall.exe" >/dev/null
# uninstall.enu travels beside the uninstaller and is read by no program: UTF-16LE with a BOM,
# the way Windows editors keep such texts.
{ printf '\xff\xfe'; sed 's/\r$//; s/$/\r/' "$catalogues/uninstall.en.txt" | iconv -f UTF-8 -t UTF-16LE; } \
  >"$tmp/uninstall.enu"
cp "$edition/Lizenzvertrag.rtf" "$edition/Readme.txt" "$tmp/"

# Relative names from inside the product folder, folders as entries of their own (empty ones
# too). 7-Zip sets the UTF-8 flag on every non-ASCII name (-mcu=on), so that all readers agree on
# the names; Debian's Info-ZIP zip marks none. -l stores what a symbolic link points to.
archive="$(cd "$tmp" && pwd)/ZelvoraDemo.dat"
(cd "$product" && 7z a -tzip -mm=Deflate -mem=ZipCrypto -mcu=on -l -p"$password" -bso0 -bsp0 "$archive" .) ||
  fail "7z failed for $product"

rm -rf "$out.old"
[ -e "$out" ] && mv "$out" "$out.old"
mv "$tmp" "$out"
rm -rf "$out.old"
trap - EXIT
echo "package ($lang): $out"
