// Whole games of collection play from the main menu: a collection chosen on
// page 2 of the collections screen, its puzzles played in order over two runs,
// the collection-complete screen, and where every outcome goes.
#include <gtest/gtest.h>

#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/program_end.h"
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
#include "tests/collection_fixture.h"
#include "tests/play_fixture.h"
#include "tests/test_support.h"

using namespace playtest;
using screenread::GridRow;

namespace {

const std::string kDown = ExtKey(kScanDown), kPgDn = ExtKey(kScanPgDn);

// Card slot k of the progress screen shows "DONE" on its tab (colour 1 on 0).
bool CardDone(int slot) { return colltest::SmallTextAt(9 + 77 * slot + 52, 77 - 7, 4, 1) == "DONE"; }
// An open card's outline, tab and shadow are all colour 3; a locked card is a colour-2 plate.
bool CardLocked(int slot) { return GetPoint(9 + 77 * slot + 30, 77 + 30) == 2; }

class CollectionGame : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = MakeGameFixture(true);
        // Seven collections: the last, TRAIL, is alone on page 2.
        std::string index;
        for (int i = 1; i <= 6; ++i) {
            std::string name = "SET" + std::to_string(i);
            WriteHostFile(dir + "/PUZZLES/" + name + ".qvc", "Set " + std::to_string(i) + "|Team|\r\nFIRST||\r\n");
            index += name + "\r\n";
        }
        WriteHostFile(dir + "/PUZZLES/ALLCOL.DAT", index + "TRAIL\r\n");
        WriteHostFile(dir + "/PUZZLES/TRAIL.qvc",
                      "Forest Trail|Quorvel Team|\r\nWALK1|x|Off we go.[Find every word.\r\nWALK2|x|\r\n");
        WriteHostFile(dir + "/PUZZLES/WALK1.QVP", LetterPuzzle("20|Walk One|N|N|N|N"));
        WriteHostFile(dir + "/PUZZLES/WALK2.QVP", LetterPuzzle("30|Walk Two|N|N|N|N"));
        WriteHostFile(dir + "/PUZZLES/ALLPUZ.DAT", "FIRST\r\nSECOND\r\nWALK1\r\nWALK2\r\n");
        NewRun();
    }
    // The game started again in the same folder, as on the next day.
    void NewRun() {
        StartHeadless(dir);
        ResetGameState();
        gPlay.StartPrompt = 0;
        gPlay.GlyphLetters.clear();
    }
    std::string Progress() { return ReadHostFile(dir + "/save/TRAIL.PRR"); }

    void ToMenu() { ScriptWaitUntil([] { return gMenuEntered == 1; }); }
    // Menu choice 1, page 2, TRAIL: its progress screen.
    void ToTrail() {
        ScriptKey(kEnter);
        ScriptKey(kPgDn);
        ScriptCall([] { SaveScreenPng(ShotPath("collections_in_game.png")); });
        ScriptKey(kEnter);
        ScriptWaitUntil([] { return gCollection.CollectionName == "TRAIL" && gCollection.CollectionSize == 2; });
    }
    void WaitForPlay() {
        ScriptWaitUntil([] { return gPlay.StartPrompt == 1; });
    }
    // Finds every board word of the letter puzzle: its complete screen shows.
    void Solve() {
        Type("LETTER");
        Type("LET");
        Type("TREE");
        Type("RELET");
    }
    void LeaveToExit() {
        ScriptKey(kEsc);   // the progress screen: back to the collections screen
        ScriptKey(kEsc);   // and to the menu
        ToMenu();
        ScriptWaitPolls(5);
        ScriptKey(kUp);
        ScriptKey(kEnter);
    }
};

