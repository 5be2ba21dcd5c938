// Micro benchmarks of the screen services and of presenting a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "machine/headless.h"
#include "machine/screen.h"
#include "machine/system.h"

static void Pattern() {
    OpenGraphics();
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) gScreen.pixels[y][x] = static_cast<uint8_t>((x ^ y) & 3);
}

static void BM_FullScreenGetAndPut(benchmark::State& state) {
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

static void BM_FullScreenPaint(benchmark::State& state) {
    StartHeadless(".");
    OpenGraphics();
    int colour = 1;
    for (auto _ : state) {
        Paint(160, 100, colour, 3);
        colour = colour == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_FullScreenPaint);

static void BM_PresentFrame(benchmark::State& state) {
    // Without a display the dummy video driver still gives a window surface.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!StartRealMachine()) {
        state.SkipWithError("no window could be opened");
        return;
    }
    Pattern();
    for (auto _ : state) {
        ++gScreen.version;
        PresentFrame();
    }
}
BENCHMARK(BM_PresentFrame);

BENCHMARK_MAIN();
