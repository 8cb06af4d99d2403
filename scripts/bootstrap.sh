#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, and sets the machine up to run the
# shipped 32-bit programs: the i386 architecture with wine32, QEMU's user-mode qemu-i386 from
# bookworm-backports (pinned: nothing else comes from there), registered for i386 programs through
# binfmt_misc. Idempotent and quiet: when everything is present it only checks and returns.
# A step this machine refuses is named; the 64-bit build and tests do not depend on those steps,
# so bootstrap goes on without them and the 32-bit tier fails with the same name.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(
  cmake ninja-build g++ clang libclang-rt-dev googletest zlib1g-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine64 fonts-wine xvfb xauth x11-utils imagemagick
  zip unzip p7zip-full file binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
)
backports_list=/etc/apt/sources.list.d/zv-bookworm-backports.sources
backports_pin=/etc/apt/preferences.d/zv-bookworm-backports
qemu=/usr/bin/qemu-i386
qemu_min=1:10   # Debian 12's 7.2 cannot run Wine's 32-bit loader
misc=/proc/sys/fs/binfmt_misc
# An i386 ELF executable or shared object (e_ident, e_type, e_machine 3).
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
did=""
say() { echo "bootstrap: $*"; did=1; }
refused=""
refuse() { say "REFUSED ($1): $2"; refused+="${refused:+, }$1"; }  # step, why

# What dpkg has installed, read once: "name[:arch]" -> version. Asked package by package,
# dpkg-query costs seconds on a busy machine.
declare -A have
read_installed() {
  have=()
  local name status version
  while read -r name status version; do
    [ "$status" = ii ] && have[$name]=$version
  done < <(dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev} ${Version}\n' 2>/dev/null)
}
read_installed
installed() {  # package[:arch] [minimum version]; amd64 packages are named without their arch
  local v=${have[$1]:-${have[$1:amd64]:-}}
  [ -n "$v" ] || return 1
  [ -z "${2:-}" ] || dpkg --compare-versions "$v" ge "$2"
}

updated=""
update() {
  [ -n "$updated" ] && return 0
  $SUDO apt-get update -qq || say "apt-get update reported errors (see above)"
  updated=1
}

# --- The packages of the 64-bit build and tests.
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  update
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
  read_installed
fi

# --- QEMU from bookworm-backports, and nothing else from there.
if ! installed qemu-user "$qemu_min"; then
  if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The mirror that serves bookworm here serves its backports too.
    mirror=$(apt-cache policy | awk '$3 ~ /^bookworm\/main$/ { print $2; exit }')
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
    printf '%s\n' "Types: deb" "URIs: $mirror" "Suites: bookworm-backports" "Components: main" \
      "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$backports_list" >/dev/null
    say "added bookworm-backports ($mirror) as an apt source: $backports_list"
    updated=""
  fi
  if [ ! -f "$backports_pin" ]; then
    printf '%s\n' "# Only QEMU's user mode comes from bookworm-backports." \
      "Package: qemu-user" "Pin: release n=bookworm-backports" "Pin-Priority: 500" "" \
      "Package: *" "Pin: release n=bookworm-backports" "Pin-Priority: -1" | $SUDO tee "$backports_pin" >/dev/null
    say "pinned bookworm-backports to qemu-user alone: $backports_pin"
  fi
  update
  candidate=$(apt-cache policy qemu-user | awk '/Candidate:/ { print $2 }')
  if [ -z "$candidate" ] || [ "$candidate" = "(none)" ] || ! dpkg --compare-versions "$candidate" ge "$qemu_min"; then
    refuse "backports" "no qemu-user $qemu_min or later to be had (candidate: ${candidate:-none}); is bookworm-backports reachable?"
  else
    say "installing qemu-user $candidate from bookworm-backports (static qemu-i386)"
    if $SUDO apt-get install -y -qq --no-install-recommends qemu-user >/dev/null; then
      read_installed
      # The F flag holds the old binary open: the new one is registered below.
      if [ -f "$misc/qemu-i386" ]; then echo -1 | $SUDO tee "$misc/qemu-i386" >/dev/null || true; fi
    else
      refuse "qemu-user" "apt-get could not install qemu-user $candidate"
    fi
  fi
fi

# --- binfmt_misc: i386 programs run through qemu-i386. F opens the interpreter now, so it is
# found whatever mount namespace or root the program later runs in.
if installed qemu-user "$qemu_min"; then
  if [ ! -e "$misc/register" ]; then
    if $SUDO mount -t binfmt_misc binfmt_misc "$misc" 2>/tmp/zv-binfmt.err; then
      say "mounted binfmt_misc at $misc"
    else
      refuse "binfmt_misc" "cannot mount binfmt_misc at $misc: $(cat /tmp/zv-binfmt.err)"
    fi
    rm -f /tmp/zv-binfmt.err
  fi
  if [ -e "$misc/register" ]; then
    entry="$misc/qemu-i386"
    if [ -f "$entry" ] && ! { grep -qx enabled "$entry" && grep -qx "interpreter $qemu" "$entry" &&
                              grep -q '^flags:.*F' "$entry"; }; then
      echo -1 | $SUDO tee "$entry" >/dev/null
      say "removed the binfmt_misc entry qemu-i386: disabled, another interpreter or without flag F"
    fi
    if [ ! -f "$entry" ]; then
      if printf '%s' ":qemu-i386:M::$i386_magic:$i386_mask:$qemu:F" | $SUDO tee "$misc/register" >/dev/null 2>&1; then
        say "registered $qemu for i386 programs through binfmt_misc (flag F)"
      else
        refuse "binfmt_misc" "the kernel refused to register $qemu for i386 programs"
      fi
    fi
  fi
fi

# --- wine32: after the registration, since some i386 packages run their own programs when they
# are installed (without QEMU that would leave dpkg half done). Prefixes made before it have an
# empty syswow64; tests/wine-env.sh makes them anew.
if [ -n "$refused" ]; then
  installed wine32:i386 || say "not installing wine32:i386: without QEMU nothing could run it"
else
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    say "added the i386 architecture to dpkg"
    updated=""
  fi
  wine_version=${have[wine64]}
  if ! installed wine32:i386 "$wine_version"; then
    update
    say "installing wine32:i386 $wine_version (the 32-bit half of Wine)"
    if ! $SUDO apt-get install -y -qq "wine32:i386=$wine_version" >/dev/null; then
      refuse "wine32" "apt-get could not install wine32:i386 $wine_version"
    fi
  fi
fi

if [ -n "$refused" ]; then
  say "the shipped 32-bit programs cannot run here (refused: $refused); the 32-bit tier will fail"
elif ! "$here/win32-check.sh" --quiet; then
  say "the set-up is complete, yet the check above fails"
elif [ -n "$did" ]; then
  "$here/win32-check.sh"
  say "done"
fi
exit 0
