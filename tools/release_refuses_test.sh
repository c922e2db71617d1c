#!/bin/sh
# tools/release.sh empties the folders it is given only when they are its
# own: a folder holding anything else (a mistyped ".", a home) is refused
# before anything is built, and nothing in it is touched.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for which in dist work; do
  mkdir -p "$scratch/$which"
  echo "a player's file" >"$scratch/$which/keep.txt"
  if [ "$which" = dist ]; then set -- "$scratch/dist" "$scratch/unused"; else set -- "$scratch/unused" "$scratch/work"; fi
  if sh "$root/tools/release.sh" "$@" >"$scratch/said" 2>&1; then
    echo "FAIL: release.sh went on with a $which folder not its own"; exit 1
  fi
  grep -q "holds no earlier release" "$scratch/said" || { echo "FAIL: release.sh said:"; cat "$scratch/said"; exit 1; }
  [ -f "$scratch/$which/keep.txt" ] || { echo "FAIL: the $which folder's file was removed"; exit 1; }
  rm -rf "$scratch/unused"
done
echo "release.sh refuses a DIST or WORK folder not its own, and keeps what it holds"
