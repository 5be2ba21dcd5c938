// The outcome screens, read back off the screen: the complete screens of free
// play and of a collection with their statistics, the collection-complete
// screen, the time-out and limit screens in both looks, and the keys typed
// before a complete screen showed.
#include <vector>

#include "library/progress_file.h"
#include "library/puzzle_format.h"
#include "machine/timer.h"
#include "play/outcome_screens.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/puzzle_record.h"
#include "tests/play_fixture.h"
#include "tests/small_text_reader.h"

using namespace playtest;
using screenread::CellsAt;
using screenread::ReadSmall;

namespace {

// A text expected at a row and column of the 8x8 grid.
struct Cell {
    int row, col;
    std::string text;
};

void ExpectCells(const std::vector<Cell>& cells) {
    for (const Cell& c : cells)
        EXPECT_EQ(c.text, CellsAt(c.row, c.col, static_cast<int>(c.text.size())))
            << "row " << c.row << ", column " << c.col;
}

// A text of a screen with two looks: printed at one place in the plain look,
// drawn at another in the coloured look.
struct TwoLooks {
    std::string text;
    int plainRow, plainCol, row, col;
};

std::vector<Cell> Look(bool plain, const std::vector<TwoLooks>& texts) {
    std::vector<Cell> cells;
    for (const TwoLooks& t : texts)
        cells.push_back(plain ? Cell{t.plainRow, t.plainCol, t.text} : Cell{t.row, t.col, t.text});
    return cells;
}

TEST_F(PlayTest, TheFreePlayCompleteScreenShowsItsStatistics) {
    Load(LetterPuzzle());
    ScriptWaitSecs(74.6);
    Type("LETTER");
    for (const char* w : {"REL", "TEL", "LEER", "LET", "TREE"}) Type(w);   // REL invalid, TEL and LEER bag words
    ScriptWaitSecs(3);
    Type("RELET");
    bool seen = false;
    ScriptCall([&seen] {
        seen = true;
        ExpectCells({{4, 13, "PUZZLE COMPLETE!"},
                     {7, 11, "Letter Box"},
                     {9, 11, "Time Taken: 1m 18s"},
                     {11, 11, "Keyword found: 1m 15s"},
                     {13, 11, "Invalid words: 1"},
                     {15, 11, "Bag words: 2 of 2"},
                     {17, 9, "Uncommon Words: 0 of 0"}});   // whatever was found
        EXPECT_EQ("FREE PLAY", ReadSmall(20, 3, 9, 1));
        EXPECT_EQ("ANY KEY TO GO TO MENU", ReadSmall(205, 182, 21));
    });
    LeaveCompleteScreen();
    EXPECT_EQ(0, Play());
    EXPECT_TRUE(seen);
    EXPECT_EQ(PlayOutcome::Complete, outcome);
    EXPECT_EQ(2, gPuzzle.UncommonFound);   // LEER and RELET
}

// The collection's puzzles, set up as the progress screen leaves them.
void StartStarter(int16_t index) {
    gCollection = CollectionState();
    gCollection.CollectionName = "STARTER";
    LoadCollection("STARTER");
    for (int i = 1; i <= gCollection.CollectionSize; ++i)
        gCollection.CollectionPuzzleHeaders[i] = SummarizePuzzle(LineField(gCollection.CollectionPuzzles[i], 1));
    gCollection.CollectionIndex = index;
    LoadPuzzle(LineField(gCollection.CollectionPuzzles[index], 1));
}

// Keys typed before a complete screen showed or in its first moment (a
// second Enter on the last word, keys typed during its reveal) are dropped:
// the statistics stay until a key typed later, in both modes.
TEST_F(PlayTest, ADoubleEnterOnTheLastWordLeavesTheStatisticsOnScreen) {
    for (bool collection : {false, true}) {
        SCOPED_TRACE(collection ? "collection" : "free play");
        SetUp();
        std::vector<std::string> words = {"LETTER", "LET", "TREE", "RELET"};
        if (collection) {
            StartStarter(1);
            words = {"STONE", "NOTE", "ONE", "TONE"};
        } else {
            Load(LetterPuzzle());
        }
        for (size_t i = 0; i + 1 < words.size(); ++i) Type(words[i]);
        ScriptKeys(words.back());
        ScriptKey(kEnter);
        ScriptKey(kEnter);
        ScriptKeys("xyz");
        ScriptWaitSecs(1);
        bool shown = false;
        ScriptCall([&shown] { shown = CellsAt(4, 13, 16) == "PUZZLE COMPLETE!" && CellsAt(9, 11, 11) == "Time Taken:"; });
        LeaveCompleteScreen();
        EXPECT_EQ(0, Play());
        EXPECT_TRUE(returned);
        EXPECT_TRUE(shown) << "a key typed with the last word ended the screen";
    }
}

TEST_F(PlayTest, KeysPendingWhenTheFreePlayCompleteScreenShowsAreDropped) {
    Load(LetterPuzzle());
    ScriptKey(kEnter);
    ScriptWaitSecs(0.5);
    bool shown = false;
    ScriptCall([&shown] { shown = CellsAt(9, 11, 11) == "Time Taken:"; });
    ScriptKeys("x");
    bool ended = false;
    EXPECT_EQ(0, RunHeadless([&ended] {
        SleepSecs(1);   // the Enter arrives during the sleep and stays pending
        PuzzleCompleteScreen();
        ended = true;
    }));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(shown) << "the pending Enter ended the screen at once";
}

TEST_F(PlayTest, CollectionCompleteScreensShowTheirStatisticsInBothLooks) {
    for (int16_t plain : {0, 1}) {
        SCOPED_TRACE(plain ? "plain" : "coloured");
        SetUp();
        gSettings.FancyColorsOff = plain;
        // The small glyphs have capitals only: the next puzzle's name in capitals.
        std::string second = ReadHostFile(dir + "/PUZZLES/SECOND.QVP");
        WriteHostFile(dir + "/PUZZLES/SECOND.QVP", "40|SECOND GO" + second.substr(second.find('|', 3)));
        StartStarter(1);
        ScriptWaitSecs(61.5);
        for (const char* w : {"STONE", "NOTES", "NOTE", "ONE", "TONE"}) Type(w);
        bool first = false;
        ScriptCall([&first, plain] {
            first = true;
            ExpectCells({{4, 13, "PUZZLE COMPLETE!"},
                         {7, 11, "First Steps"},
                         {9, 11, "Time Taken: 1m 2s"},
                         {11, 11, "Keyword found: 1m 2s"},
                         {13, 11, "Invalid words: 0"},
                         {15, 11, "Bag words: 1 of 1"},
                         {17, 9, "Uncommon Words: 1 of 1"}});
            EXPECT_EQ("STARTER SET BY QUORVEL", ReadSmall(20, 3, 22, 1));
            // The plain look draws the next puzzle's name in colour 1 on 0.
            EXPECT_EQ("NEXT PUZZLE:SECOND GO", ReadSmall(150, 150, 21, plain ? 1 : 3));
            EXPECT_EQ("ANY KEY TO GO TO MENU", ReadSmall(205, 182, 21));
        });
        LeaveCompleteScreen();
        Play();
        EXPECT_TRUE(first);
        EXPECT_EQ(1, gPlay.CompleteOutcome);

        // The last puzzle, with its time limit, for the first time.
        StartStarter(2);
        ScriptWaitSecs(9.75);
        for (const char* w : {"LAP", "PLANE", "PLAN", "NAP"}) Type(w);   // LAP invalid
        bool last = false, congratulated = false;
        ScriptCall([&last] {
            last = true;
            ExpectCells({{7, 11, "SECOND GO"},
                         {9, 11, "Time Remaining: 1m 50s"},
                         {11, 11, "Keyword found: 0m 10s"},
                         {13, 11, "Invalid words: 1"},
                         {15, 11, "Bag words: 0 of 1"},
                         {17, 9, "Uncommon Words: 0 of 1"}});
            // No next puzzle.
            EXPECT_EQ(std::string(21, ' '), ReadSmall(150, 150, 21, 1));
            EXPECT_EQ(std::string(21, ' '), ReadSmall(150, 150, 21, 3));
        });
        LeaveCompleteScreen();
        ScriptCall([&congratulated, plain] {
            congratulated = true;
            ExpectCells(Look(plain, {{"! Collection Complete !", 2, 9, 2, 9},
                                     {"CONGRATULATIONS!", 5, 23, 7, 23},
                                     {"You have completed", 10, 22, 10, 22},
                                     {plain ? "all puzzles of:" : "all puzzles from:", 11, 22, 11, 22},
                                     {"Starter Set", 13, 25, 13, 25},
                                     {" BY Quorvel", 14, 21, 14, 25},
                                     {"Any key to", 24, 24, 24, 24},
                                     {"return to menu", 25, 24, 25, 24}}));
            SaveScreenPng(ShotPath(std::string("collection_complete_") + (plain ? "plain" : "coloured") + ".png"));
        });
        ScriptKeys(" ");
        Play();
        EXPECT_TRUE(last);
        EXPECT_TRUE(congratulated);
        EXPECT_TRUE(returned);
        EXPECT_EQ(2, gPlay.CompleteOutcome);
    }
}

TEST_F(PlayTest, TimeOutAndLimitScreensInBothLooksAndModes) {
    struct Case {
        bool limit, plain, collection;
    };
    for (Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(std::string(c.limit ? "limit" : "time") + (c.plain ? " plain" : " coloured") +
                     (c.collection ? " collection" : " free play"));
        SetUp();
        gSettings.FancyColorsOff = c.plain ? 1 : 0;
        if (c.collection) {
            gCollection.CollectionName = "STARTER";
            gCollection.CollectionInfo = "Starter Set|Quorvel|STAR";
        }
        std::string title = c.collection ? "Starter Set" : "FREE PLAY";
        if (c.limit) {
            Load(LetterPuzzle("20|Two Wrong|N|N|2|N"));
            Type("REL");
            Type("RET");
        } else {
            Load(LetterPuzzle("20|Sixty|N|60|N|N"));
            ScriptWaitSecs(60.2);
        }
        bool seen = false;
        ScriptCall([&] {
            seen = true;
            std::vector<Cell> cells =
                c.limit ? Look(c.plain, {{" L I M I T  E X C E E D E D", 2, 6, 2, 7},
                                         {title, 11, 28, 10, 28},
                                         {"Invalid Words", 12, 26, 12, 26},
                                         {"Limit Exceeded", 13, 25, 13, 25},
                                         {"Two Wrong", 16, 28, 16, 28}})
                        : Look(c.plain, {{"!  T I M E  E X P I R E D  !", 2, 7, 2, 7},
                                         {title, 11, 28, 10, 28},
                                         {"FAILED", 12, 28, 12, 28},
                                         {"Sixty", 14, 28, 14, 28}});
            cells.push_back({22, 27, "Press a key"});
            cells.push_back({23, 27, "to exit.."});
            ExpectCells(cells);
        });
        ScriptKeys(" ");
        EXPECT_EQ(0, Play());
        EXPECT_TRUE(seen);
        EXPECT_EQ(c.limit ? PlayOutcome::LimitReached : PlayOutcome::TimedOut, outcome);
    }
}

// The last puzzle completed without the collection-complete screen (completed
// before, or its progress file gone): the backdrop covers the complete
// screen's heading, icon and title, as after any other completion.
TEST_F(PlayTest, TheLastPuzzleWithoutItsCelebrationLeavesTheBackdrop) {
    for (bool before : {true, false}) {
        SCOPED_TRACE(before ? "completed before" : "no progress file");
        SetUp();
        StartStarter(2);
        if (before) gCollection.ProgressMarks[2] = "#";
        else std::filesystem::remove(dir + "/save/STARTER.PRR");
        for (const char* w : {"PLANE", "PLAN", "NAP"}) Type(w);
        LeaveCompleteScreen();
        Play();
        ASSERT_TRUE(returned);
        EXPECT_EQ(2, gPlay.CompleteOutcome);
        std::vector<uint8_t> band(&gScreen.pixels[0][0], &gScreen.pixels[40][0]);
        DrawBackdrop(1);
        EXPECT_TRUE(band == std::vector<uint8_t>(&gScreen.pixels[0][0], &gScreen.pixels[40][0]));
    }
}

}  // namespace
