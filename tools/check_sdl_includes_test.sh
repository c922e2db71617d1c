#!/bin/sh
# The platform include check itself: it must reject a game file that
# includes SDL, in either spelling, or emscripten, and a backend that
# includes the other backend's platform, and accept each platform's headers
# in its own backend's folder.
check="$(dirname "$0")/check_sdl_includes.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/screen/sdl" "$tree/screen/browser" "$tree/game" "$tree/screens"
echo '#include <SDL.h>' >"$tree/screen/sdl/window.cpp"
echo '#include <emscripten.h>' >"$tree/screen/browser/page.cpp"
echo '#include <emscripten/html5.h>' >"$tree/screen/browser/keys.cpp"
sh "$check" "$tree" >/dev/null || { echo "rejected SDL under screen/sdl/ or emscripten under screen/browser/"; exit 1; }
rejects() {  # file, text: the check must fail with the text in the file
  mkdir -p "$(dirname "$tree/$1")"
  echo "$2" >"$tree/$1"
  if sh "$check" "$tree" >/dev/null; then echo "missed $2 in $1"; exit 1; fi
  rm "$tree/$1"
}
rejects screens/title.h '  #  include "SDL2/SDL_events.h"'
rejects game/main.cpp '#include <SDL_audio.h>'
rejects screen/screen.cpp '#include <SDL.h>'
rejects screen/browser/backend.cpp '#include <SDL.h>'
rejects screen/sdl/video.cpp '#include <emscripten.h>'
rejects screen/char_grid.cpp '#include <emscripten/html5.h>'
rejects game/main.cpp '# include "emscripten/emscripten.h"'
sh "$check" "$tree" >/dev/null || { echo "the tree with every fault removed is rejected"; exit 1; }
echo "the check rejects SDL outside screen/sdl/ and emscripten outside screen/browser/"
