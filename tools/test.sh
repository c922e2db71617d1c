#!/bin/sh
# Builds the game with g++ and with clang (warnings are errors) and runs
# every test: unit, headless and replay tests, the SDL backend on SDL's dummy
# driver, the real programs under Xvfb and the web page in headless
# Chromium; then the static checks, a bounded run of the high-score reader's
# fuzzer, and the unit, headless and replay tests once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
# The web page (build-web/site), which the browser tests in the suite below play in headless Chromium.
sh tools/web.sh build
jobs="$(nproc)"
for compiler in g++ clang++; do
  dir="build/test-$compiler"
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DZARNO_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
done
ctest --test-dir build/test-g++ --output-on-failure -j "$jobs"
ctest --test-dir build/test-clang++ --output-on-failure -j "$jobs" -LE window
sh tools/static_checks.sh build/test-clang++
# --- Fuzzing: the high-score reader under libFuzzer (clang), a bounded run -------------------------------
# New inputs go to the build's own corpus; the committed seeds in tests/fuzz/corpus are only read.
fuzz_dir="build/fuzz-clang++"
cmake -S . -B "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++ -DZARNO_FUZZ=ON -DZARNO_WERROR=ON >/dev/null
cmake --build "$fuzz_dir" -j "$jobs" --target high_score_fuzz
mkdir -p "$fuzz_dir/corpus" "$fuzz_dir/tmp"
TMPDIR="$PWD/$fuzz_dir/tmp" "$fuzz_dir/tests/fuzz/high_score_fuzz" -max_total_time=30 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$fuzz_dir/" "$fuzz_dir/corpus" tests/fuzz/corpus
# --- end of fuzzing ---------------------------------------------------------------------------------------

# Under the sanitizers: everything but the suites labelled window (a real
# display under Xvfb) and static (no code of ours runs in them).
dir="build/test-sanitize"
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DZARNO_WERROR=ON -DZARNO_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE 'window|static'
