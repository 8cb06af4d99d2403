# Sourced: sets up Wine for one build tree. Needs ZV_BUILD_ROOT (a build tree).
# Gives a private WINEPREFIX inside the build tree, created once, and a display: the caller's
# DISPLAY when set, otherwise one Xvfb per prefix that stays up until wine-stop.sh ends it.
export WINEPREFIX="${ZV_WINEPREFIX:-$ZV_BUILD_ROOT/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# winemenubuilder would turn every link into a Linux menu entry or desktop file in the home folder.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
export WINEARCH=win64
# Code page 1252 and a stable locale, whatever the caller's environment says.
export LANG=C.UTF-8
unset LC_ALL
ZV_WINE=/usr/lib/wine/wine64

zv_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${ZV_OWN_DISPLAY:-}" ]; then return 0; fi
  local pidfile="$WINEPREFIX.xvfb"
  if [ -f "$pidfile" ]; then
    read -r pid num < "$pidfile" || true
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then export DISPLAY=":$num"; return 0; fi
  fi
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      local xp=$!
      for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      if kill -0 "$xp" 2>/dev/null; then
        echo "$xp $n" > "$pidfile"; export DISPLAY=":$n"; return 0
      fi
    fi
  done
  echo "wine-env: no free display for Xvfb" >&2; return 1
}

zv_ensure_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    # A prefix made before wine32 could run (scripts/bootstrap.sh) has an empty syswow64, and
    # 32-bit programs cannot start in it: make it anew.
    if [ -f "$WINEPREFIX/.zv-ready" ] && [ -x /usr/lib/wine/wine ] && [ -f /proc/sys/fs/binfmt_misc/qemu-i386 ] &&
       [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
      echo "wine-env: $WINEPREFIX predates wine32 (empty syswow64): making it anew" >&2
      /usr/bin/wineserver -k 2>/dev/null || true
      rm -f "$WINEPREFIX/.zv-ready"
    fi
    if [ ! -f "$WINEPREFIX/.zv-ready" ]; then
      rm -rf "$WINEPREFIX"
      "$ZV_WINE" wineboot -i >/dev/null 2>&1 || true
      # Wine links Desktop, Documents and the like to the Linux home folder: give the prefix
      # folders of its own, so tests and runs never write into the home folder or meet the
      # leftovers of another prefix there.
      local link
      for link in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
      done
      # No window manager under Xvfb: let Wine draw the title bars itself.
      "$ZV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      /usr/bin/wineserver -w
      touch "$WINEPREFIX/.zv-ready"
    fi
    # Wine draws the caption buttons with Marlett, which it only finds in the prefix's own
    # font folder; without it they show as the letters "0 1 r".
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
      mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
    fi
  ) 9>"$WINEPREFIX.lock"
}
