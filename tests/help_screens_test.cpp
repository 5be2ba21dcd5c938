// The help menu, the About screen, the documentation list and both looks of
// the quick help.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/assets.h"
#include "screens/help_screens.h"
#include "screens/main_menu.h"
#include "shell/game_reset.h"
#include "shell/startup.h"
#include "state/collection_state.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "tests/small_text_reader.h"
#include "tests/test_support.h"

namespace {

using screenread::CountNot;
using screenread::CountOf;
using screenread::GridRow;

const std::string kUp = ExtKey(kScanUp), kDown = ExtKey(kScanDown), kEnter = "\r", kEsc = "\x1b";

// The four colours outside the quick help picture. That picture shows 10 for colour 1 and 0 for
// colour 0, so this check also proves that a screen has put the palette back.
bool ShowsStandardPalette() {
    return ShownColor(0) == 1 && ShownColor(1) == 11 && ShownColor(2) == 12 && ShownColor(3) == 15;
}

// The rows of the help menu's pointer column that hold the pointer.
std::vector<int> PointerRows() {
    // Returning a list of rows rather than one row lets a missing pointer show as {} and a stale
    // one as two entries, such as {11, 14}.
    std::vector<int> rows;
    // Screen rows count from 1 while grid40 counts from 0, so row 11 is read at index 10.
    for (int r : {11, 14, 17, 20})
        if (gScreen.grid40[r - 1][8] == '\x10') rows.push_back(r);
    return rows;
}

// Each test first queues keys, waits and checks, then plays them in one RunHeadless call, through
// GameMain or QuickHelp alone. The Script calls return before any of it happens, so locals that a
// check captures by reference must live until RunHeadless returns, and results gathered in them
// can be read only after that. A script has to end by leaving the screen it is on, by Quit or by a
// last key.
class Help : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = MakeGameFixture(true);
        // Without this picture QuickHelp falls back to its text page. The tests that want the
        // picture save their own one under the same name, after SetUp.
        std::filesystem::remove(dir + "/assets/qh.cga");
        StartHeadless(dir);
        ResetGameState();
        gCollection.CollectionName.clear();
    }
    // From start-up into the help menu (item 4 of the main menu).
    void EnterHelp() {
        // The condition holds for the first showing of the main menu, so this helper fits once at
        // the start of a script. Coming back to help later needs the keys queued by hand.
        ScriptWaitUntil([] { return gMenuEntered == 1; });
        // Three steps from item 1: 2, 3, 4.
        for (int i = 0; i < 3; ++i) ScriptKey(kDown);
        ScriptKey(kEnter);
        ScriptWaitPolls(10);
    }
    // From the main menu: Up to "Quit to DOS", Enter.
    void Quit() {
        // One Up reaches the last item by wrapping, so the first item must be selected, as it is
        // whenever the menu has just been entered.
        ScriptKey(kUp);
        ScriptKey(kEnter);
    }
    void Check(std::function<void()> check) { ScriptCall(std::move(check)); }
    // Both menus put their title on row 7, so this row alone tells which of them is showing.
    bool OnHelpMenu() { return GridRow(7).find("Help / Info") != std::string::npos; }
    bool OnMainMenu() { return GridRow(7).find("Main Menu") != std::string::npos; }
    // A screen for QuickHelp alone: the game's glyphs and icons loaded.
    void ReadyForQuickHelp() {
        // QuickHelp run by itself skips GameMain's start-up, so this stands in for the part the
        // screen needs. The blocks are created before the glyphs are loaded.
        CreateAssetBlocks();
        LoadGlyphSets();
        OpenGraphics();
    }
};

