#!/bin/sh
# Builds the game with g++ and with clang (warnings are errors) and runs
# every test: unit, headless and replay tests, the SDL backend on SDL's dummy
# driver, the real programs under Xvfb and the web page in headless
# Chromium; the Windows programs cross-built with mingw-w64 and their tests
# under Wine (tools/windows.sh test); then the static checks, a bounded
# run of the high-score reader's fuzzer, and the unit, headless and replay
# tests once more built with AddressSanitizer and UndefinedBehaviorSanitizer;
# and a packager's build, with only a compiler, CMake and SDL2 in sight.
#
# Every build here names what it builds, ON or OFF (never the default AUTO),
# so that a missing package stops the configure step instead of quietly
# leaving tests out.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
# The web page (build-web/site), which the browser tests in the suite below play in headless Chromium.
sh tools/web.sh build
jobs="${ZARNO_JOBS:-$(nproc)}"  # parallel jobs: all cores unless ZARNO_JOBS says otherwise
everything="-DZARNO_WERROR=ON -DZARNO_TESTS=ON -DZARNO_BENCHMARKS=ON -DZARNO_FUZZ=OFF"
for compiler in g++ clang++; do
  dir="build/test-$compiler"
  # shellcheck disable=SC2086 # $everything is a list of options
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" $everything >/dev/null
  cmake --build "$dir" -j "$jobs"
done
ctest --test-dir build/test-g++ --output-on-failure -j "$jobs"
ctest --test-dir build/test-clang++ --output-on-failure -j "$jobs" -LE window
# Windows: the unit, headless and replay suites and the programs from the zip, under Wine (in Xvfb for the
# programs, read back with the Linux build's screenshot reader).
ZARNO_JOBS="$jobs" sh tools/windows.sh test build/test-g++/zarno_screen_cells
sh tools/static_checks.sh build/test-clang++
sh tools/check_packager_build.sh build/packager
# --- Fuzzing: the high-score reader under libFuzzer (clang), a bounded run -------------------------------
# New inputs go to the build's own corpus; the committed seeds in tests/fuzz/corpus are only read.
fuzz_dir="build/fuzz-clang++"
cmake -S . -B "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++ -DZARNO_WERROR=ON -DZARNO_FUZZ=ON -DZARNO_TESTS=OFF \
  -DZARNO_BENCHMARKS=OFF >/dev/null
cmake --build "$fuzz_dir" -j "$jobs" --target high_score_fuzz
mkdir -p "$fuzz_dir/corpus" "$fuzz_dir/tmp"
TMPDIR="$PWD/$fuzz_dir/tmp" "$fuzz_dir/tests/fuzz/high_score_fuzz" -max_total_time=30 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$fuzz_dir/" "$fuzz_dir/corpus" tests/fuzz/corpus
# --- end of fuzzing ---------------------------------------------------------------------------------------

# Under the sanitizers: everything but the suites labelled window (a real
# display under Xvfb) and static (no code of ours runs in them).
dir="build/test-sanitize"
# shellcheck disable=SC2086
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ $everything -DZARNO_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE 'window|static'
