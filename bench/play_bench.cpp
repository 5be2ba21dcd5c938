// What a player waits for on the play screen: the set-up of a puzzle, and
// one submitted word with its reveal.
#include <benchmark/benchmark.h>

#include "bench/bench_game.h"
#include "library/puzzle_data.h"
#include "machine/headless.h"
#include "machine/screen.h"
#include "play/play_puzzle.h"
#include "play/submit.h"
#include "render/assets.h"
#include "shell/game_reset.h"
#include "state/library_tables.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"


// From the loaded puzzle to the first key poll: panels, circle, board.
static void BM_PuzzleSetUp(benchmark::State& state) {
    StartGameMachine();
    for (auto _ : state) {
        LoadPuzzle(gLibrary.PuzzleFiles[1]);
        RunHeadless([] { PlayPuzzle(); });   // the empty script ends the run at the first poll
        benchmark::DoNotOptimize(gScreen.pixels[100][100]);
    }
}
BENCHMARK(BM_PuzzleSetUp)->Unit(benchmark::kMicrosecond);

// The key word submitted: judged, revealed, counted, the rack cleared.
static void BM_SubmitWithReveal(benchmark::State& state) {
    StartGameMachine();
    LoadPuzzle(gLibrary.PuzzleFiles[1]);
    RunHeadless([] { PlayPuzzle(); });
    int key = 0;
    while (gPuzzle.WordType[key] != "K") ++key;
    for (auto _ : state) {
        gPuzzle.WordFound[key] = 0;
        gPuzzle.BoardWordsFound = 0;
        gPlay.Rack = gPuzzle.KeyWord;
        benchmark::DoNotOptimize(Submit());
    }
}
BENCHMARK(BM_SubmitWithReveal)->Unit(benchmark::kMicrosecond);
