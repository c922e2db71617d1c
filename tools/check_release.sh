#!/bin/sh
# The release is the same, byte for byte, however often it is made: two
# releases of HEAD (tools/release.sh), built in different folders a while
# apart, must have the same SHA256SUMS. Different folders catch a build
# path that leaks into a program or a page, the time between them a date.
# When they differ, the files that do are named, and both releases are kept.
#
#   sh tools/check_release.sh [DIR]    (default build/release-check)
set -e
cd "$(dirname "$0")/.."
dir="${1:-build/release-check}"
fail() { echo "FAIL release check: $*" >&2; exit 1; }
rm -rf "$dir"
for run in first second; do
  start="$(date +%s)"
  sh tools/release.sh "$dir/$run/dist" "$dir/$run/work" >"$dir.$run.txt" 2>&1 || { cat "$dir.$run.txt"; fail "the $run release"; }
  echo "release check: the $run release took $(($(date +%s) - start)) s"
done
if ! cmp -s "$dir/first/dist/SHA256SUMS" "$dir/second/dist/SHA256SUMS"; then
  diff "$dir/first/dist/SHA256SUMS" "$dir/second/dist/SHA256SUMS" >&2 || true
  fail "two releases of the same commit differ (both are in $dir)"
fi
rm -rf "$dir/first/work" "$dir/second/work"
echo "release check: two releases of $(git rev-parse --short HEAD), built apart, are the same:"
sed 's/^/  /' "$dir/first/dist/SHA256SUMS"
