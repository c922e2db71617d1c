#!/bin/sh
# Fails if a source outside screen/ includes SDL: the game talks to its
# platform only through screen/screen.h. The suites that drive SDL itself
# (tests/sdl, tests/window, and tests/browser, which holds the page's keys
# against SDL's) and the benchmark's bare SDL loop (bench/) are
# harnesses around the platform, not the game, and may include it.
#
#   tools/check_sdl_includes.sh [source-root]
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2
found="$(find . \( -path ./.git -o -path './build*' -o -path ./screen -o -path ./tests/sdl -o -path ./tests/window \
    -o -path ./tests/browser -o -path ./bench \) -prune -o -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) -print |
  xargs -r grep -lE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2/)?SDL[A-Za-z0-9_]*\.h[>"]')"
if [ -n "$found" ]; then
  echo "SDL included outside screen/:"
  echo "$found"
  exit 1
fi
echo "no SDL outside screen/"
