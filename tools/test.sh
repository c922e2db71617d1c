#!/bin/sh
# Builds the game with g++ and with clang (warnings are errors) and runs
# every test, in this order: the web page is built first (the browser tests
# play it); the unit, headless and replay tests, the SDL backend on SDL's
# dummy driver, the real programs under Xvfb and the page in headless
# Chromium, from the g++ build, and all but the window suites again from the
# clang build; the Windows programs cross-built with mingw-w64 and their
# tests under Wine (tools/windows.sh test); the static checks; a packager's
# build, with only a compiler, CMake and SDL2 in sight; the Debian package
# built with Debian's hardening flags from an archive of the tree
# (tools/check_debian_build.sh); the release of the last commit, made twice,
# the same bytes both times (tools/check_release.sh); bounded runs of the
# fuzzers; and last the unit, headless and replay tests once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Every build here names what it builds, ON or OFF (never the default AUTO),
# so that a missing package stops the configure step instead of quietly
# leaving tests out: they are the presets of CMakePresets.json (dev, clang,
# sanitize, fuzz), which an IDE or `cmake --preset NAME` makes the same.
set -e
cd "$(dirname "$0")/.."
# Python keeps no compiled copies of the test scripts in the work tree.
PYTHONDONTWRITEBYTECODE=1
export PYTHONDONTWRITEBYTECODE
sh tools/install-deps.sh
# Everything below runs with a home, XDG folders and a temporary folder of
# its own in build/scratch (made afresh each run), so that what the programs
# the tests start leave behind (openbox's log, mesa's shader cache,
# Chromium's crash reports, Wine's menu entries and server folders,
# lintian's files) stays inside the tree instead of in the user's home and
# /tmp. The X servers' sockets are always in /tmp/.X11-unix: the tests stop
# each server so that it takes its socket away.
scratch="$PWD/build/scratch"
# git (the Debian build's archive of the tree) still reads the user's own settings.
if [ -z "${GIT_CONFIG_GLOBAL:-}" ] && [ -f "$HOME/.gitconfig" ]; then
  GIT_CONFIG_GLOBAL="$HOME/.gitconfig"
  export GIT_CONFIG_GLOBAL
fi
rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/runtime"
chmod 700 "$scratch/runtime"
HOME="$scratch/home"
XDG_CONFIG_HOME="$HOME/.config"
XDG_CACHE_HOME="$HOME/.cache"
XDG_DATA_HOME="$HOME/.local/share"
XDG_STATE_HOME="$HOME/.local/state"
XDG_RUNTIME_DIR="$scratch/runtime"
TMPDIR="$scratch/tmp"
export HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR TMPDIR
# The web page (build-web/site), which the browser tests in the suite below play in headless Chromium.
sh tools/web.sh build
jobs="${ZARNO_JOBS:-$(nproc)}"  # parallel jobs: all cores unless ZARNO_JOBS says otherwise
# dev: g++ in build/test-g++; clang: clang++ in build/test-clang++.
for preset in dev clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
ctest --preset dev -j "$jobs"
ctest --preset clang -j "$jobs"  # all but the suites labelled window, which ran above
# Windows: the unit, headless and replay suites and the programs from the zip, under Wine (in Xvfb for the
# programs, read back with the Linux build's screenshot reader).
ZARNO_JOBS="$jobs" sh tools/windows.sh test build/test-g++/zarno_screen_cells
sh tools/static_checks.sh build/test-clang++
sh tools/check_packager_build.sh build/packager
sh tools/check_debian_build.sh build/debian
# The release of HEAD made twice, in different folders, must be the same bytes (some 30 s a release here).
sh tools/check_release.sh build/release-check
# --- Fuzzing: the high-score reader and the desktop's settings under libFuzzer (clang), bounded runs ------
# New inputs go to the build's own corpora; the seeds committed in tests/fuzz/ are only read.
fuzz_dir="build/fuzz-clang++"  # the preset fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
mkdir -p "$fuzz_dir/corpus" "$fuzz_dir/tmp"
TMPDIR="$PWD/$fuzz_dir/tmp" "$fuzz_dir/tests/fuzz/high_score_fuzz" -max_total_time=30 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$fuzz_dir/" "$fuzz_dir/corpus" tests/fuzz/corpus
mkdir -p "$fuzz_dir/desktop_scale_corpus"
"$fuzz_dir/tests/fuzz/desktop_scale_fuzz" -max_total_time=15 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$fuzz_dir/" "$fuzz_dir/desktop_scale_corpus" tests/fuzz/desktop_scale_corpus
# --- end of fuzzing ---------------------------------------------------------------------------------------

# Under the sanitizers: everything but the suites labelled window (a real
# display under Xvfb) and static (no code of ours runs in them).
# The preset sanitize: build/test-sanitize, with the sanitizers' options.
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
