#!/usr/bin/env bash
# Writes the fuzzer's seed archives (small, one per way real tools write ZIP) into seeds/.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/p/dir/sub" seeds
printf 'Zelvora Zelvora Zelvora demo\n' > "$work/p/a.txt"
head -c 300 /dev/urandom > "$work/p/dir/noise.bin"
printf 'x' > "$work/p/dir/sub/$(printf '\xc3\x84')rger.txt"
out=$(pwd)/seeds
cd "$work/p"
zip -q -r -P pw "$out/zip_deflated_pw.zip" .
zip -q -r -0 -P pw "$out/zip_stored_pw.zip" .
zip -q -r -fd -P pw "$out/zip_descriptor_pw.zip" .
zip -q -r -fz "$out/zip_zip64.zip" .
printf 'streamed from stdin\n' | zip -q -P pw "$out/zip_stdin_zip64.zip" -
printf 'streamed from stdin\n' | zip -q -fz- "$out/zip_stdin.zip" -
7z a -tzip -ppw -mem=ZipCrypto -bso0 -bsp0 "$out/7z_zipcrypto.zip" .
7z a -tzip -ppw -mem=AES256 -bso0 -bsp0 "$out/7z_aes.zip" a.txt
7z a -tzip -mcu=on -bso0 -bsp0 "$out/7z_utf8.zip" .
