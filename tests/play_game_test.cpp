// Whole games from the main menu: free play chosen, a puzzle picked in the
// browser, played to each of its outcomes, and where the game goes after.
#include <gtest/gtest.h>

#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "machine/system.h"
#include "screens/main_menu.h"
#include "shell/game_reset.h"
#include "shell/startup.h"
#include "state/collection_state.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "tests/play_fixture.h"
#include "tests/test_support.h"

using namespace playtest;

namespace {

const std::string kDown = ExtKey(kScanDown), kPgDn = ExtKey(kScanPgDn);

class GameTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = MakeGameFixture(true);
        // Eight puzzles: the browser has two pages; puzzle 8 is slot 2 of page 2.
        std::string index = "FIRST\r\nSECOND\r\n";
        for (int i = 3; i <= 8; ++i) {
            std::string name = "P" + std::to_string(i);
            std::string limits = i == 6 ? "N|3" : i == 7 ? "60|N" : "N|N";
            WriteHostFile(dir + "/PUZZLES/" + name + ".QVP", LetterPuzzle("20|Letter " + std::to_string(i) + "|N|" + limits + "|N"));
            index += name + "\r\n";
        }
        WriteHostFile(dir + "/PUZZLES/ALLPUZ.DAT", index);
        StartHeadless(dir);
        ResetGameState();
    }
    void ToMenu() { ScriptWaitUntil([] { return gMenuEntered == 1; }); }
    // From the menu: free play, then the puzzle in slot `slot` of page `page` (0-based).
    void FreePlay(int page, int slot) {
        ScriptKey(kDown);
        ScriptKey(kEnter);
        for (int p = 0; p < page; ++p) ScriptKey(kPgDn);
        for (int s = 1; s < slot; ++s) ScriptKey(kRight);
        ScriptKey(kEnter);
        ScriptWaitUntil([] { return !gPlay.GlyphLetters.empty() && gPlay.StartPrompt == 1; });
    }
    void Quit() {
        ScriptKey(ExtKey(kScanUp));
        ScriptKey(kEnter);
    }
};

TEST_F(GameTest, AFreePlayGameFromTheMenuToTheExitScreen) {
    ToMenu();
    FreePlay(1, 2);
    ScriptCall([] { EXPECT_EQ("Letter 8", gPuzzle.PuzzleName.substr(0, 8)); });
    ScriptWaitSecs(10);
    ScriptKeys("le");
    ScriptKey(kEnter);                  // a two-letter rack: kept
    ScriptKeys("t");
    ScriptKey(kEnter);                  // LET, in lower case
    Type("LET");                        // a duplicate
    Type("RET");                        // invalid
    ScriptWaitSecs(20);
    Type("letter");
    Type("TREE");
    Type("TEL");                        // a bag word
    ScriptWaitSecs(31);
    Type("RELET");                      // the last board word
    ScriptCall([] {
        SaveScreenPng(ShotPath("game_complete.png"));
        EXPECT_EQ(4, gPuzzle.BoardWordsFound);
        EXPECT_EQ(1, gPuzzle.DuplicateCount);
        EXPECT_EQ(1, gPuzzle.InvalidCount);
    });
    LeaveCompleteScreen();                    // leaves the complete screen: the menu again
    ScriptWaitUntil([] { return gMenuEntered == 1 && gScreen.grid40[0][0] == 0; });
    Quit();
    EXPECT_EQ(0, RunHeadless(GameMain));
    std::vector<std::string> lines = FinalTextLines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("Thanks for playing Quorvel..", lines[0]);
    EXPECT_EQ("[Session Statistics]", lines[1]);
    EXPECT_EQ("Play Time:  1 Minutes  1 Secs", lines[2]);
    EXPECT_EQ("Valid Words Found: 5", lines[3]);
    EXPECT_EQ("Speed:  4.918033 words per minute", lines[4]);
}

TEST_F(GameTest, EachOutcomeGoesWhereItShould) {
    // Time-out to the browser; a limit to the menu; pause S to the browser;
    // pause X to the exit screen.
    ToMenu();
    FreePlay(1, 1);                     // P7: 60 seconds
    ScriptWaitSecs(61);
    ScriptKeys(" ");                    // the time-out screen
    ScriptKey(kLeft);                   // back in the browser: to slot... page 1 slot 1
    ScriptKey(kPgDn);
    ScriptKey(kEnter);                  // P7 again
    ScriptWaitUntil([] { return gPlay.StartPrompt == 1; });
    ScriptKey(kEsc);
    ScriptKeys("S");                    // switch: the browser again
    ScriptKey(kPgDn);
    ScriptKey(kLeft);
    ScriptKey(kLeft);
    ScriptKey(kEnter);                  // slot 1 of page 2 is puzzle 7; Left does nothing there
    ScriptWaitUntil([] { return gPlay.StartPrompt == 1; });
    ScriptKey(kEsc);
    ScriptKeys("x");
    EXPECT_EQ(0, RunHeadless(GameMain));
    std::vector<std::string> lines = FinalTextLines();
    ASSERT_EQ(4u, lines.size());   // no word found: no speed line
    EXPECT_EQ("Thanks for playing Quorvel..", lines[0]);
    EXPECT_EQ("[Session Statistics]", lines[1]);
    EXPECT_EQ(0u, lines[2].find("Play Time:  1 Minutes ")) << lines[2];
    EXPECT_EQ("Valid Words Found: 0", lines[3]);
    EXPECT_EQ("Letter 7", gPuzzle.PuzzleName);
    EXPECT_GE(gGame.SessionSecs, 60);
}

TEST_F(GameTest, TheInvalidLimitGoesToTheMenu) {
    ToMenu();
    FreePlay(0, 6);                     // P6: 3 invalid words
    ScriptWaitSecs(2);
    Type("REL");
    Type("RET");
    Type("TET");
    ScriptKeys(" ");
    ScriptWaitUntil([] { return gMenuEntered == 1; });
    ScriptWaitPolls(5);
    Quit();
    EXPECT_EQ(0, RunHeadless(GameMain));
    EXPECT_EQ(3, gPuzzle.InvalidCount);
}

}  // namespace