TEST_F(Help, TheMenuWrapsBothWaysIgnoresLettersAndEscapeLeaves) {
    std::vector<std::vector<int>> seen;
    auto look = [&] { seen.push_back(PointerRows()); };
    EnterHelp();
    Check([&] {
        EXPECT_TRUE(OnHelpMenu());
        EXPECT_EQ("  \x10 Game Basics", GridRow(11).substr(6));
        EXPECT_EQ("Back to Main Menu", GridRow(20).substr(10));
        SaveScreenPng(ShotPath("help_menu.png"));
    });
    Check(look);
    ScriptKey(kUp);                 // 1 -> 4
    Check(look);
    ScriptKey(kDown);               // 4 -> 1
    Check(look);
    ScriptKey(kDown);
    ScriptKey(kDown);
    ScriptKey(kDown);               // 4
    Check(look);
    ScriptKey(kDown);               // 4 -> 1
    Check(look);
    // The space and the q are keys of their own here. The next look must still find the pointer on
    // row 11, where the wrap left it.
    ScriptKeys("aZ q");
    ScriptKey(ExtKey(kScanF1));
    ScriptKey(ExtKey(kScanLeft));
    Check(look);
    Check([&] { EXPECT_TRUE(OnHelpMenu()) << "letters and other keys do nothing"; });
    ScriptKey(kEsc);
    ScriptWaitPolls(10);
    Check([&] { EXPECT_TRUE(OnMainMenu()) << "Escape goes straight back to the main menu"; });
    Quit();
    EXPECT_EQ(0, RunHeadless(GameMain));
    // One entry for each look: at entry, after Up, after Down, after three more Downs (11, 14, 17,
    // 20), after the wrapping Down, and after the ignored keys.
    const std::vector<std::vector<int>> want = {{11}, {20}, {11}, {20}, {11}, {11}};
    EXPECT_EQ(want, seen);
}

TEST_F(Help, GameBasicsReturnsToTheMainMenuAboutAndDocumentationToTheHelpMenu) {
    EnterHelp();
    ScriptKey(kEnter);              // Game Basics: the quick help
    ScriptWaitPolls(10);
    Check([&] { EXPECT_EQ("Quorvel Sprig - Quickhelp", GridRow(1).substr(7)); });
    ScriptKeys("k");
    ScriptWaitPolls(10);
    Check([&] {
        EXPECT_TRUE(OnMainMenu()) << "after the quick help comes the main menu";
        EXPECT_TRUE(ShowsStandardPalette());
    });
    for (int i = 0; i < 3; ++i) ScriptKey(kDown);
    ScriptKey(kEnter);              // help again
    ScriptKey(kDown);
    ScriptKey(kEnter);              // About
    // About's last lines come 16 seconds in, so after 30 no pause is left for the key to cut
    // short, and the space leaves the screen.
    ScriptWaitSecs(30);
    ScriptKeys(" ");
    ScriptWaitPolls(10);
    Check([&] {
        EXPECT_TRUE(OnHelpMenu()) << "after About comes the help menu";
        EXPECT_EQ(std::vector<int>{11}, PointerRows()) << "the selection starts at 1 again";
        EXPECT_EQ(0, CountNot(0, 160, 319, 165, 0)) << "About's footer is cleared";
    });
    // The selection is back at 1, so two Ups go 1 -> 4 -> 3.
    ScriptKey(kUp);
    ScriptKey(kUp);
    ScriptKey(kEnter);              // Extended Documentation
    ScriptWaitPolls(10);
    Check([&] { EXPECT_EQ("You can find detailed information", GridRow(9).substr(4)); });
    ScriptKeys("x");
    ScriptWaitPolls(10);
    Check([&] {
        EXPECT_TRUE(OnHelpMenu()) << "after the documentation list comes the help menu";
        EXPECT_EQ(std::string::npos, GridRow(21).find("Web:"));
    });
    ScriptKey(kUp);
    ScriptKey(kEnter);              // Back to Main Menu
    ScriptWaitPolls(10);
    Check([&] { EXPECT_TRUE(OnMainMenu()); });
    Quit();
    EXPECT_EQ(0, RunHeadless(GameMain));
}

