// Setting up the largest stage: the backdrop and the scatter of 26 letters
// and 196 blocks, each attempt reading three cells back from the screen.
#include <benchmark/benchmark.h>

#include "game/game_state.h"
#include "game/stage_setup.h"
#include "screen/screen.h"
#include "tests/support/headless.h"

namespace {

void stage_99_set_up(benchmark::State& run) {
    HeadlessScreen screen;
    seed_random(99);
    Game game;
    for (auto _ : run) {
        game.state.stage_number = 98;
        stage_setup(game);
        benchmark::DoNotOptimize(read_cell(7, 5));
    }
}
BENCHMARK(stage_99_set_up)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
