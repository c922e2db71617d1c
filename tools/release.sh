#!/bin/sh
# A release of the last commit, in dist/:
#   zarno-VERSION.tar.gz          the source (git archive of HEAD)
#   zarno_VERSION-1_amd64.deb     the Debian package, built with Debian's flags
#   zarno-VERSION-win64.zip       the Windows programs (tools/windows.sh's zip)
#   zarno-VERSION-web.tar.gz      the web page, to put on any static web server
#   SHA256SUMS
# Everything is built from the source archive, not from the work tree, and
# comes out the same, byte for byte, on a second run: every time in it is the
# last commit's (SOURCE_DATE_EPOCH), the build folders' paths are mapped away
# (-ffile-prefix-map), the Windows programs and SDL2.dll carry no link time,
# and every archive has its entries sorted, owned by root and dated the same.
#
#   sh tools/release.sh [DIST [WORK]]    (default dist and build/release)
#
# builds in WORK, emptied first, and puts the release in DIST, emptied too.
# Only a folder that is missing, empty or an earlier release's own (marked by
# a file .zarno-release) is emptied: a mistyped DIST such as "." or a home
# folder is refused, not wiped.
# tools/check_release.sh makes two in different folders and compares them.
#
# Installs what is missing first, as the other tools do.
set -e
cd "$(dirname "$0")/.."
dist="${1:-dist}"
work="${2:-build/release}"
# Empties a folder of the release's own, or stops: see above.
fresh_folder() {
  if [ -e "$1" ] && [ ! -e "$1/.zarno-release" ] && [ -n "$(ls -A "$1" 2>/dev/null || echo "$1")" ]; then
    echo "release: $1 is not empty and holds no earlier release (.zarno-release): it is left as it is" >&2
    exit 1
  fi
  rm -rf "$1"
  mkdir -p "$1"
  : >"$1/.zarno-release"
}
fresh_folder "$dist"
fresh_folder "$work"
sh tools/install-deps.sh release
git rev-parse --verify -q HEAD >/dev/null || { echo "release: not a git checkout with a commit" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the work tree has changes not committed; the release is made of HEAD without them"
fi
SOURCE_DATE_EPOCH="$(git log -1 --format=%ct HEAD)"
export SOURCE_DATE_EPOCH
version="$(sed -n 's/^project(zarno VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
jobs="${ZARNO_JOBS:-$(nproc)}"
work="$(cd "$work" && pwd)"
dist="$(cd "$dist" && pwd)"
umask 022
log="$work/log.txt"
step() { echo "release: $1"; }
fail() { echo "FAIL release: $1 (log: $log)" >&2; tail -n 30 "$log" >&2; exit 1; }

step "source zarno-$version.tar.gz"
git archive --format=tar --prefix="zarno-$version/" HEAD | gzip -9n >"$dist/zarno-$version.tar.gz"
tar -xzf "$dist/zarno-$version.tar.gz" -C "$work"
src="$work/zarno-$version"
# The build folders' names go nowhere into what is built.
map="-ffile-prefix-map=$src=. -ffile-prefix-map=$work=."

step "Debian package"
(
  DEB_BUILD_MAINT_OPTIONS=hardening=+all
  export DEB_BUILD_MAINT_OPTIONS
  eval "$(dpkg-buildflags --export=sh)"
  CXXFLAGS="$CXXFLAGS $map"
  export CXXFLAGS
  cmake -S "$src" -B "$work/deb" -DCMAKE_BUILD_TYPE=Release -DZARNO_TESTS=OFF -DZARNO_BENCHMARKS=OFF \
    -DZARNO_FUZZ=OFF
  cmake --build "$work/deb" -j "$jobs" --target package
) >"$log" 2>&1 || fail "the Debian package"
cp "$work/deb/zarno_$version-1_amd64.deb" "$dist/" || fail "no zarno_$version-1_amd64.deb"

step "Windows zip"
ZARNO_JOBS="$jobs" sh tools/windows_sdl2.sh build-win >>"$log" 2>&1 || fail "SDL2 for Windows"
{
  cmake -S "$src" -B "$work/win" -DCMAKE_TOOLCHAIN_FILE="$src/tools/mingw-w64.cmake" \
    -DSDL2_DIR="$PWD/build-win/sdl2/install/lib/cmake/SDL2" -DCMAKE_BUILD_TYPE=Release -DZARNO_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$map" &&
    cmake --build "$work/win" -j "$jobs" --target zip
} >>"$log" 2>&1 || fail "the Windows zip"
cp "$work/win/zarno-$version-win64.zip" "$dist/"

step "web page"
{
  NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs" &&
    export NODE_PATH &&
    cmake -S "$src" -B "$work/web" -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
      -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS="$map" &&
    cmake --build "$work/web" -j "$jobs" &&
    mkdir -p "$work/web-stage" &&
    cp -R "$work/web/site" "$work/web-stage/zarno-$version-web" &&
    python3 -B tools/pack_folder.py "$dist/zarno-$version-web.tar.gz" "$work/web-stage" "zarno-$version-web"
} >>"$log" 2>&1 || fail "the web page"

(cd "$dist" && sha256sum -- *.tar.gz *.deb *.zip >SHA256SUMS)
echo "release of $(git rev-parse --short HEAD) (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH) in $dist:"
for file in "$dist"/*; do
  echo "  $(wc -c <"$file") bytes  $(basename "$file")"
done
