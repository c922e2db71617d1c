#!/bin/sh
# Records the committed replays again, from a build directory that holds
# zarno_record (default build/test-g++, the tree tools/test.sh and the
# preset dev build). The options of each recording are written here and
# nowhere else. Run it from anywhere after a rule of the game
# changed on purpose, then read `git diff tests/replay/`: the recordings
# should differ only from the pause where the changed rule first shows.
set -e
cd "$(dirname "$0")/.."
build="${1:-build/test-g++}"
record="$build/tests/replay/zarno_record"
out=tests/replay

"$record" --stages 2 --quit \
  --note "Stages 1 and 2 cleared, then Escape and Y in stage 3; Escape on the title." \
  "$out/two_stages_then_quit.replay"
"$record" --stages 0 \
  --note "The player never plays: time over in stage 1; Escape on the title." \
  "$out/time_over.replay"
"$record" --start 4711 --stages 1 --decline-quit --lose-focus 60 --close-on-title --hiscore 'hi-score\r\n 100\r\n' \
  --note "A close request on the title; in stage 1 Escape and N, then the window loses the focus while a key" \
  --note "is held; stage 1 cleared, time over in stage 2; the new high score replaces a hiscore.txt of 100." \
  "$out/quit_declined_new_high_score.replay"
