// The work of one frame of play on the headless screen: hoist control, the
// truck cycle and the status line, without the frame's wait (field::frame_wait_ms). The
// hoist runs a fixed round of moves and grips on a crowded stage, and the
// trucks come and go.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "game/hoist_control.h"
#include "game/stage_setup.h"
#include "game/truck_cycle.h"
#include "screen/scancodes.h"
#include "screen/screen.h"
#include "screens/status_line.h"
#include "tests/support/headless.h"

namespace {

void hold(HeadlessScreen& screen, int scancode, bool down) {
    if (down) {
        screen.state().held.press(scancode, screen.time());
    } else {
        screen.state().held.release(scancode);
    }
}

void frame_work(benchmark::State& state) {
    HeadlessScreen screen;
    seed_random(99);
    Game game;
    game.state.stage_number = static_cast<int>(state.range(0)) - 1;
    stage_setup(game);

    // A round of random key sets, the same in every run.
    std::mt19937 rng(1);
    std::array<unsigned, 4096> round{};
    for (unsigned& keys : round) keys = rng() & 31u;
    std::size_t frame = 0;

    for (auto _ : state) {
        const unsigned keys = round[frame++ % round.size()];
        hold(screen, scancode::left_arrow, keys & 1);
        hold(screen, scancode::right_arrow, keys & 2);
        hold(screen, scancode::up_arrow, keys & 4);
        hold(screen, scancode::down_arrow, keys & 8);
        hold(screen, scancode::space_bar, keys & 16);
        hoist_control(game);
        truck_cycle(game);
        status_line(game.state, game.play.bonus_notice != 0);
        benchmark::DoNotOptimize(game.play.hoist);
    }
}

}  // namespace

BENCHMARK(frame_work)
    ->Arg(1)
    ->Arg(99)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
