#!/bin/sh
# Makes the Wine prefix the Windows build's tests run in, once:
#   sh tools/wine_prefix.sh DIR
# A 64-bit prefix of the build's own, never the user's ~/.wine; Wine's debug
# output off, and no offer to install Mono or Gecko, which nothing needs.
set -e
dir="$1"
[ -f "$dir/system.reg" ] && exit 0
mkdir -p "$dir"
WINEPREFIX="$(cd "$dir" && pwd)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Debian's wine64 without wine32 says it cannot start the 32-bit rundll32:
# nothing here is 32-bit.
wineboot -i 2>"$WINEPREFIX.log" || { cat "$WINEPREFIX.log" >&2; exit 1; }
# wineboot returns before its server has written the registry out.
wineserver -w
[ -f "$dir/system.reg" ] || { echo "wineboot made no prefix in $dir" >&2; cat "$WINEPREFIX.log" >&2; exit 1; }
