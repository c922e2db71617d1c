#!/bin/sh
# The docs' path check itself: it must accept paths into the tree that are
# there, in backticks, in a ``` block and in an indented block, patterns
# that match, and words that are no paths into the tree; and reject a path
# or a pattern that is not there, wherever a doc writes it.
# shellcheck disable=SC2016 # the backticks below are the docs' own, not expansions
check="$(dirname "$0")/check_doc_paths.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tools" "$tree/tests/data" "$tree/bench" "$tree/build/test-g++"
touch "$tree/tools/play.sh" "$tree/tests/data/title.txt"
cat >"$tree/README.md" <<'DOC'
# A game

Run `sh tools/play.sh`, read `tests/data/*.txt` (or `tests/data/title.txt`).
Built into `build/test-g++/zarno`, installed as `/usr/games/zarno`, kept in
`~/.local/share/zarno` and `zarno/hiscore.txt`; a backend is `tools/<name>/`.

```sh
sh tools/play.sh    # plays
```

    tools/play.sh build/test-g++
DOC
cp "$tree/README.md" "$tree/bench/README.md"
sh "$check" "$tree" >/dev/null || { echo "rejected docs whose paths are all there:"; sh "$check" "$tree"; exit 1; }
rejects() {  # doc, line: the check must fail once the line is in the doc
  cp "$tree/$1" "$tree/kept"
  printf '%s\n' "$2" >>"$tree/$1"
  if sh "$check" "$tree" >/dev/null 2>&1; then echo "missed, in $1: $2"; exit 1; fi
  mv "$tree/kept" "$tree/$1"
}
rejects README.md 'Run `sh tools/ply.sh`.'
rejects README.md 'See (`tests/data/menu.txt`).'
rejects README.md 'Every `tests/data/*.png` file.'
rejects bench/README.md 'Run `python3 bench/run_all.py --window 5`.'
rejects README.md '    sh tools/test.sh'
rejects bench/README.md '```
tools/release.sh
```'
sh "$check" "$tree" >/dev/null || { echo "the docs with every fault removed are rejected"; exit 1; }
echo "the check rejects paths and patterns the docs name that are not in the tree"