TEST_F(Help, AboutShowsItsLinesTwoSecondsApart) {
    // Lit pixels of each line, in the order they appear.
    auto lines = [] {
        // The first two lines are 8 pixels high, on text rows 12 and 13: y 88 is (12 - 1) * 8. The
        // seven after them are small glyphs, 5 pixels high and 6 apart.
        std::vector<int> lit = {CountNot(32, 88, 300, 95, 0), CountNot(32, 96, 319, 103, 0)};
        for (int y : {115, 121, 127, 133, 139, 145, 151}) lit.push_back(CountNot(10, y, 319, y + 4, 0));
        lit.push_back(CountNot(85, 160, 319, 164, 0));
        return lit;
    };
    std::vector<std::vector<bool>> shown;
    EnterHelp();
    ScriptKey(kDown);
    ScriptKey(kEnter);
    for (int step = 0; step < 10; ++step) {
        // Lines appear on even seconds and samples fall on odd ones, a second away from any
        // change, so a small delay cannot turn a result.
        ScriptWaitSecs(step == 0 ? 1 : 2);   // 1, 3, 5, .. seconds into the screen
        Check([&] {
            std::vector<bool> on;
            for (int n : lines()) on.push_back(n > 0);
            shown.push_back(on);
        });
    }
    Check([&] {
        EXPECT_TRUE(SaveScreenPng(ShotPath("help_about.png")));
        EXPECT_EQ("Cross-word anagram puzzle for DOS", GridRow(12).substr(4));
        EXPECT_EQ(0, CountOf(0, 40, 319, 110, 3)) << "both text lines in 1 on 0";
        EXPECT_GT(CountOf(10, 115, 60, 119, 2), 10) << "the credits heading in 2 on 0";
        EXPECT_GT(CountOf(10, 121, 300, 125, 3), 10) << "a plain line of small glyphs";
        EXPECT_EQ(0, CountOf(10, 127, 300, 131, 3)) << "a line in 1 on 0";
    });
    ScriptKeys("k");
    ScriptWaitPolls(10);
    Check([&] { EXPECT_TRUE(OnHelpMenu()); });
    ScriptKey(kEsc);
    ScriptWaitPolls(10);
    Quit();
    EXPECT_EQ(0, RunHeadless(GameMain));
    // The loop below runs over shown.size() and would pass on an empty list, so the number of
    // samples is settled first.
    ASSERT_EQ(10u, shown.size());
    // Line i (0-based) shows from 2i seconds on; the footer comes with the last.
    for (size_t s = 0; s < shown.size(); ++s)
        for (size_t i = 0; i < 10; ++i) {
            size_t from = i == 9 ? 8 : i;
            EXPECT_EQ(s >= from, shown[s][i]) << "at " << 1 + 2 * s << " s, line " << i;
        }
}

TEST_F(Help, AKeyDuringAboutShowsTheRestAndAnotherKeyLeaves) {
    EnterHelp();
    ScriptKey(kDown);
    ScriptKey(kEnter);
    // Two lines are up by now, from 0 and 2 seconds, and the key falls inside the pause before the
    // third.
    ScriptWaitSecs(3);
    ScriptKeys("a");                // ends the pauses
    ScriptWaitPolls(20);
    Check([&] {
        EXPECT_GT(CountNot(85, 160, 319, 164, 0), 0) << "every line is there at once";
        EXPECT_FALSE(OnHelpMenu()) << "the key that ended a pause does not leave";
    });
    // Five idle seconds show that the finished screen waits for a new key and leaves neither by
    // time nor by the key already used.
    ScriptWaitSecs(5);
    Check([&] { EXPECT_FALSE(OnHelpMenu()); });
    ScriptKeys("b");
    ScriptWaitPolls(10);
    Check([&] { EXPECT_TRUE(OnHelpMenu()); });
    ScriptKey(kEsc);
    ScriptWaitPolls(10);
    Quit();
    EXPECT_EQ(0, RunHeadless(GameMain));
}

