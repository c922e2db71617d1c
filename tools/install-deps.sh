#!/bin/sh
# Installs the Debian packages the game needs, when missing: with "play",
# only what building and running it takes; with "web", "windows" or
# "release", what tools/web.sh, tools/windows.sh or tools/release.sh takes;
# otherwise also everything its tests, checks and benchmarks use.
#
# Every package a step of tools/play.sh, tools/test.sh or bench/run_all.py
# needs is named here, even one most desktops already have: a fresh minimal
# Debian 12 has none of them.
#   cmake make g++ libsdl2-dev libx11-dev libxext-dev
#                               the two programs (the X11 wait reads Xlib's queue)
#   clang libclang-rt-14-dev    the clang build, the sanitizers and libFuzzer
#   clang-tidy                  tools/static_checks.sh (run-clang-tidy)
#   clang-format                the code's layout (.clang-format)
#   googletest libgtest-dev     the unit, headless, replay and SDL tests
#   libbenchmark-dev            bench/*_bench.cpp
#   xvfb xdotool x11-utils x11-apps
#                               the real window under Xvfb: the server, key
#                               events, xwininfo/xprop/xdpyinfo, xwd screenshots
#   x11-xserver-utils xsettingsd
#                               the window on a scaled desktop: xrdb sets Xft.dpi,
#                               xsettingsd serves Gdk/WindowScalingFactor
#   evilwm xfonts-base xfonts-75dpi
#                               the window manager of window.full_screen_window_manager;
#                               it will not start without its X core font
#                               "variable" (xfonts-base's alias for a Helvetica
#                               that only xfonts-75dpi has)
#   openbox                     the window manager of the full-screen toggle tests
#   python3                     the window tests, the packaging checks, the icon
#   seabios                     tools/extract_font.py reads its VGA BIOS image
#   desktop-file-utils          desktop-file-validate for zarno.desktop
#   dpkg-dev file lintian appstream man-db groff-base
#                               the Debian package (dpkg-shlibdeps, and file, with which
#                               CPack finds the programs to give it), its check, the
#                               AppStream metadata's, the manual pages'
#   devscripts git              hardening-check, and git archive for the tree the build with
#                               Debian's flags starts from
#   emscripten nodejs node-acorn
#                               the web page (tools/web.sh; emcc's optimizer needs acorn)
#   chromium python3-websocket python3-pil
#                               the browser tests: headless Chromium driven over
#                               the DevTools protocol, its screenshots read as PNG
#   g++-mingw-w64-x86-64-posix  zarno.exe and zarnow.exe, and SDL2.dll built from
#                               Debian's libsdl2 source (tools/windows.sh)
#   wine64 wine                 the Windows build's tests, run under Wine
#   googletest                  GoogleTest's source, built for Windows there too
set -e
play="cmake make g++ libsdl2-dev libx11-dev libxext-dev"
web="cmake make emscripten nodejs node-acorn python3"
windows="cmake make g++-mingw-w64-x86-64-posix wine64 wine googletest python3"
release="$play dpkg-dev file git $web g++-mingw-w64-x86-64-posix"
packages="$play clang libclang-rt-14-dev clang-tidy clang-format googletest libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps x11-xserver-utils xsettingsd evilwm xfonts-base xfonts-75dpi openbox python3
  seabios desktop-file-utils dpkg-dev file lintian appstream man-db groff-base devscripts git $web chromium
  python3-websocket python3-pil $windows"
[ "${1:-}" = play ] && packages="$play"
[ "${1:-}" = web ] && packages="$web"
[ "${1:-}" = windows ] && packages="$windows"
[ "${1:-}" = release ] && packages="$release"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null; then
  sudo="sudo"
else
  echo "these Debian packages are missing and there is no sudo to install them with; as root, run:" >&2
  echo "  apt-get install --no-install-recommends$missing" >&2
  exit 1
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
