#!/bin/sh
# Static checks of the game's sources: no SDL outside screen/sdl/ (nor
# emscripten outside screen/browser/), no path in the docs that is not in
# the tree, and clang-tidy
# with the checks of .clang-tidy (faults, not style; warnings are errors).
#
#   tools/static_checks.sh [build-dir] [--all]
#
# The build directory gives the compile commands (it is configured with
# clang++ if it has none yet); --all checks the tests as well, which takes
# about a minute and a half instead of a few seconds.
set -e
cd "$(dirname "$0")/.."
dir="build/test-clang++"
folders="game|screen|screens|store|tests/support"
for arg in "$@"; do
  case "$arg" in
    --all) folders="game|screen|screens|store|tests|bench" ;;
    *) dir="$arg" ;;
  esac
done

sh tools/check_sdl_includes.sh .
sh tools/check_doc_paths.sh .

if [ ! -f "$dir/compile_commands.json" ]; then
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
root="$(pwd)"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
if run-clang-tidy -quiet -p "$dir" -j "$(nproc)" "$root/($folders)/" >"$out" 2>&1; then
  echo "clang-tidy: clean"
else
  sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E "(warning|error):" | sort -u
  echo "clang-tidy found faults (see above)" >&2
  exit 1
fi
