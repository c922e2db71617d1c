#!/bin/sh
# A packager's build, with nothing but a compiler, CMake and SDL2: the plain
# configure and build with GoogleTest, Google Benchmark and Python hidden
# from CMake must make both programs and nothing else, a Release install
# must hold them stripped beside the desktop entry and the icon, and asking
# for the tests without GoogleTest must stop the configure step, naming it.
# With X11 hidden from CMake too (a system without its headers, or Windows)
# the programs build all the same, on the SDL renderer, and need no libX11.
# A preset's compiler or emscripten's toolchain, when missing, is named with
# its Debian package.
#
#   tools/check_packager_build.sh [build-dir]    (default build/packager)
set -e
cd "$(dirname "$0")/.."
dir="${1:-build/packager}"
hidden="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"
fail() { echo "FAIL packager's build: $*" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir"
out="$dir/configure.txt"
# shellcheck disable=SC2086 # $hidden is a list of options
cmake -S . -B "$dir/tree" -DCMAKE_BUILD_TYPE=Release $hidden >"$out" 2>&1 || { cat "$out"; fail "configure"; }
for left in "the tests (missing: GoogleTest" "the benchmarks (missing: Google Benchmark"; do
  grep -qF "Left out: $left" "$out" || { cat "$out"; fail "the configure step does not say: Left out: $left"; }
done
cmake --build "$dir/tree" -j "${ZARNO_JOBS:-$(nproc)}" >"$dir/build.txt" 2>&1 || { cat "$dir/build.txt"; fail "build"; }
built="$(find "$dir/tree" -path "$dir/tree/CMakeFiles" -prune -o -type f -perm -u+x -print \
  | sed "s|^$dir/tree/||" | sort | tr '\n' ' ')"
[ "$built" = "zarno zarnow " ] || fail "built [$built], not [zarno zarnow ]"
cmake --install "$dir/tree" --prefix "$PWD/$dir/prefix" >/dev/null
for file in games/zarno games/zarnow share/applications/zarno.desktop share/icons/hicolor/128x128/apps/zarno.png \
    share/man/man6/zarno.6.gz; do
  [ -f "$dir/prefix/$file" ] || fail "no $file in the install"
done
for program in zarno zarnow; do
  readelf -S "$dir/prefix/games/$program" | grep -q '\.symtab' && fail "games/$program is installed with its symbols"
  readelf -S "$dir/tree/$program" | grep -q '\.symtab' || fail "$program in the build tree has no symbols to strip"
done
# shellcheck disable=SC2086
if cmake -S . -B "$dir/asked" -DZARNO_TESTS=ON $hidden >"$out" 2>&1; then
  fail "ZARNO_TESTS=ON configured without GoogleTest"
fi
# CMake wraps the message: read it as one line.
tr -s '\n ' '  ' <"$out" | grep -q "ZARNO_TESTS=ON asks for the tests, but these are missing: GoogleTest (libgtest-dev)" \
  || { cat "$out"; fail "ZARNO_TESTS=ON without GoogleTest does not say so"; }
# shellcheck disable=SC2086
cmake -S . -B "$dir/no-x11" -DCMAKE_BUILD_TYPE=Release $hidden -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >"$out" 2>&1 \
  || { cat "$out"; fail "configure with X11 hidden"; }
grep -qF "X11's headers not found: the SDL renderer draws the picture" "$out" \
  || { cat "$out"; fail "the configure step with X11 hidden does not say it leaves X11 out"; }
cmake --build "$dir/no-x11" -j "${ZARNO_JOBS:-$(nproc)}" >"$dir/build-no-x11.txt" 2>&1 \
  || { cat "$dir/build-no-x11.txt"; fail "build with X11 hidden"; }
for program in zarno zarnow; do
  readelf -d "$dir/no-x11/$program" | grep -q 'NEEDED.*libX11' && fail "$program built with X11 hidden needs libX11"
  nm -C "$dir/no-x11/$program" | grep -q 'XPutImage' && fail "$program built with X11 hidden draws with Xlib"
  readelf -d "$dir/tree/$program" | grep -q 'NEEDED.*libX11' || fail "$program built with X11 found does not use it"
done
# A preset's compiler or toolchain that is not installed is named with its
# Debian package: clang++ on an empty PATH, emscripten's toolchain where it is not.
mkdir -p "$dir/empty-path"
env PATH="$PWD/$dir/empty-path" "$(command -v cmake)" -S . -B "$dir/no-clang" -DCMAKE_CXX_COMPILER=clang++ >"$out" 2>&1 \
  && fail "configured with clang++ not on PATH"
tr -s '\n ' '  ' <"$out" | grep -q "clang++ is not installed: it is in the Debian package clang" \
  || { cat "$out"; fail "a missing clang++ is not named with its package"; }
cmake -S . -B "$dir/no-emscripten" -DCMAKE_TOOLCHAIN_FILE="$PWD/$dir/none/emscripten/Emscripten.cmake" >"$out" 2>&1 \
  && fail "configured with no emscripten toolchain"
tr -s '\n ' '  ' <"$out" | grep -q "is not there: it is in the Debian package emscripten" \
  || { cat "$out"; fail "a missing emscripten toolchain is not named with its package"; }
echo "packager's build: zarno and zarnow only, installed stripped; ZARNO_TESTS=ON without GoogleTest refused; built with X11 hidden too; missing compilers named"
