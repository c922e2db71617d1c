#!/bin/sh
# The game for 64-bit Windows, cross-built here with Debian's mingw-w64
# against SDL2 built from Debian's own libsdl2 source:
#
#   sh tools/windows.sh                  builds build-win/zarno-VERSION-win64.zip
#   sh tools/windows.sh test CELLS       builds build/test-windows with its tests
#                                        and runs them under Wine (tools/test.sh
#                                        does, CELLS being its Linux build's
#                                        zarno_screen_cells)
#
# Installs what is missing first. SDL2 is built once, into build-win/sdl2,
# and reused by both (tools/windows_sdl2.sh).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh windows
jobs="${ZARNO_JOBS:-$(nproc)}"
ZARNO_JOBS="$jobs" sh tools/windows_sdl2.sh build-win
options="-DCMAKE_TOOLCHAIN_FILE=$PWD/tools/mingw-w64.cmake -DSDL2_DIR=$PWD/build-win/sdl2/install/lib/cmake/SDL2"
if [ "${1:-}" = test ]; then
  [ -x "${2:-}" ] || { echo "usage: sh tools/windows.sh test LINUX_BUILD/zarno_screen_cells" >&2; exit 2; }
  dir=build/test-windows
  # shellcheck disable=SC2086 # $options is a list of options
  cmake -S . -B "$dir" $options -DCMAKE_BUILD_TYPE=Release -DZARNO_WERROR=ON -DZARNO_TESTS=ON \
    -DZARNO_SCREEN_CELLS="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  exit 0
fi
# shellcheck disable=SC2086
cmake -S . -B build-win $options -DCMAKE_BUILD_TYPE=Release -DZARNO_TESTS=OFF >/dev/null
cmake --build build-win -j "$jobs" --target zip
ls build-win/zarno-*-win64.zip
