#!/bin/sh
# SDL2 for Windows, from Debian's own libsdl2 source package (the version the
# Linux build uses), built with mingw-w64 into BUILD/sdl2/install once; a
# later run finds it there and does nothing.
#
#   sh tools/windows_sdl2.sh BUILD
#
# The source comes through a private apt configuration in BUILD/sdl2/apt: a
# copy of the machine's Debian sources with "Types: deb-src", and lists of
# its own, so the machine's apt configuration is never changed.
#
# The DLL is built the same, byte for byte, each time (tools/release.sh puts
# it in the player's zip): no link time in its header, and its own source
# folder named SDL2 instead of the path it was unpacked at. A build made with
# other flags than these (an older one of this script) is made again.
set -e
cd "$(dirname "$0")/.."
build="$(mkdir -p "$1" && cd "$1" && pwd)"
sdl="$build/sdl2"
prefix="$sdl/install"
flags="-DCMAKE_C_FLAGS=-ffile-prefix-map=$sdl/src=SDL2 -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp"
if [ -f "$prefix/bin/SDL2.dll" ] && [ -f "$prefix/lib/cmake/SDL2/SDL2Config.cmake" ] \
    && [ "$(cat "$sdl/flags" 2>/dev/null)" = "$flags" ]; then
  exit 0
fi
mkdir -p "$sdl/apt/etc" "$sdl/apt/lists/partial" "$sdl/source"
# deb822 sources (Debian 12's default) and one-line ones alike.
: >"$sdl/apt/etc/src.sources"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" >>"$sdl/apt/etc/src.sources" && echo >>"$sdl/apt/etc/src.sources"
done
: >"$sdl/apt/etc/src.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" >>"$sdl/apt/etc/src.list"
done
opts="-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts=$sdl/apt/etc -o Dir::State::Lists=$sdl/apt/lists"
opts="$opts -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache="
# As root, apt would hand the download to its own user, who may not write here.
[ "$(id -u)" -eq 0 ] && opts="$opts -o APT::Sandbox::User=root"
# shellcheck disable=SC2086 # $opts is a list of options
apt-get $opts -qq update
version="$(dpkg-query -W -f='${Version}' libsdl2-dev 2>/dev/null || true)"
want=libsdl2
[ -n "$version" ] && want="libsdl2=$version"
# shellcheck disable=SC2086
(cd "$sdl/source" && apt-get $opts -qq source --download-only "$want")
orig="$(find "$sdl/source" -maxdepth 1 -name 'libsdl2_*.orig.tar.*' | head -n 1)"
[ -n "$orig" ] || { echo "apt-get source gave no libsdl2 source in $sdl/source" >&2; exit 1; }
rm -rf "$sdl/src"
mkdir -p "$sdl/src"
tar -xf "$orig" -C "$sdl/src" --strip-components=1
toolchain="$PWD/tools/mingw-w64.cmake"
rm -rf "$sdl/build" "$prefix"
# shellcheck disable=SC2086 # $flags is a list of options
cmake -S "$sdl/src" -B "$sdl/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_TEST=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON $flags >"$sdl/configure.log"
cmake --build "$sdl/build" -j "${ZARNO_JOBS:-$(nproc)}" >"$sdl/build.log"
cmake --install "$sdl/build" >"$sdl/install.log"
echo "$flags" >"$sdl/flags"
echo "SDL2 for Windows: $prefix"
