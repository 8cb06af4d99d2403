#!/usr/bin/env bash
# Ends the wineserver and the Xvfb of one build tree's prefix: tests/wine-stop.sh <build tree>
ZV_BUILD_ROOT="$(cd "$1" 2>/dev/null && pwd)" || exit 0
. "$(dirname "$0")/wine-env.sh"
[ -d "$WINEPREFIX" ] && /usr/bin/wineserver -k 2>/dev/null
if [ -f "$WINEPREFIX.xvfb" ]; then
  read -r pid _ < "$WINEPREFIX.xvfb" && kill "$pid" 2>/dev/null
  rm -f "$WINEPREFIX.xvfb"
fi
exit 0