TEST_F(Help, TheDocumentationListNamesTheFiles) {
    EnterHelp();
    ScriptKey(kDown);
    ScriptKey(kDown);
    ScriptKey(kEnter);
    ScriptWaitPolls(10);
    Check([&] {
        EXPECT_TRUE(SaveScreenPng(ShotPath("help_documentation.png")));
        const std::pair<int, std::string> rows[] = {
            {9, "You can find detailed information"}, {10, "within the below files:"},
            {12, "README.TXT"}, {13, "Quick reference guide"},
            {14, "MANUAL.PDF"}, {15, "Full manual for this game"},
            {16, "BRINDLE.TXT"}, {17, "Text-only version of the manual"}};
        for (const auto& [row, text] : rows) EXPECT_EQ(text, GridRow(row).substr(4)) << row;
        // Comparing find with 0 asks that the row begin with "Web: " and leaves the rest of it
        // open.
        EXPECT_EQ(0u, GridRow(21).substr(4).find("Web: ")) << GridRow(21);
        EXPECT_EQ(0, CountOf(32, 88, 120, 95, 3)) << "file names in 1 on 0";
        EXPECT_GT(CountOf(32, 96, 200, 103, 3), 0) << "descriptions printed plain";
        EXPECT_EQ(0, CountOf(32, 160, 319, 164, 1)) << "the web line in 2 on 0";
        EXPECT_GT(CountOf(32, 160, 319, 164, 2), 0);
    });
    ScriptKeys("q");
    ScriptWaitPolls(10);
    Check([&] {
        EXPECT_TRUE(OnHelpMenu());
        EXPECT_EQ(0, CountNot(0, 160, 319, 168, 0)) << "the band to y 168 is cleared";
    });
    ScriptKey(kEsc);
    ScriptWaitPolls(10);
    Quit();
    EXPECT_EQ(0, RunHeadless(GameMain));
}

TEST_F(Help, QuickHelpTextPageWhenThePictureIsMissing) {
    ReadyForQuickHelp();
    ScriptWaitSecs(1);
    Check([&] {
        EXPECT_TRUE(SaveScreenPng(ShotPath("quick_help_text.png")));
        EXPECT_TRUE(ShowsStandardPalette());
        const std::pair<int, std::string> rows[] = {
            {1, "       Quorvel Sprig - Quickhelp"}, {3, " Find all words on the board"},
            {5, " Key word is jumbled in the circle"}, {7, " Use UP key to shuffle circle"},
            {9, " Letters appear in the rack as you type"}, {11, " Watch out for time and invalid limits"},
            {13, " Press ESC to pause"}, {22, "      View SPRIG.TXT for more info"},
            {24, "         ...any key to exit.."}};
        for (const auto& [row, text] : rows) EXPECT_EQ(text, GridRow(row)) << row;
        EXPECT_GT(CountOf(8, 80, 300, 87, 3), 0) << "the limits line is printed plain";
        EXPECT_EQ(0, CountOf(8, 16, 300, 23, 3)) << "the board line in 1 on 0";
        // The title has 25 letters after 7 blanks, so it covers x 7 * 8 = 56 to 56 + 200 - 1 =
        // 255. Its background is colour 3, so no pixel of 0 may be left there.
        EXPECT_EQ(0, CountOf(56, 0, 255, 7, 0)) << "the title in 2 on 3";
    });
    ScriptKeys("z");
    EXPECT_EQ(0, RunHeadless(QuickHelp));
    EXPECT_TRUE(ShowsStandardPalette());
    EXPECT_EQ(0, CountNot(0, 0, 319, 199, 0)) << "the palette call has cleared the screen";
}

