// The game in a web page: the same program as zarno and zarnow, on the
// browser's screen.
#include <cstdint>
#include <string>

#include "build_id.h"
#include "game/main_loop.h"
#include "screen/browser/browser_screen.h"
#include "screen/screen.h"
#include "store/high_score_file.h"
#include "store/item_reader.h"

namespace {

Game game;

// On the desktop a player leaves from the title, after the game has saved
// its best; a page is left by closing its tab, in the middle of a game. A
// best raised in play (the high score is raised only ever to the score) and
// higher than the stored one is saved then, as the end of the game would.
void save_best_on_leaving() {
    const GameState& s = game.state;
    if (s.high_score != s.score) return;
    std::int32_t best = 0;
    load_high_score(best);
    if (s.high_score > best) save_high_score(s.high_score);
}

// Of two stored copies of hiscore.txt, the one with the higher best counts.
long long best_in(const std::string& contents) { return high_score_from_text(contents); }

}  // namespace

int main() {
    tell_page_build(ZARNO_BUILD_ID);
    use_browser_screen(save_best_on_leaving, best_in);
    start_up(game, false);
    end_program(main_loop(game, tell_page_between_games));
}
