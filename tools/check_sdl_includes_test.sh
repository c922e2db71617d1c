#!/bin/sh
# The SDL include check itself: it must reject a game file that includes
# SDL, in either spelling, and accept the same include under screen/.
check="$(dirname "$0")/check_sdl_includes.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/screen" "$tree/game" "$tree/screens"
echo '#include <SDL.h>' >"$tree/screen/window.cpp"
sh "$check" "$tree" >/dev/null || { echo "rejected SDL under screen/"; exit 1; }
echo '  #  include "SDL2/SDL_events.h"' >"$tree/screens/title.h"
if sh "$check" "$tree" >/dev/null; then echo "missed SDL in screens/"; exit 1; fi
rm "$tree/screens/title.h"
echo '#include <SDL_audio.h>' >"$tree/game/main.cpp"
if sh "$check" "$tree" >/dev/null; then echo "missed SDL in game/"; exit 1; fi
echo "the check rejects SDL outside screen/"
