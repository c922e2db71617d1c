#!/bin/sh
# The docs name only files that are there: every path into the source tree
# that a Markdown file of the project writes in backticks or in a block of
# commands (README.md, HACKING.md, NOT-BUGS.md, bench/README.md, ...) must
# exist, a pattern such as tests/data/*.txt must match a file. A path counts
# as one into the source tree when it begins with one of the tree's own
# folders (game/, screen/, tools/, ...); what builds make (build*/, dist/)
# and what is installed (/usr/...) are not in the tree and are not checked.
#
#   tools/check_doc_paths.sh [tree]
set -e
tree="${1:-$(dirname "$0")/..}"
cd "$tree"
folders=""
for entry in * .[!.]*; do
  [ -d "$entry" ] || continue
  case "$entry" in build* | dist | out | .git) continue ;; esac
  folders="$folders $entry"
done
docs="$(find . -name '*.md' -not -path './build*' -not -path './.git/*' -not -path './dist/*' | sort)"
[ -n "$docs" ] || { echo "no Markdown files under $tree" >&2; exit 1; }
missing=0
# Each word of a backticked span or of a line of a command block (indented
# or between ``` fences) that holds a slash, as FILE:LINE:WORD, without the
# quotes and punctuation around it. A word with <...> in it is a
# placeholder (screen/<name>/), not a path.
# shellcheck disable=SC2086 # $docs is a list of files
words="$(awk '
  function emit(word) {
    sub(/^[("'"'"']+/, "", word)
    sub(/[)"'"'"',.;:]+$/, "", word)
    if (index(word, "/") > 0 && index(word, "<") == 0) print FILENAME ":" FNR ":" word
  }
  /^```/ { fenced = !fenced; next }
  fenced || /^    [^ *-]/ { for (i = 1; i <= NF; ++i) emit($i); next }
  {
    line = $0
    while ((start = index(line, "`")) > 0) {
      rest = substr(line, start + 1)
      end = index(rest, "`")
      if (end == 0) break
      n = split(substr(rest, 1, end - 1), span, " ")
      for (i = 1; i <= n; ++i) emit(span[i])
      line = substr(rest, end + 1)
    }
  }' $docs)"
set -f  # the words are globbed only where asked, against the tree
for found in $words; do
  where="${found%:*}"
  word="${found##*:}"
  first="${word%%/*}"
  for folder in $folders; do
    [ "$first" = "$folder" ] || continue
    set +f
    # shellcheck disable=SC2086 # globbed on purpose: a pattern must match a file
    set -- $word
    set -f
    if [ ! -e "$1" ]; then
      echo "${where#./}: no such path: $word"
      missing=$((missing + 1))
    fi
  done
done
if [ "$missing" -gt 0 ]; then
  echo "$missing path(s) the docs name are not in the tree" >&2
  exit 1
fi
echo "every path the docs name is there ($(echo "$docs" | wc -l) files)"
