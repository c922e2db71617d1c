#!/bin/sh
# Installs the Debian packages the game needs, when missing: with "play",
# only what building and running it takes; with "web", what building and
# serving the web page takes; otherwise also everything its tests, checks
# and benchmarks use (the browser tests included).
set -e
play="cmake make g++ libsdl2-dev"
web="cmake make emscripten nodejs node-acorn python3"
packages="$play clang libclang-rt-14-dev clang-tidy clang-format googletest libgtest-dev libbenchmark-dev libx11-dev
  xvfb xdotool x11-utils x11-apps evilwm python3 seabios desktop-file-utils
  $web chromium python3-websocket python3-pil"
[ "${1:-}" = play ] && packages="$play"
[ "${1:-}" = web ] && packages="$web"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
