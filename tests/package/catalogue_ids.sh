#!/usr/bin/env bash
# Every text id a program asks for is in each shipped catalogue of that program, and each
# catalogue holds no id that the program never asks for. The program sources are the truth:
#   - GetLangText(<number>, ...) calls,
#   - ".tag = <number>" in the form tables (the form translation looks every tag up),
#   - rows "{..., <number>, L"..."}" of a text table in a file whose lookups take the id from it.
# A lookup whose id is neither a number nor from such a table fails the test: the id cannot be
# known here, and a silent gap is what this test exists to catch.
# Hint keys (NNNNh) are not covered. Usage: catalogue_ids.sh <source-root> [program...]
set -uo pipefail
root="${1:?source root}"; shift
programs=("$@"); [ ${#programs[@]} -gt 0 ] || programs=(setup uninstall)
status=0
checked=0

# The source folders of each program: Setup's installation engine lives in its own layer.
folders_of() {
  case "$1" in
    setup) echo "src/setup src/install" ;;
    *) echo "src/$1" ;;
  esac
}

program_ids() {  # prints the ids the sources of the folders ask for, one a line; fails on unknowns
  local f bad=0
  for f in $(for d in "$@"; do ls "$d"/*.cpp "$d"/*.h 2>/dev/null; done); do
    [ -f "$f" ] || continue
    grep -oP 'GetLangText\(\s*\K[0-9]+' "$f"
    grep -oP '\.tag\s*=\s*\K[0-9]+' "$f"
    if grep -qP 'GetLangText\(\s*[^0-9\s]' "$f"; then
      local rows
      rows="$(grep -oP '\{\s*&?\w+\s*,\s*\K[0-9]+(?=\s*,\s*L")' "$f")"
      if [ -z "$rows" ]; then
        echo "$f: a GetLangText call with an id that is not a number and no text table beside it:" >&2
        grep -nP 'GetLangText\(\s*[^0-9\s]' "$f" >&2
        bad=1
      fi
      printf '%s\n' "$rows"
    fi
  done
  return $bad
}

catalogue_ids() {  # ids (not hint keys) named in a catalogue text
  sed 's/^\xEF\xBB\xBF//; s/\r$//' "$1" | grep -oP '^[0-9]+(?==)'
}

for prog in "${programs[@]}"; do
  dirs=()
  for d in $(folders_of "$prog"); do [ -d "$root/$d" ] && dirs+=("$root/$d"); done
  if [ ! -d "$root/src/$prog" ]; then
    echo "SKIP $prog: src/$prog is not there yet"
    continue
  fi
  asked="$(program_ids "${dirs[@]}")" || status=1
  # Keys are zero-filled to four digits, as the catalogue writes them.
  asked="$(printf '%s\n' "$asked" | grep -v '^$' | awk '{ printf "%04d\n", $1 }' | sort -u)"
  [ -n "$asked" ] || { echo "FAIL $prog: found no text ids in ${dirs[*]}"; status=1; continue; }
  for cat in "$root/assets/lang/$prog".*.txt; do
    [ -f "$cat" ] || { echo "FAIL $prog: no catalogue in assets/lang"; status=1; continue; }
    have="$(catalogue_ids "$cat" | sort)"
    dupes="$(printf '%s\n' "$have" | uniq -d)"
    missing="$(comm -23 <(printf '%s\n' "$asked") <(printf '%s\n' "$have" | sort -u))"
    extra="$(comm -13 <(printf '%s\n' "$asked") <(printf '%s\n' "$have" | sort -u))"
    name="assets/lang/$(basename "$cat")"
    checked=$((checked + 1))
    if [ -n "$missing" ]; then echo "FAIL $name lacks ids that $prog asks for:" $missing; status=1; fi
    if [ -n "$extra" ]; then echo "FAIL $name holds ids that $prog never asks for:" $extra; status=1; fi
    if [ -n "$dupes" ]; then echo "FAIL $name names ids twice:" $dupes; status=1; fi
    [ -z "$missing$extra$dupes" ] && echo "ok   $name: $(printf '%s\n' "$have" | wc -l) ids"
  done
done
[ $checked -gt 0 ] || { echo "FAIL no catalogue checked"; status=1; }
exit $status
