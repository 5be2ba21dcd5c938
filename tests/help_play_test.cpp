// The help screens as play reaches them: F1 shows the quick help and gives
// the puzzle back as it was; a minute's rest on the pause screen starts the
// time waster, and the pause screen comes back after it.
#include <cstring>
#include <filesystem>
#include <vector>

#include "tests/play_fixture.h"
#include "tests/small_text_reader.h"

using namespace playtest;

namespace {

using screenread::GridRow;

struct Shown {
    std::vector<uint8_t> pixels;
    int colours[4];
};

Shown TakeScreen() {
    Shown s;
    s.pixels.assign(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH);
    for (int i = 0; i < 4; ++i) s.colours[i] = ShownColor(i);
    return s;
}

// The same colours and pixels, the side panel aside: its clock may move on
// by the one second that the time away counts.
bool Same(const Shown& a, const Shown& b) {
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            bool panel = x >= 259 && y <= 91;
            if (!panel && a.pixels[y * kScreenW + x] != b.pixels[y * kScreenW + x]) return false;
        }
    return std::memcmp(a.colours, b.colours, sizeof a.colours) == 0;
}

TEST_F(PlayTest, F1ShowsTheQuickHelpAndRestoresThePuzzleWithoutCountingTheTimeAway) {
    for (bool picture : {true, false}) {
        if (picture) {
            ASSERT_TRUE(HostExists(dir + "/assets/qh.cga")) << "the build shoots the quick help's picture";
        } else {
            SetUp();
            std::filesystem::remove(dir + "/assets/qh.cga");
        }
        Load(LetterPuzzle());
        Shown before;
        int32_t elapsed = 0;
        ScriptKeys("LE");
        ScriptWaitSecs(3.2);
        ScriptCall([&] {
            before = TakeScreen();
            elapsed = gPlay.ElapsedSecs;
        });
        ScriptKey(kF1);
        ScriptWaitSecs(14);
        ScriptCall([&] {
            if (picture) {
                EXPECT_EQ(10, ShownColor(1)) << "the picture in palette 2";
                EXPECT_EQ(0, ShownColor(0)) << "on black";
                Shot("quick_help_picture.png");
            } else {
                EXPECT_EQ("       Quorvel Sprig - Quickhelp", GridRow(1));
            }
            EXPECT_FALSE(Same(before, TakeScreen()));
        });
        ScriptWaitSecs(30);
        ScriptKeys("q");
        ScriptWaitPolls(10);
        ScriptCall([&] {
            EXPECT_TRUE(Same(before, TakeScreen())) << "the play screen exactly as it was";
            EXPECT_LE(gPlay.ElapsedSecs, elapsed + 1) << "the time away counts one second at most";
            EXPECT_EQ("LE", gPlay.Rack);
        });
        ScriptKeys("T");
        ScriptWaitPolls(10);
        Play();
        EXPECT_FALSE(returned);
        EXPECT_EQ("LET", gPlay.Rack) << "play goes on after the help";
    }
}

TEST_F(PlayTest, AMinuteOnThePauseScreenStartsTheTimeWasterAndItsKeyStaysThere) {
    Load(LetterPuzzle());
    Shown before;
    double pausedAt = 0;
    uint64_t version = 0;
    ScriptKeys("LE");
    ScriptWaitSecs(2);
    ScriptCall([&] { before = TakeScreen(); });
    ScriptKey(kEsc);
    ScriptCall([&] { pausedAt = VirtualNow(); });
    ScriptWaitSecs(58);
    ScriptCall([&] { EXPECT_EQ(std::string::npos, GridRow(1).find("Time wasting")) << "not yet"; });
    ScriptWaitSecs(4.5);
    ScriptCall([&] { EXPECT_EQ("Time wasting..", GridRow(1)) << "after a minute"; });
    ScriptWaitSecs(12);
    ScriptCall([&] { Shot("time_waster_from_pause.png"); });
    ScriptKeys("x");                 // ends the time waster; the pause screen must not take it as Exit
    ScriptWaitSecs(2);
    ScriptCall([&] {
        EXPECT_EQ(1, ShownColor(0)) << "the pause screen's colours";
        EXPECT_EQ(11, ShownColor(1));
        EXPECT_EQ(std::string::npos, GridRow(1).find("Time wasting"));
        version = gScreen.version;
    });
    ScriptWaitSecs(30);
    ScriptCall([&] { EXPECT_EQ(version, gScreen.version) << "the pause screen waits, nothing moves"; });
    ScriptWaitSecs(32);
    ScriptCall([&] { EXPECT_EQ("Time wasting..", GridRow(1)) << "a new minute of rest, a new show"; });
    ScriptKey(kEsc);                 // ends the show
    ScriptWaitSecs(2);
    ScriptKey(kEsc);                 // back to the puzzle
    ScriptWaitPolls(10);
    ScriptCall([&] { EXPECT_TRUE(Same(before, TakeScreen())) << "the puzzle as it was"; });
    EXPECT_EQ(kScriptEnded, Play());
    EXPECT_FALSE(returned) << "the x that ended the show did not end the game";
    EXPECT_GT(pausedAt, 0);
}

}  // namespace
