#!/bin/sh
# Installs the Debian packages the game needs, when missing: with "play",
# only what building and running it takes; otherwise also everything its
# tests, checks and benchmarks use.
set -e
play="cmake make g++ libsdl2-dev"
packages="$play clang libclang-rt-14-dev clang-tidy clang-format googletest libgtest-dev libbenchmark-dev libx11-dev
  xvfb xdotool x11-utils x11-apps evilwm xfonts-base openbox python3 seabios desktop-file-utils"
[ "${1:-}" = play ] && packages="$play"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
