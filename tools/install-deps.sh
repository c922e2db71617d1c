#!/bin/sh
# Installs the Debian packages the game and its tests need, when missing.
set -e
packages="cmake make g++ clang libclang-rt-14-dev clang-tidy cppcheck clang-format libsdl2-dev googletest libgtest-dev
  xvfb xdotool x11-utils x11-apps evilwm python3 seabios desktop-file-utils"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
