#!/bin/sh
# Builds the game with g++ and with clang (warnings are errors) and runs
# every test: unit and headless tests, the real window under Xvfb.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
jobs="$(nproc)"
for compiler in g++ clang++; do
  dir="build/test-$compiler"
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DZARNO_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
done
ctest --test-dir build/test-g++ --output-on-failure -j "$jobs"
ctest --test-dir build/test-clang++ --output-on-failure -j "$jobs" -LE window