TEST_F(CollectionGame, ACollectionPlayedOverTwoRunsKeepsItsProgress) {
    // Run 1: puzzle 1 after its message.
    ToMenu();
    ToTrail();
    ScriptCall([&] {
        EXPECT_EQ("WALK1|\r\nWALK2|\r\n", Progress());   // made when its card was drawn
        EXPECT_FALSE(CardDone(0));
        EXPECT_TRUE(CardLocked(1));
    });
    ScriptKey(kEnter);
    ScriptCall([] { EXPECT_EQ("OFF WE GO.", colltest::SmallTextAt(90, 90, 36)); });
    ScriptKeys(" ");                                   // the message read
    WaitForPlay();
    ScriptCall([] { EXPECT_EQ(0u, gPuzzle.PuzzleName.rfind("Walk One", 0)); });
    Solve();
    ScriptCall([&] { EXPECT_EQ("WALK1|#\r\nWALK2|\r\n", Progress()); });   // saved before the complete screen's key
    LeaveCompleteScreen();
    ScriptCall([&] {
        EXPECT_EQ("WALK1|#\r\nWALK2|\r\n", Progress());
        EXPECT_TRUE(CardDone(0));
        EXPECT_FALSE(CardLocked(1));
        EXPECT_FALSE(CardDone(1));
        EXPECT_EQ("PROGRESS: 50%", colltest::SmallTextAt(4, 52, 13, 1));
        SaveScreenPng(ShotPath("collection_progress_in_game.png"));
    });
    LeaveToExit();
    EXPECT_EQ(0, RunHeadless(GameMain)) << LastEndMessage();
    EXPECT_EQ("Thanks for playing Quorvel..", FinalTextLines()[0]);

    // Run 2: the progress is there; the last puzzle twice.
    NewRun();
    gPlay.FirstCompletion = 0;
    ToMenu();
    ToTrail();
    ScriptCall([] {
        EXPECT_TRUE(CardDone(0));
        EXPECT_FALSE(CardLocked(1));
    });
    ScriptKey(kRight);
    ScriptKey(kEnter);                                 // no message for puzzle 2
    WaitForPlay();
    ScriptCall([] { EXPECT_EQ(0u, gPuzzle.PuzzleName.rfind("Walk Two", 0)); });
    Solve();
    LeaveCompleteScreen();                                   // the puzzle-complete screen
    ScriptCall([&] {
        EXPECT_EQ("! Collection Complete !", GridRow(2).substr(8));
        EXPECT_EQ(10, ShownColor(1));                  // palette 2 on black
        EXPECT_EQ("WALK1|#\r\nWALK2|#\r\n", Progress());   // saved before this screen
        SaveScreenPng(ShotPath("collection_complete.png"));
    });
    ScriptKeys(" ");
    ScriptCall([&] {
        EXPECT_EQ("WALK1|#\r\nWALK2|#\r\n", Progress());
        EXPECT_EQ("COMPLETED", colltest::SmallTextAt(15, 48, 9, 1));
        EXPECT_TRUE(CardDone(1));
    });
    ScriptKey(kRight);
    ScriptKey(kEnter);
    WaitForPlay();
    Solve();
    LeaveCompleteScreen();                                   // a second completion: straight back
    ScriptCall([&] {
        EXPECT_EQ(0, gPlay.FirstCompletion);
        EXPECT_EQ("COMPLETED", colltest::SmallTextAt(15, 48, 9, 1));
        EXPECT_EQ(std::string::npos, GridRow(2).find("Collection Complete"));
        EXPECT_EQ("WALK1|#\r\nWALK2|#\r\n", Progress());
    });
    LeaveToExit();
    EXPECT_EQ(0, RunHeadless(GameMain)) << LastEndMessage();
    EXPECT_EQ("Thanks for playing Quorvel..", FinalTextLines()[0]);
}

// Closing the window (or a SIGTERM, which closes it) while "PUZZLE COMPLETE!"
// shows keeps the completion: it was saved before the screen waited.
TEST_F(CollectionGame, ClosingTheWindowOnTheCompleteScreenKeepsTheCompletion) {
    ToMenu();
    ToTrail();
    ScriptKey(kEnter);
    ScriptKeys(" ");   // the pre-puzzle message
    WaitForPlay();
    Solve();
    ScriptCall([] {
        EXPECT_EQ("PUZZLE COMPLETE!", GridRow(4).substr(12, 16));
        ProgramEnd closed;
        closed.windowClosed = true;
        throw closed;
    });
    EXPECT_EQ(0, RunHeadless(GameMain)) << LastEndMessage();
    EXPECT_EQ("WALK1|#\r\nWALK2|\r\n", Progress());
}

