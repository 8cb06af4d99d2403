#!/usr/bin/env bash
# Can this machine run the shipped 32-bit programs? Checks each piece that bootstrap.sh sets up
# and runs Wine's 32-bit loader once. Exit 0 and one line when it can; otherwise exit 1 and the
# first missing piece, named, on stderr. --quiet prints nothing when all is well.
set -uo pipefail
quiet=""
[ "${1:-}" = "--quiet" ] && quiet=1

fail() {
  echo "32-bit programs cannot run here: $*" >&2
  echo "  (scripts/bootstrap.sh sets this up; it names the step that was refused)" >&2
  exit 1
}

dpkg --print-foreign-architectures | grep -qx i386 || fail "the i386 architecture is not added to dpkg"
[ -x /usr/lib/wine/wine ] || fail "wine32:i386 is not installed (no /usr/lib/wine/wine)"
wine64v=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null)
wine32v=$(dpkg-query -W -f='${Version}' wine32:i386 2>/dev/null)
[ "$wine32v" = "$wine64v" ] || fail "wine32:i386 ($wine32v) differs from wine64 ($wine64v)"

qemu=/usr/bin/qemu-i386
[ -x "$qemu" ] || fail "qemu-user is not installed (no $qemu)"
qemuv=$("$qemu" --version 2>/dev/null | sed -n 's/.*version \([0-9][0-9.]*\).*/\1/p' | head -n 1)
# 7.2 ignores MAP_FIXED_NOREPLACE: Wine's reservations land elsewhere and every program dies.
[ "${qemuv%%.*}" -ge 10 ] 2>/dev/null || fail "$qemu is QEMU ${qemuv:-?}; Wine needs 10 or later (bookworm-backports)"

misc=/proc/sys/fs/binfmt_misc
[ -e "$misc/register" ] || fail "binfmt_misc is not mounted at $misc"
entry="$misc/qemu-i386"
[ -f "$entry" ] || fail "no binfmt_misc entry qemu-i386 for i386 programs"
grep -qx enabled "$entry" || fail "the binfmt_misc entry qemu-i386 is disabled"
grep -qx "interpreter $qemu" "$entry" || fail "the binfmt_misc entry qemu-i386 names another interpreter"
grep -q '^flags:.*F' "$entry" || fail "the binfmt_misc entry qemu-i386 lacks the F flag"

# The whole chain: an i386 ELF file through binfmt_misc into QEMU.
out=$(timeout 60 /usr/lib/wine/wine --version 2>&1) || fail "Wine's 32-bit loader does not start: ${out:-no output}"

[ -n "$quiet" ] || echo "32-bit programs run here: QEMU $qemuv (binfmt_misc, flag F), $out 32-bit"
exit 0
