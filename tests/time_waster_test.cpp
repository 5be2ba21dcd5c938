// The time waster: its pace, its first full-screen change, the key that ends
// it, its plain look, a long run and the traced run's repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "render/palette.h"
#include "screens/time_waster.h"
#include "shell/game_reset.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "tests/small_text_reader.h"
#include "tests/test_support.h"

namespace {

using screenread::GridRow;

constexpr double kNoon = 12 * 3600.0;

uint64_t ScreenHash() {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) h = (h ^ gScreen.pixels[y][x]) * 1099511628211ull;
    for (int i = 0; i < 4; ++i) h = (h ^ static_cast<uint64_t>(ShownColor(i))) * 1099511628211ull;
    return h;
}

// Where "Time Wasting" stands in the text grid: row and column (1-based), or
// row 0 when it is not on the screen.
std::pair<int, int> TitleCell() {
    for (int r = 1; r <= 25; ++r) {
        size_t at = GridRow(r).find("Time Wasting");
        if (at != std::string::npos) return {r, static_cast<int>(at) + 1};
    }
    return {0, 0};
}

class Waster : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override { Fresh(kNoon + 0.2); }
    // A new machine at the given time, the game's glyphs and icons loaded and
    // the pause screen's palette showing.
    void Fresh(double at) {
        dir = MakeGameFixture(true);
        StartHeadless(dir, at);
        ResetGameState();
        gPlay.KeyWordSecs = 0;
        gPuzzle.AccentColor = 2;
        CreateAssetBlocks();
        LoadGlyphSets();
        OpenGraphics();
        int16_t palette = 6, background = 1;
        SetPalette(palette, background);
    }
    // Runs the time waster until the script's key ends it.
    int Run() { return RunHeadless(TimeWaster); }
    // Calls look() whenever the virtual clock passes the next sample time.
    void Sample(double from, double every, double until, std::function<void()> look) {
        auto next = std::make_shared<double>(from);
        ScriptWaitUntil([=] {
            if (VirtualNow() >= *next) {
                look();
                *next += every;
            }
            return VirtualNow() >= until;
        });
    }
};

TEST_F(Waster, TheFirstFullScreenChangeComesOnTheNinthCycle) {
    gGame.TraceOn = 1;
    double printed = 0, firstFresh = 0, secondFresh = 0;
    std::pair<int, int> lastTitle{0, 0};
    uint64_t lastVersion = 0;
    std::vector<double> changes;
    ScriptWaitUntil([&] {
        if (gScreen.version != lastVersion) {
            lastVersion = gScreen.version;
            changes.push_back(VirtualNow());
        }
        if (printed == 0 && GridRow(1) == "Time wasting..") {
            printed = VirtualNow();
            EXPECT_TRUE(ShownColor(0) == 1 && ShownColor(1) == 11) << "the pause screen's palette stays";
        }
        auto title = TitleCell();
        if (title.first != 0 && title != lastTitle) {
            (firstFresh == 0 ? firstFresh : secondFresh) = VirtualNow();
            EXPECT_EQ(std::string::npos, GridRow(1).find("Time wasting..")) << "the screen was cleared";
            if (secondFresh != 0) SaveScreenPng(ShotPath("time_waster_fresh.png"));
        }
        lastTitle = title;
        if (printed != 0 && firstFresh == 0 && VirtualNow() >= printed + 5 && VirtualNow() < printed + 5.01)
            SaveScreenPng(ShotPath("time_waster_bursts.png"));
        return VirtualNow() >= kNoon + 25;
    });
    ScriptKeys(" ");
    EXPECT_EQ(0, Run());
    ASSERT_GT(printed, 0);
    EXPECT_NEAR(kNoon + 0.5, printed, 0.06) << "it starts on the clock's second boundary";
    EXPECT_NEAR(printed + 8, firstFresh, 0.06) << "cycle 9 is 8 seconds after cycle 1";
    EXPECT_NEAR(firstFresh + 9, secondFresh, 0.06) << "then every ninth cycle";
    // The screen changes only at the second boundaries, once a second at most.
    for (double t : changes) {
        if (t < printed) continue;   // the first clearing
        double frac = t - kNoon - 0.5 - std::floor(t - kNoon - 0.5);
        EXPECT_TRUE(frac < 0.06 || frac > 0.99) << t - kNoon;
    }
    EXPECT_GE(changes.size(), 15u) << "a burst nearly every second";
}

