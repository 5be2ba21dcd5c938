// Benchmarks of the screen services, of presenting a frame, and of what a
// player waits for: start-up to the menu, a key to the frame it changes, and
// the wake-ups of screens that wait for a key.  Without a display the
// window benchmarks use SDL's dummy video driver (our own work only); under
// an X server (Xvfb) they include the X server's part.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_game.h"
#include "library/puzzle_data.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/screen.h"
#include "machine/system.h"
#include "play/play_puzzle.h"
#include "render/assets.h"
#include "screens/main_menu.h"
#include "shell/game_reset.h"
#include "shell/startup.h"
#include "state/game_state.h"
#include "state/library_tables.h"
#include "state/play_state.h"
#include "state/settings.h"

namespace {

void Pattern() {
    OpenGraphics();
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) gScreen.pixels[y][x] = static_cast<uint8_t>((x ^ y) & 3);
}

bool RealMachine(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (StartRealMachine()) return true;
    state.SkipWithError("no window could be opened");
    return false;
}

void BM_FullScreenGetAndPut(benchmark::State& state) {
    StartHeadless(".");
    Pattern();
    ImageBlock b = MakeBlock(16004);
    for (auto _ : state) {
        GetBlock(0, 0, 319, 199, b);
        PutBlock(0, 0, b, PUT_XOR);
        benchmark::DoNotOptimize(gScreen.pixels[100][100]);
    }
}
BENCHMARK(BM_FullScreenGetAndPut);

void BM_FullScreenPaint(benchmark::State& state) {
    StartHeadless(".");
    OpenGraphics();
    int colour = 1;
    for (auto _ : state) {
        Paint(160, 100, colour, 3);
        colour = colour == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_FullScreenPaint);

// A whole new screen drawn into a window of the given inner size: every
// pixel changes, every other one to a colour unlike its neighbours'.
void BM_PresentFrame(benchmark::State& state) {
    if (!RealMachine(state)) return;
    ResizeWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Pattern();
    PresentFrame();
    for (auto _ : state) {
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) gScreen.pixels[y][x] ^= 3;
        ++gScreen.version;
        PresentFrame();
    }
}
BENCHMARK(BM_PresentFrame)->Args({960, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// One letter typed against a whole new screen, both presented into a 960x720
// window in the same run: the letter's frame as a share of the whole one's
// CPU time (the figure to hold: a frame costs what changed on it).
void BM_PresentOneLetterAgainstWholeScreen(benchmark::State& state) {
    if (!RealMachine(state)) return;
    ResizeWindow(960, 720);
    Pattern();
    PresentFrame();
    auto cpuOf = [](const std::function<void()>& change, int times) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < times; ++i) {
            change();
            PresentFrame();
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / times;
    };
    double letter = 0, whole = 0;
    char c = 'A';
    for (auto _ : state) {
        letter = cpuOf([&] {
            Locate(12, 20);
            PrintText(std::string(1, c), false);
            c = c == 'Z' ? 'A' : static_cast<char>(c + 1);
        }, 200);
        whole = cpuOf([] {
            for (int y = 0; y < kScreenH; ++y)
                for (int x = 0; x < kScreenW; ++x) gScreen.pixels[y][x] ^= 3;
            ++gScreen.version;
        }, 50);
    }
    state.counters["letter_us"] = letter;
    state.counters["whole_us"] = whole;
    state.counters["letter_per_whole"] = letter / whole;
}
BENCHMARK(BM_PresentOneLetterAgainstWholeScreen)->Iterations(3)->Unit(benchmark::kMillisecond);

// A key arrives as a window event, the poll that takes it returns, a menu's
// pointer moves, and the next poll shows the frame.
void BM_KeyToPresentedFrame(benchmark::State& state) {
    if (!RealMachine(state)) return;
    ResizeWindow(960, 720);
    Pattern();
    while (!InKey().empty()) {
    }
    int row = 0;
    for (auto _ : state) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = 'x';
        SDL_PushEvent(&e);
        while (InKey().empty()) {
        }
        FillBox(40, 50, 70, 182, 0);
        Locate(row + 9, 9);
        PrintText("\x10", false);
        row = (row + 3) % 15;
        InKey();
    }
}
BENCHMARK(BM_KeyToPresentedFrame)->Unit(benchmark::kMicrosecond);

// Ten idle seconds on the main menu (no clock shown) and on the play screen
// (its seconds clock running), counted on the test host: each wait for an
// event or a time is one wake-up of a real host.
void BM_WakeUpsInTenIdleSeconds(benchmark::State& state) {
    bool play = state.range(0) == 1;
    long wakeUps = 0;
    for (auto _ : state) {
        StartGameMachine();
        long before = 0;
        ScriptWaitPolls(5);
        ScriptCall([&] { before = WaitCount(); });
        ScriptWaitSecs(10);
        ScriptCall([&] { wakeUps = WaitCount() - before; });
        if (play) {
            LoadPuzzle(gLibrary.PuzzleFiles[1]);
            RunHeadless([] { PlayPuzzle(); });
        } else {
            gMenuEntered = 1;
            RunHeadless([] { MainMenu(); });
        }
    }
    state.SetLabel(play ? "play screen" : "main menu");
    state.counters["wakeups_in_10s"] = static_cast<double>(wakeUps);
}
BENCHMARK(BM_WakeUpsInTenIdleSeconds)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The game from its start to the main menu's first poll for a key, on the
// headless machine (loading the files is real, the 3-second start-up screen
// virtual).
void BM_StartUpToMenu(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "quorvel_bench_game";
    fs::remove_all(dir);
    fs::copy(QV_GAME_DIR, dir, fs::copy_options::recursive);
    fs::remove(dir / "QUORVEL.CFG");
    fs::remove(dir / "TRACE.TXT");
    {
        std::FILE* f = std::fopen((dir / "QUORVEL.CFG").c_str(), "wb");
        std::fputs(".\r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n", f);
        std::fclose(f);
    }
    for (auto _ : state) {
        StartHeadless(dir.string());
        ResetGameState();
        RunHeadless(GameMain);   // ends when the menu polls and no key is scripted
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartUpToMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
