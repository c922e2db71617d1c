#!/bin/sh
# The Debian package as a distribution builds it: from the tree as
# `git archive` gives it (the work tree's changes included, untracked files
# not), unpacked and built with umask 002, so that every file of the source
# is group-writable; with dpkg-buildflags' flags and every hardening feature
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all, exported as dpkg-buildflags
# --export=sh gives them, CPPFLAGS apart), warnings as errors; and the
# README's packaging command, which builds the product only. Then:
#   - every compile line carries CPPFLAGS (-D_FORTIFY_SOURCE=2);
#   - hardening-check finds PIE, the stack protector, fortified functions,
#     read-only relocations and immediate binding in both programs;
#   - the package passes packaging/check_deb.py: its fields, its files and
#     their modes, and lintian with no warning the README does not explain.
#
#   tools/check_debian_build.sh [build-dir]    (default build/debian)
set -e
cd "$(dirname "$0")/.."
dir="${1:-build/debian}"
fail() { echo "FAIL Debian build: $*" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir/src"
umask 002
tree="$(git stash create)" || fail "not a git checkout: git archive needs one"
git archive "${tree:-HEAD}" | tar -x -C "$dir/src"
DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_BUILD_MAINT_OPTIONS
# Debian's flags exported as a packaging helper exports them: CPPFLAGS
# apart from CXXFLAGS, which the build must take in itself.
eval "$(dpkg-buildflags --export=sh)"
log="$dir/build.txt"
{
  cmake -S "$dir/src" -B "$dir/tree" -DCMAKE_BUILD_TYPE=Release -DZARNO_TESTS=OFF -DZARNO_BENCHMARKS=OFF \
    -DZARNO_WERROR=ON &&
    cmake --build "$dir/tree" -j "${ZARNO_JOBS:-$(nproc)}" --target package
} >"$log" 2>&1 || { cat "$log"; fail "the build with Debian's flags"; }
# Every compile line carries the preprocessor's flags (hardening-check below
# only sees that some function was fortified somewhere).
commands="$(grep '"command":' "$dir/tree/compile_commands.json")" || fail "no compile_commands.json"
for flag in $CPPFLAGS; do
  without="$(echo "$commands" | grep -v -e " $flag " | sed 's/.* -c //; s/",$//')" || true
  [ -z "$without" ] || fail "compiled without $flag (CPPFLAGS): $without"
done
built="$(find "$dir/tree" -path "$dir/tree/CMakeFiles" -prune -o -path "$dir/tree/_CPack_Packages" -prune \
  -o -type f -perm -u+x -print | sed "s|^$dir/tree/||" | sort | tr '\n' ' ')"
[ "$built" = "zarno zarnow " ] || fail "built [$built], not [zarno zarnow ]"
ls "$dir/tree"/zarno_*.deb >/dev/null || fail "no package in $dir/tree"
for program in zarno zarnow; do
  said="$(hardening-check "$dir/tree/$program")" || true
  echo "$said"
  for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
      "Read-only relocations" "Immediate binding"; do
    echo "$said" | grep -q "^ $feature: yes" || fail "$program: $feature is not yes"
  done
done
python3 -B packaging/check_deb.py "$(command -v cpack)" "$PWD/$dir/tree" "$(command -v dpkg-deb)" "$(command -v lintian)" \
  || fail "the package"
echo "Debian build: hardened, warning-free with Debian's flags, package clean, from a umask 002 tree"
