#!/bin/sh
# Fails if a platform header is included outside its backend's folder: SDL
# only in screen/sdl/, emscripten only in screen/browser/. The game talks to
# its platform only through screen/screen.h, and no backend reaches into
# another's platform. The suites that drive SDL itself (tests/sdl,
# tests/window, and tests/browser, which holds the page's keys against
# SDL's) and the benchmark's bare SDL loop (bench/) are harnesses around the
# platform, not the game, and may include SDL.
#
#   tools/check_sdl_includes.sh [source-root]
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2
sources() {
  # $@: the folders left out, besides the build trees and git's own
  prune="-path ./.git -o -path './build*'"
  for folder in "$@"; do prune="$prune -o -path ./$folder"; done
  eval "find . \\( $prune \\) -prune -o -type f \\( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \\) -print"
}
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
status=0
found="$(sources screen/sdl tests/sdl tests/window tests/browser bench |
  xargs -r grep -lE "$include(SDL2/)?SDL[A-Za-z0-9_]*\.h[>\"]")"
if [ -n "$found" ]; then
  echo "SDL included outside screen/sdl/:"
  echo "$found"
  status=1
fi
found="$(sources screen/browser | xargs -r grep -lE "${include}emscripten(\.h|/)")"
if [ -n "$found" ]; then
  echo "emscripten included outside screen/browser/:"
  echo "$found"
  status=1
fi
[ $status -eq 0 ] && echo "no SDL outside screen/sdl/, no emscripten outside screen/browser/"
exit $status
