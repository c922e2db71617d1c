#!/bin/sh
# Builds the game and starts zarnow in a window.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh play
cmake -S . -B build -DZARNO_TESTS=OFF -DZARNO_BENCHMARKS=OFF -DZARNO_FUZZ=OFF >/dev/null
cmake --build build -j "$(nproc)" --target zarnow zarno
exec ./build/zarnow