TEST_F(CollectionGame, ATimeOutAndASwitchReturnToTheProgressScreenAndALimitToTheMenu) {
    WriteHostFile(dir + "/PUZZLES/SET1.qvc", "Set 1|Team|\r\nT60||\r\nINV3||\r\nWALK1||\r\n");
    WriteHostFile(dir + "/PUZZLES/T60.QVP", LetterPuzzle("20|Sixty|N|60|N|N"));
    WriteHostFile(dir + "/PUZZLES/INV3.QVP", LetterPuzzle("20|Three Wrong|N|N|3|N"));
    const std::string marks = "T60|#\r\nINV3|#\r\nWALK1|\r\n";
    WriteHostFile(dir + "/save/SET1.PRR", marks);
    auto onProgressScreen = [] { return GridRow(7).find("Set 1 by Team") != std::string::npos; };
    ToMenu();
    ScriptKey(kEnter);
    ScriptKey(kEnter);                                 // SET1, the first card
    ScriptKey(kEnter);                                 // T60
    WaitForPlay();
    ScriptWaitSecs(61);
    ScriptKeys(" ");                                   // the time-out screen
    ScriptCall([&] {
        EXPECT_TRUE(onProgressScreen()) << GridRow(7);
        EXPECT_EQ(marks, ReadHostFile(dir + "/save/SET1.PRR"));
    });
    ScriptKey(kRight);
    ScriptKey(kRight);
    ScriptKey(kEnter);                                 // WALK1
    WaitForPlay();
    ScriptCall([] { EXPECT_EQ(0u, gPuzzle.PuzzleName.rfind("Walk One", 0)); });
    Type("LET");
    ScriptKey(kEsc);
    ScriptKeys("S");                                   // switch puzzle: the progress screen, nothing saved
    ScriptCall([&] {
        EXPECT_TRUE(onProgressScreen()) << GridRow(7);
        EXPECT_EQ(marks, ReadHostFile(dir + "/save/SET1.PRR"));
    });
    ScriptKey(kRight);
    ScriptKey(kEnter);                                 // INV3
    WaitForPlay();
    Type("REL");
    Type("RET");
    Type("TET");
    ScriptKeys(" ");                                   // the limit screen: the menu
    ScriptWaitUntil([] { return GridRow(7).find("Main Menu") != std::string::npos; });
    ScriptCall([&] { EXPECT_EQ(marks, ReadHostFile(dir + "/save/SET1.PRR")); });
    ScriptWaitPolls(5);
    ScriptKey(kUp);
    ScriptKey(kEnter);
    EXPECT_EQ(0, RunHeadless(GameMain)) << LastEndMessage();
    EXPECT_EQ(0u, gPuzzle.PuzzleName.rfind("Three Wrong", 0)) << gPuzzle.PuzzleName;   // the side panel adds the difficulty word
    EXPECT_EQ(3, gPuzzle.InvalidCount);
    EXPECT_EQ("Thanks for playing Quorvel..", FinalTextLines()[0]);
}

// A completed last puzzle played again brings no collection-complete screen:
// the progress screen that follows shows the backdrop's band as after any
// other completion, with nothing of the complete screen left in rows 0-39.
TEST_F(CollectionGame, AReplayedLastPuzzleLeavesNoLeftoversAboveTheProgressScreen) {
    for (const char* look : {" 0 ", " 1 "}) {
        SCOPED_TRACE(look);
        WriteHostFile(dir + "/QUORVEL.CFG", std::string(".\r\n 1 \r\n 0 \r\n") + look + "\r\n 0 \r\n 0 \r\n");
        WriteHostFile(dir + "/save/TRAIL.PRR", "WALK1|#\r\nWALK2|#\r\n");
        NewRun();
        std::vector<uint8_t> opened, replayed;
        auto band = [](std::vector<uint8_t>& into) {
            into.assign(&gScreen.pixels[0][0], &gScreen.pixels[40][0]);
        };
        ToMenu();
        ToTrail();
        ScriptWaitPolls(10);
        ScriptCall([&] { band(opened); });
        ScriptKey(kRight);
        ScriptKey(kEnter);
        WaitForPlay();
        Solve();
        LeaveCompleteScreen();                               // the puzzle-complete screen, straight back
        ScriptWaitPolls(10);
        ScriptCall([&] {
            band(replayed);
            EXPECT_EQ(0, gPlay.FirstCompletion);
            EXPECT_EQ("COMPLETED", colltest::SmallTextAt(15, 48, 9, look[1] == '1' ? 3 : 1));
            EXPECT_NE("PUZZLE COMPLETE!", screenread::CellsAt(4, 13, 16));
            SaveScreenPng(ShotPath(std::string("progress_after_replay") + (look[1] == '1' ? "_plain" : "") + ".png"));
        });
        LeaveToExit();
        EXPECT_EQ(0, RunHeadless(GameMain)) << LastEndMessage();
        ASSERT_FALSE(opened.empty());
        EXPECT_TRUE(opened == replayed) << "the band above the progress screen";
    }
}

