// The menus and lists by pointer: a tap on an item moves to it and chooses
// it, a tap on a screen that waits for any key is that key, and the keys
// each screen tells the host of.
#include <gtest/gtest.h>

#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "machine/screen_keys.h"
#include "screens/main_menu.h"
#include "shell/startup.h"
#include "state/collection_state.h"
#include "state/game_state.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "tests/small_text_reader.h"
#include "tests/test_support.h"

namespace {

using screenread::GridRow;

class TouchMenus : public ::testing::Test {
protected:
    std::string dir;
    void Start(bool withConfig) {
        dir = MakeGameFixture(withConfig);
        StartHeadless(dir);
        gGame = GameState();
        gSettings = Settings();
        gMenuEntered = 0;
        gCollection.CollectionName.clear();
    }
    int Run() { return RunHeadless(GameMain); }
    // A tap on the middle of text row `row`, column `col` (both 1-based).
    static void TapCell(int row, int col) { ScriptTap(8 * (col - 1) + 4, 8 * (row - 1) + 4); }
};

const std::string kUp = ExtKey(kScanUp), kDown = ExtKey(kScanDown), kRight = ExtKey(kScanRight), kEsc = "\x1b";

std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const ScreenKey& k : ShownScreenKeys().actions) out.push_back(k.label);
    return out;
}

TEST_F(TouchMenus, TheQuickSetupAnsweredByTaps) {
    Start(false);
    ScriptTap(160, 180);   // any tap goes on past the introduction
    ScriptWaitPolls(5);
    ScriptCall([] { EXPECT_EQ((std::vector<std::string>{"Yes", "No", "Esc"}), Labels()); });
    ScriptTap(40, 20);     // on the question but not its Y or N: asked again
    TapCell(3, 19);        // Y: sound on
    TapCell(5, 36);        // N: no post-processing
    TapCell(7, 33);        // Y: messages allowed
    ScriptWaitPolls(5);
    ScriptCall([] { SaveScreenPng(ShotPath("touch_setup_cga.png")); });
    TapCell(13, 10);       // "Press E for VGA/EGA/OTHER"
    EXPECT_EQ(0, Run());
    EXPECT_EQ(".\r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\n 1 \r\n", ReadHostFile(dir + "/QUORVEL.CFG"));
}

TEST_F(TouchMenus, MenuItemsAndSettingsByTap) {
    Start(true);
    std::string settings = ReadHostFile(dir + "/QUORVEL.CFG");
    ASSERT_EQ(" 1 ", settings.substr(3, 3)) << "the fixture has sound on";
    ScriptWaitUntil([] { return gMenuEntered == 1; });
    ScriptCall([] { EXPECT_EQ((std::vector<std::string>{"Up", "Down", "Enter"}), Labels()); });
    TapCell(16, 14);    // "Game Settings"
    ScriptWaitPolls(5);
    ScriptCall([] {
        EXPECT_NE(std::string::npos, GridRow(7).find("Settings"));
        EXPECT_EQ((std::vector<std::string>{"Fancy colours", "CGA mode", "Messages", "Sound", "Back"}), Labels());
    });
    TapCell(16, 8);     // the sound line: S
    TapCell(3, 20);     // nothing there
    ScriptKey(kEsc);
    ScriptWaitUntil([] { return GridRow(7).find("Main Menu") != std::string::npos; });
    ScriptWaitPolls(5);
    TapCell(19, 14);    // "Help & Information"
    ScriptWaitPolls(5);
    ScriptCall([] { EXPECT_NE(std::string::npos, GridRow(7).find("Help / Info")); });
    TapCell(20, 14);    // "Back to Main Menu"
    ScriptWaitUntil([] { return GridRow(7).find("Main Menu") != std::string::npos; });
    ScriptWaitPolls(5);
    TapCell(22, 14);    // "Quit to DOS"
    EXPECT_EQ(0, Run());
    settings.replace(3, 3, " 0 ");
    EXPECT_EQ(settings, ReadHostFile(dir + "/QUORVEL.CFG")) << "sound flipped, nothing else";
}

// The tap that cuts the start-up screen short is used up there, as the key
// that does so is: it chooses nothing on the menu that follows.
TEST_F(TouchMenus, TheTapThatEndsTheStartUpScreenIsNotAMenuChoice) {
    Start(true);
    ScriptWaitSecs(0.5);
    TapCell(13, 14);   // where "Free Play a Single Puzzle" will be
    ScriptWaitUntil([] { return gMenuEntered == 1; });
    ScriptWaitPolls(20);
    ScriptCall([] { EXPECT_NE(std::string::npos, GridRow(7).find("Main Menu")); });
    EXPECT_EQ(kScriptEnded, Run());
}

// A tap on a collection's card opens that collection; a tap where no card
// stands opens nothing.
TEST_F(TouchMenus, ACollectionCardTappedIsTheOneOpened) {
    Start(true);
    ScriptWaitUntil([] { return gMenuEntered == 1; });
    TapCell(10, 14);              // "Play a Puzzle Collection"
    ScriptWaitPolls(10);
    ScriptCall([] { ASSERT_EQ(1, gLibrary.CollectionCount) << "the fixture's one collection"; });
    ScriptTap(114 + 30, 58 + 30);   // the second card's place
    ScriptWaitPolls(10);
    ScriptCall([] { EXPECT_TRUE(gCollection.CollectionName.empty()); });
    ScriptTap(18 + 30, 58 + 30);    // the first card
    ScriptWaitUntil([] { return !gCollection.CollectionName.empty(); });
    Run();
    EXPECT_EQ(gLibrary.CollectionFiles[1], gCollection.CollectionName);
}

// A tap on a free play card plays the puzzle the arrows and Enter would.
TEST_F(TouchMenus, AFreePlayCardTappedIsTheOneChosen) {
    std::string chosen[2];
    for (int route = 0; route < 2; ++route) {
        Start(true);
        ScriptWaitUntil([] { return gMenuEntered == 1; });
        TapCell(13, 14);   // "Free Play a Single Puzzle"
        ScriptWaitPolls(10);
        if (route == 0) {
            ScriptKey(kRight);
            ScriptKey("\r");
        } else {
            ScriptCall([] { EXPECT_EQ((std::vector<std::string>{"Up", "Down", "Left", "Right", "Enter", "Back"}), Labels()); });
            ScriptTap(140, 80);   // the second card
        }
        ScriptWaitUntil([] { return !ShownScreenKeys().letters.empty(); });
        ScriptCall([&, route] { chosen[route] = gPuzzle.PuzzleName; });
        Run();
    }
    EXPECT_FALSE(chosen[0].empty());
    EXPECT_EQ(chosen[0], chosen[1]);
}

}  // namespace