TEST_F(Waster, AKeyMidCycleEndsItWithinASecondAndIsNotSeenAfterwards) {
    double keyAt = 0, returnedAt = 0;
    std::string nextKey;
    ScriptWaitSecs(4.8);   // half a second before a cycle ends
    ScriptKeys("x");
    ScriptCall([&] { keyAt = VirtualNow(); });
    ScriptWaitSecs(3);
    ScriptKeys("y");
    EXPECT_EQ(0, RunHeadless([&] {
        TimeWaster();
        returnedAt = VirtualNow();
        EXPECT_EQ(1, ShownColor(0)) << "palette 6 on background 1 again";
        EXPECT_EQ(11, ShownColor(1));
        while ((nextKey = InKey()).empty()) {
        }
    }));
    EXPECT_GT(returnedAt, keyAt);
    EXPECT_LT(returnedAt - keyAt, 1.0);
    EXPECT_EQ("y", nextKey) << "the key that ended the time waster was consumed";
}

TEST_F(Waster, NoBoxesUnderTheXorIconsInThePlainLook) {
    // Blank icons: PSET leaves 0, PRESET 3 and XOR nothing, so colours 1 and
    // 2 can come only from the boxes and from the "Time Wasting" title.
    ImageBlock blank = MakeBlock(BlockBytes(16, 16));
    InitBlock(blank, 16, 16);
    int strayPixels[2] = {0, 0};
    for (int plain = 0; plain < 2; ++plain) {
        Fresh(kNoon + 0.2);
        for (int i = 1; i <= kIcons; ++i) gAssets.iconImage[i] = blank;
        gPuzzle.AccentColor = 3;
        gSettings.FancyColorsOff = static_cast<int16_t>(plain);
        // The title's cells since the last fresh screen (later drops may
        // take it out of the text grid, not its pixels).
        auto title = std::make_shared<std::pair<int, int>>(0, 0);
        auto next = std::make_shared<double>(kNoon + 1);
        ScriptWaitUntil([&, plain, title, next] {
            auto cell = TitleCell();
            if (cell.first != 0) *title = cell;
            if (VirtualNow() >= *next) {
                *next += 1;
                auto [row, col] = *title;
                for (int y = 0; y < kScreenH; ++y)
                    for (int x = 0; x < kScreenW; ++x) {
                        int c = gScreen.pixels[y][x];
                        bool inTitle = row != 0 && y / 8 + 1 == row && x / 8 + 1 >= col && x / 8 + 1 < col + 12;
                        if ((c == 1 || c == 2) && !inTitle) ++strayPixels[plain];
                    }
            }
            return VirtualNow() >= kNoon + 300;
        });
        ScriptKeys(" ");
        EXPECT_EQ(0, Run());
    }
    EXPECT_GT(strayPixels[0], 0) << "the coloured look draws its boxes";
    EXPECT_EQ(0, strayPixels[1]) << "the plain look draws none";
}

TEST_F(Waster, ALongRunKeepsEveryIconAndMessageOnTheScreen) {
    // The longest messages: a key word found late and many words found.
    gPuzzle.WordCount = 1;
    gPuzzle.Words[0] = "STONE";
    gPuzzle.WordType[0] = "K";
    gPuzzle.WordFound[0] = 1;
    gPlay.KeyWordSecs = 32767;
    gPuzzle.BoardWordsFound = 32767;
    int fresh = 0;
    std::pair<int, int> lastTitle{0, 0};
    Sample(kNoon + 1, 0.5, kNoon + 6000, [&] {
        auto title = TitleCell();
        if (title.first != 0 && title != lastTitle) ++fresh;
        lastTitle = title;
    });
    ScriptKeys(" ");
    EXPECT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ("", LastEndMessage());
    EXPECT_GT(fresh, 600) << "about one fresh screen every nine seconds";
}

TEST_F(Waster, ATracedRunRepeatsTheSameShowAndAnUntracedOneDoesNot) {
    auto show = [this](int traced, double at) {
        Fresh(at);
        gGame.TraceOn = static_cast<int16_t>(traced);
        std::vector<uint64_t> frames;
        Sample(at + 1, 1, at + 40, [&] { frames.push_back(ScreenHash()); });
        ScriptKeys(" ");
        EXPECT_EQ(0, Run());
        return frames;
    };
    auto first = show(1, kNoon + 0.2);
    EXPECT_EQ("12:00:00> Enable RANDOMIZE TIMER for Time Waster\r\n", ReadHostFile(dir + "/TRACE.TXT"));
    auto second = show(1, kNoon + 0.2);
    EXPECT_EQ(first, second);
    auto untraced = show(0, kNoon + 0.2);
    EXPECT_FALSE(HostExists(dir + "/TRACE.TXT")) << "no trace line without tracing";
    auto later = show(0, kNoon + 3600.2);
    EXPECT_NE(untraced, later) << "seeded from the clock";
    EXPECT_NE(first, untraced);
}

}  // namespace