TEST_F(Help, QuickHelpPictureWithLabelsOneAfterAnother) {
    // A stand-in picture: the whole screen in colour 3, so every cleared
    // label box shows.
    ImageBlock stand = MakeBlock(BlockBytes(320, 200));
    InitBlock(stand, 320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) SetBlockPixel(stand, x, y, 3);
    // This puts back the file that SetUp removed, and must come before the run so that QuickHelp
    // finds it.
    SavePicture(".\\assets\\qh.cga", stand);
    ReadyForQuickHelp();
    struct Box { int x1, y1, x2, y2; };
    // The boxes stand in the order their labels appear. None overlaps another, so clearing one
    // cannot make a later one look cleared.
    const Box boxes[7] = {{84, 2, 136, 21},    {165, 103, 245, 123}, {186, 154, 245, 175}, {137, 140, 210, 147},
                          {10, 151, 71, 172},  {177, 2, 245, 40},    {109, 48, 210, 60}};
    std::vector<std::vector<bool>> cleared;
    for (int step = 0; step < 7; ++step) {
        ScriptWaitSecs(step == 0 ? 1 : 2);   // 1, 3, .., 13 seconds in
        Check([&] {
            EXPECT_EQ(10, ShownColor(1)) << "palette 2";
            EXPECT_EQ(0, ShownColor(0)) << "on black";
            std::vector<bool> row;
            for (const Box& b : boxes) row.push_back(CountOf(b.x1, b.y1, b.x2, b.y2, 3) == 0);
            cleared.push_back(row);
        });
    }
    Check([&] {
        EXPECT_TRUE(SaveScreenPng(ShotPath("quick_help_standin.png")));
        EXPECT_GT(CountOf(85, 3, 136, 7, 1), 0) << "a label's first text in 1 on 0";
        EXPECT_GT(CountOf(85, 9, 136, 19, 2), 0) << "its other texts in 2 on 0";
        EXPECT_EQ(0, CountOf(110, 49, 210, 59, 1)) << "the closing lines both in 2 on 0";
        EXPECT_EQ(2, GetPoint(11, 179)) << "the info bar's pointer line";
        EXPECT_EQ(2, GetPoint(260, 11)) << "the level detail's pointer line";
    });
    ScriptKeys("m");
    EXPECT_EQ(0, RunHeadless(QuickHelp));
    EXPECT_TRUE(ShowsStandardPalette());
    // The loops below index seven samples directly, so a shorter list has to stop the test here.
    ASSERT_EQ(7u, cleared.size());
    // Box b is cleared 2b seconds in: at 5 s (s = 2) boxes 0 to 2 are clear and 3 to 6 still full.
    for (size_t s = 0; s < 7; ++s)
        for (size_t b = 0; b < 7; ++b) EXPECT_EQ(b <= s, cleared[s][b]) << "at " << 1 + 2 * s << " s, box " << b;
}

TEST_F(Help, QuickHelpPictureEndsOnAKeyPressedEarly) {
    // A tiny picture is enough, since this test looks at the labels and the time, not at what lies
    // under them.
    ImageBlock stand = MakeBlock(BlockBytes(8, 8));
    InitBlock(stand, 8, 8);
    SavePicture(".\\assets\\qh.cga", stand);
    ReadyForQuickHelp();
    ScriptWaitSecs(0.5);
    ScriptKeys("a");                // ends the pauses: every label at once
    ScriptWaitPolls(20);
    // This is the box of the closing lines, the last label, due after 12 seconds when no key is
    // pressed.
    Check([&] { EXPECT_GT(CountOf(110, 49, 210, 59, 2), 0); });
    ScriptKeys("b");
    EXPECT_EQ(0, RunHeadless(QuickHelp));
    // The bound counts from a clock starting at 12 * 3600 = 43200. The first key comes at 0.5 s,
    // while one full pause of two seconds would already reach 43202.
    EXPECT_LT(VirtualNow(), 12 * 3600.0 + 2) << "no pause ran its full time";
    EXPECT_TRUE(ShowsStandardPalette());
}

}  // namespace
