#!/bin/sh
# The game as a web page: builds it with Debian's emscripten into
# build-web/site/ and serves it on http://127.0.0.1:8000/ (only this machine
# can reach it).
#
#   sh tools/web.sh          build, then serve until Ctrl+C
#   sh tools/web.sh build    build only
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh web
# Debian's node does not look where Debian keeps emscripten's JavaScript modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# The preset web of CMakePresets.json: emscripten's toolchain, into build-web.
cmake --preset web >/dev/null
cmake --build --preset web -j "${ZARNO_JOBS:-6}"
[ "${1:-}" = build ] && exit 0
port="${ZARNO_PORT:-8000}"
echo "ZARNO in the browser: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