// A collection that gains two puzzles after its last was completed: the marks
// stay, the first new puzzle opens, and each completion opens the next; the
// first save writes the longer file, the last puzzle brings the
// collection-complete screen.
TEST_F(CollectionGame, ACollectionExtendedByTwoPuzzlesKeepsItsMarksAndOpensThemInTurn) {
    WriteHostFile(dir + "/save/TRAIL.PRR", "WALK1|#\r\nWALK2|#\r\n");
    WriteHostFile(dir + "/PUZZLES/TRAIL.qvc",
                  "Forest Trail|Quorvel Team|\r\nWALK1|x|\r\nWALK2|x|\r\nWALK3|x|\r\nWALK4|x|\r\n");
    WriteHostFile(dir + "/PUZZLES/WALK3.QVP", LetterPuzzle("30|Walk Three|N|N|N|N"));
    WriteHostFile(dir + "/PUZZLES/WALK4.QVP", LetterPuzzle("30|Walk Four|N|N|N|N"));
    ToMenu();
    ScriptKey(kEnter);
    ScriptKey(kPgDn);
    ScriptKey(kEnter);
    ScriptWaitUntil([] { return gCollection.CollectionName == "TRAIL" && gCollection.CollectionSize == 4; });
    ScriptWaitPolls(10);
    ScriptCall([&] {
        EXPECT_TRUE(CardDone(0));
        EXPECT_TRUE(CardDone(1));
        EXPECT_FALSE(CardDone(2));
        EXPECT_FALSE(CardLocked(2));
        EXPECT_TRUE(CardLocked(3));
        EXPECT_EQ("PROGRESS: 50%", colltest::SmallTextAt(4, 52, 13, 1));
        EXPECT_EQ("WALK1|#\r\nWALK2|#\r\n", Progress());   // reading leaves it as it is
    });
    ScriptKey(kRight);
    ScriptKey(kRight);
    ScriptKey(kRight);                                 // stops at the open puzzle 3
    ScriptKey(kEnter);
    WaitForPlay();
    ScriptCall([] { EXPECT_EQ(0u, gPuzzle.PuzzleName.rfind("Walk Three", 0)); });
    Solve();
    LeaveCompleteScreen();
    ScriptWaitPolls(10);
    ScriptCall([&] {
        EXPECT_EQ("WALK1|#\r\nWALK2|#\r\nWALK3|#\r\nWALK4|\r\n", Progress());
        EXPECT_TRUE(CardDone(2));
        EXPECT_FALSE(CardLocked(3));
    });
    ScriptKey(kRight);
    ScriptKey(kRight);
    ScriptKey(kRight);
    ScriptKey(kEnter);
    WaitForPlay();
    ScriptCall([] { EXPECT_EQ(0u, gPuzzle.PuzzleName.rfind("Walk Four", 0)); });
    Solve();
    LeaveCompleteScreen();
    bool congratulated = false;
    ScriptCall([&] { congratulated = GridRow(2).substr(8) == "! Collection Complete !"; });
    ScriptKeys(" ");
    ScriptWaitPolls(10);
    ScriptCall([&] {
        EXPECT_EQ("WALK1|#\r\nWALK2|#\r\nWALK3|#\r\nWALK4|#\r\n", Progress());
        EXPECT_EQ("COMPLETED", colltest::SmallTextAt(15, 48, 9, 1));
    });
    LeaveToExit();
    EXPECT_EQ(0, RunHeadless(GameMain)) << LastEndMessage();
    EXPECT_TRUE(congratulated);
}

}  // namespace
