// The play screen: set-up, the letter circle and rack, the keys, submission,
// the clock and where each outcome goes.
#include <cstring>
#include <vector>

#include "library/progress_file.h"
#include "play/board.h"
#include "state/collection_state.h"
#include "state/puzzle_record.h"
#include "tests/play_fixture.h"
#include "tests/small_text_reader.h"

using namespace playtest;

namespace {

std::vector<std::string> TraceMessages(const std::string& dir) {
    std::vector<std::string> out;
    std::string text = ReadHostFile(dir + "/TRACE.TXT"), line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            out.push_back(line.size() > 10 ? line.substr(10) : line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    return out;
}

bool BoxIs(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (gScreen.pixels[y][x] != colour) return false;
    return true;
}

// The rack cell of position p shows a typed letter: its corner is colour 3.
bool RackCellTyped(int p) { return gScreen.pixels[183][13 * p + 208] == 3; }

TEST_F(PlayTest, SetUpDrawsAPlayableScreen) {
    Load(LetterPuzzle());
    ScriptCall([this] { Shot("play_start.png"); });
    EXPECT_EQ(kScriptEnded, Play());
    EXPECT_FALSE(returned);
    EXPECT_EQ("LETTER", gPuzzle.KeyWord);
    EXPECT_EQ(6u, gPlay.CircleLetters.size());
    EXPECT_EQ(1, gPlay.StartPrompt);
    // The result box starts with icon 1, the rack shows the prompt.
    EXPECT_EQ(std::string("Start Typing!"), std::string(gScreen.grid40[23] + 27, 13));
}

TEST_F(PlayTest, TheLetterCountRuleAndTheRackKeys) {
    Load(LetterPuzzle());
    struct Case {
        std::string keys, rack;
    } cases[] = {
        {"EEE", "EE"},          // a third E is ignored
        {"TTTLLRR", "TTLR"},    // T twice, L and R once
        {"let", "LET"},         // lower case shown as upper case
        {"LETTERS", "LETTER"},  // never longer than the key word
        {"XQ5", ""},            // letters not in the key word, digits
    };
    for (const Case& c : cases) {
        SetUp();
        Load(LetterPuzzle());
        ScriptKeys(c.keys);
        Play();
        EXPECT_EQ(c.rack, gPlay.Rack) << c.keys;
        for (size_t p = 1; p <= 6; ++p) EXPECT_EQ(p <= c.rack.size(), RackCellTyped(p)) << c.keys << " " << p;
    }
}

TEST_F(PlayTest, AnyOtherKeyEmptiesTheResultBoxAndTakesThePromptAway) {
    Load(LetterPuzzle());
    for (const std::string& key : {std::string("7"), kRight, std::string("Z")}) {
        SetUp();
        Load(LetterPuzzle());
        ScriptKey(key);
        Play();
        EXPECT_EQ("", gPlay.Rack);
        EXPECT_EQ(0, gPlay.StartPrompt);
        EXPECT_TRUE(BoxIs(196, 182, 212, 198, 0));
        EXPECT_TRUE(BoxIs(215, 181, 319, 199, gPuzzle.FrameColor)) << "the prompt is gone";
    }
}

TEST_F(PlayTest, BackspaceErasesTheLastLetterAndNothingOnAnEmptyRack) {
    Load(LetterPuzzle());
    ScriptKey(kBack);
    ScriptKeys("LET");
    ScriptKey(kBack);
    Play();
    EXPECT_EQ("LE", gPlay.Rack);
    EXPECT_TRUE(RackCellTyped(2));
    EXPECT_TRUE(BoxIs(247, 183, 258, 197, gPuzzle.FrameColor));   // cell 3 erased
}

TEST_F(PlayTest, F1WithAFullRackLeavesTheResultBoxAlone) {
    Load(LetterPuzzle());
    ScriptKeys("LETTER");
    ScriptCall([] { PutBlock(196, 182, gAssets.iconImage[2], PUT_PSET); });
    std::vector<uint8_t> before;
    ScriptCall([&before] {
        for (int y = 182; y <= 198; ++y) before.insert(before.end(), gScreen.pixels[y] + 196, gScreen.pixels[y] + 213);
    });
    ScriptKey(kF1);
    ScriptKeys("  ");   // the first shows the quick help's labels at once, the second ends it
    Play();
    std::vector<uint8_t> after;
    for (int y = 182; y <= 198; ++y) after.insert(after.end(), gScreen.pixels[y] + 196, gScreen.pixels[y] + 213);
    EXPECT_EQ(before, after);
    EXPECT_EQ("LETTER", gPlay.Rack);
}

TEST_F(PlayTest, SubmissionCountsAndSounds) {
    Load(LetterPuzzle());
    ScriptKeys("LE");
    ScriptKey(kEnter);                                     // two letters: ignored, kept
    ScriptCall([] { EXPECT_EQ("LE", gPlay.Rack); ClearRenderedSound(); });
    ScriptKeys("T");
    ScriptKey(kEnter);                                     // LET, a board word
    ScriptCall([] {
        ASSERT_EQ(2u, RenderedSound().size());               // "MBL64AB": A and B of octave 4 (an octave above middle C)
        EXPECT_NEAR(880.0, RenderedSound()[0].freq, 1.0);
        EXPECT_NEAR(987.8, RenderedSound()[1].freq, 1.0);
        EXPECT_NEAR(60.0 / 120 * 4 / 64, RenderedSound()[0].totalSecs, 1e-6);
        EXPECT_TRUE(RenderedSound()[0].background);
        ClearRenderedSound();
    });
    Type("TEL");                                           // a bag word: both sounds
    ScriptCall([] {
        ASSERT_EQ(4u, RenderedSound().size());              // then "MBL64GG"
        EXPECT_NEAR(880.0, RenderedSound()[0].freq, 1.0);
        EXPECT_NEAR(784.0, RenderedSound()[2].freq, 1.0);
        EXPECT_NEAR(784.0, RenderedSound()[3].freq, 1.0);
        ClearRenderedSound();
    });
    Type("LET");                                           // a duplicate
    ScriptCall([] {
        ASSERT_EQ(2u, RenderedSound().size());              // "MBL32GN1ML": G, then note 1
        EXPECT_NEAR(784.0, RenderedSound()[0].freq, 1.0);
        EXPECT_NEAR(32.7, RenderedSound()[1].freq, 0.1);   // N1: the C of octave 0
        EXPECT_NEAR(60.0 / 120 * 4 / 32, RenderedSound()[1].totalSecs, 1e-6);
        EXPECT_TRUE(RenderedSound()[0].background);
        ClearRenderedSound();
    });
    Type("REL");                                           // letters of the key word, not a word of it
    ScriptCall([] { EXPECT_EQ(2u, RenderedSound().size()); });
    Play();
    EXPECT_EQ(1, gPuzzle.BoardWordsFound);
    EXPECT_EQ(1, gPuzzle.BagWordsFound);
    EXPECT_EQ(1, gPuzzle.DuplicateCount);
    EXPECT_EQ(1, gPuzzle.InvalidCount);
    EXPECT_EQ(2, gGame.SessionWords);
    // REL, the last word, was invalid: the result box shows icon 5 pixel for pixel.
    const ImageBlock& invalid = gAssets.iconImage[5];
    int wrong = 0;
    for (int y = 0; y < BlockHeight(invalid); ++y)
        for (int x = 0; x < BlockWidth(invalid); ++x) wrong += Pixel(196 + x, 182 + y) != BlockPixel(invalid, x, y);
    EXPECT_EQ(0, wrong);
    EXPECT_NE(0, std::memcmp(invalid.bytes.data(), gAssets.iconImage[6].bytes.data(), invalid.bytes.size()))
        << "the invalid and duplicate icons must differ for the check to tell them apart";
}

TEST_F(PlayTest, NoSoundWithSoundOffAndF2MutesAndUnmutes) {
    gSettings.SoundOn = 0;
    Load(LetterPuzzle());
    ScriptCall([] { EXPECT_EQ("UNMUTE", screenread::ReadSmall(115, 181, 6)); });
    Type("LET");
    ScriptKey(kF2);
    ScriptCall([] {
        EXPECT_EQ(1, gSettings.SoundOn);
        EXPECT_EQ("MUTE  ", screenread::ReadSmall(115, 181, 6));   // the blanks clear "UNMUTE"
    });
    Type("TREE");
    ScriptKey(kF2);
    Type("TEL");
    Play();
    ASSERT_EQ(2u, RenderedSound().size());   // only TREE sounded
    EXPECT_EQ(0, gSettings.SoundOn);
}

TEST_F(PlayTest, RevealsOfPAgainstKAndXWordsAndACrossingCell) {
    // The board: LETTER (K) across row 2 from column 2, LET (P) down column 3
    // from row 1, TREE (X) across row 4 from column 1 and RELET (P) down
    // column 7 from row 1, whose second cell is LETTER's last.
    Load(LetterPuzzle());
    int frame = -1, accent = -1;
    // The cell LETTER shares with RELET, at row 2, column 7.
    const int crossX = 13 * 7 - 10, crossY = 16 * 2 - 14;
    std::vector<int> crossBefore;
    auto crossCell = [&] {
        std::vector<int> cell;
        for (int dy = 0; dy <= 14; ++dy)
            for (int dx = 0; dx <= 11; ++dx) cell.push_back(Pixel(crossX + dx, crossY + dy));
        return cell;
    };
    ScriptCall([&] {
        crossBefore = crossCell();
        frame = gPuzzle.FrameColor;
        accent = gPuzzle.AccentColor;
        // Hidden: P cells in FrameColor, K and X cells in AccentColor, a mark in colour 0.
        EXPECT_EQ(frame, Pixel(13 * 3 - 10, 16 * 1 - 14));
        EXPECT_EQ(accent, Pixel(13 * 2 - 10, 16 * 2 - 14));
        EXPECT_EQ(0, Pixel(13 * 2 - 10 + 3, 16 * 2 - 14 + 6));
    });
    Type("LET");
    Type("LETTER");
    Type("TREE");
    ScriptCall([this] { Shot("play_midway.png"); });
    Play();
    // LET revealed: its cells are FrameColor, the letter XORed on it.
    int x = 13 * 3 - 10, y = 2;
    EXPECT_EQ(frame, Pixel(x, y));
    EXPECT_EQ(frame, Pixel(x + 11, y + 14));
    // LETTER revealed: the letter image replaces its 8x12 area, the rest keeps the hidden colour.
    x = 13 * 2 - 10, y = 16 * 2 - 14;
    EXPECT_EQ(accent, Pixel(x, y));
    bool changed = false;
    for (int dy = 1; dy <= 12; ++dy)
        for (int dx = 2; dx <= 9; ++dx) changed |= Pixel(x + dx, y + dy) != accent;
    EXPECT_TRUE(changed);
    // The cell RELET (still hidden) shares with LETTER shows LETTER's letter;
    // RELET's first cell keeps its hidden mark.
    EXPECT_NE(crossBefore, crossCell());
    x = 13 * 7 - 10, y = 16 * 1 - 14;
    EXPECT_EQ(0, Pixel(x + 3, y + 6));
}

TEST_F(PlayTest, BoardStylesFromPatternPictureAndPreference) {
    struct Case {
        std::string picture, pattern;
        char pref;
        int style;
    } cases[] = {
        {"N", "N", '2', 1},     {"HILLS", "N", '2', 4}, {"N", "N", '1', 2},        {"HILLS", "", '1', 5},
        {"N", "CHECK", '1', 3}, {"HILLS", "CHECK", '1', 6}, {"N", "CHECK", '2', 1}, {"HILLS", "CHECK", '0', 1},
        {"NOPIC", "N", '1', 5}, {"NOPIC", "CHECK", '1', 6},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string style = "0123321431";   // AccentColor 3: the hub paint stays in the circle
        style[7] = c.pref;
        Load(LetterPuzzle("20|Styles|" + c.picture + "|N|N|" + c.pattern, style));
        Play();
        EXPECT_EQ(c.style, gPlay.BoardStyle) << c.picture << " " << c.pattern << " " << c.pref;
        // An empty spot of the board (no cell at row 9, column 15).
        int bx = 13 * 15 - 6, by = 16 * 9 - 8;
        if (c.picture == "NOPIC" && c.style == 5) {
            EXPECT_EQ(0, Pixel(bx, by)) << "no plain box without its picture";
        }
        if (c.style == 2) {
            EXPECT_EQ(gPuzzle.BoardColor, Pixel(bx, by));
        }
    }
}

TEST_F(PlayTest, TheSetUpTraceAndThreeShuffles) {
    gGame.TraceOn = 1;
    Load(LetterPuzzle());
    ScriptKey(kUp);
    ScriptKey(kUp);
    ScriptKey(kUp);
    Play();
    std::vector<std::string> want = {
        "Starting the Puzzle", "SUI Update", "Load Info Panel", "SUI GET", "Set up Puzzle HUD",
        "Disable RANDOMIZE TIMER", "Draw HUD", "Figure out Board Style", "Use Board Style: 2", "SUI PUT",
        "Drawing Playfield..", "Playfield is now ready", "Initial timer is:  43200", "Disable RANDOMIZE TIMER"};
    std::vector<std::string> got = TraceMessages(dir);
    ASSERT_GE(got.size(), want.size() + 1 + 6);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], got[i]) << i;
    EXPECT_EQ(0u, got[want.size()].find("Timer should start counting  0 ")) << got[want.size()];
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ("Disable RANDOMIZE TIMER", got[want.size() + 1 + 2 * n]);
        EXPECT_EQ(0u, got[want.size() + 2 + 2 * n].find("Timer should start counting")) << n;
    }
    EXPECT_EQ(want.size() + 7, got.size());
}

TEST_F(PlayTest, ATracedRunShufflesTheSameWayTwice) {
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        SetUp();
        gGame.TraceOn = 1;
        Load(LetterPuzzle());
        for (int i = 0; i < 4; ++i) {
            ScriptKey(kUp);
            ScriptCall([&run] { run.push_back(gPlay.CircleLetters + std::to_string(gPlay.CirclePerm[1])); });
        }
        Play();
        run.insert(run.begin(), gPlay.GlyphLetters);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// The set-up shuffle and the first one of play fall in one tick of the timer:
// the circle must still not stand in the key word's own order.
TEST_F(PlayTest, TheCircleNeverOpensSpellingTheKeyWord) {
    for (double start : {9 * 3600.0, 12 * 3600.0 + 0.3, 15 * 3600.0 + 17.7, 20 * 3600.0 + 41.1}) {
        StartHeadless(dir, start);
        Load(LetterPuzzle());
        Play();
        std::string shown;
        for (int b = 1; b <= 6; ++b) shown += gPlay.GlyphLetters[gPlay.CirclePerm[b] - 1];
        EXPECT_NE(gPuzzle.KeyWord, shown) << start;
    }
}

TEST_F(PlayTest, TheClockCountsOneSecondForALongStayAway) {
    Load(LetterPuzzle());
    ScriptWaitSecs(5.2);
    ScriptCall([] { EXPECT_EQ(5, gPlay.ElapsedSecs); });
    ScriptKey(kEsc);                 // pause
    ScriptWaitSecs(50);
    ScriptKeys("q");                 // any other key: stays paused
    ScriptWaitSecs(600);             // ten minutes, longer than the idle show's minute
    ScriptKey(kEsc);                 // ends the stand-in idle show
    ScriptKey(kEsc);                 // back to the puzzle
    ScriptWaitPolls(5);
    Play();
    EXPECT_EQ(6, gPlay.ElapsedSecs);
    EXPECT_EQ(6, gGame.SessionSecs);
}

TEST_F(PlayTest, ATimeLimitRunsOut) {
    Load(LetterPuzzle("20|Timed|N|60|N|N"));
    ScriptWaitSecs(59.2);
    ScriptCall([this] { EXPECT_FALSE(returned); EXPECT_EQ(59, gPlay.ElapsedSecs); });
    ScriptWaitSecs(1.0);
    ScriptCall([this] { Shot("play_time_expired.png"); });
    ScriptKeys(" ");
    EXPECT_EQ(0, Play());
    EXPECT_TRUE(returned);
    EXPECT_EQ(PlayOutcome::TimedOut, outcome);
    EXPECT_EQ(60, gPlay.ElapsedSecs);
}

TEST_F(PlayTest, TheInvalidLimitEndsThePuzzle) {
    Load(LetterPuzzle("20|Limited|N|N|3|N"));
    Type("REL");
    Type("TET");
    ScriptCall([this] { EXPECT_FALSE(returned); });
    Type("RET");
    ScriptCall([this] { Shot("play_limit_exceeded.png"); });
    ScriptKeys(" ");
    EXPECT_EQ(0, Play());
    EXPECT_EQ(PlayOutcome::LimitReached, outcome);
    EXPECT_EQ(3, gPuzzle.InvalidCount);
}

TEST_F(PlayTest, ALimitOfZeroIsNoLimit) {
    Load(LetterPuzzle("20|Zero|N|0|0|N"));
    ScriptWaitSecs(100);
    for (int i = 0; i < 5; ++i) Type("REL");
    Play();
    EXPECT_FALSE(returned);
    EXPECT_EQ(5, gPuzzle.InvalidCount);
    EXPECT_EQ(100, gPlay.ElapsedSecs);
}

TEST_F(PlayTest, CompletingAFreePlayPuzzle) {
    Load(LetterPuzzle());
    ScriptWaitSecs(74.6);
    Type("LETTER");
    for (const char* w : {"LET", "TREE"}) Type(w);
    ScriptWaitSecs(3);
    Type("RELET");
    ScriptCall([this] { Shot("play_complete_free.png"); });
    LeaveCompleteScreen();
    EXPECT_EQ(0, Play());
    EXPECT_EQ(PlayOutcome::Complete, outcome);
    EXPECT_EQ(75, gPlay.KeyWordSecs);
    EXPECT_EQ(78, gPlay.FinishSecs);
}

TEST_F(PlayTest, PauseKeys) {
    struct Case {
        std::string key;
        bool returns;
        PlayOutcome outcome;
    } cases[] = {{"s", true, PlayOutcome::Switched}, {"X", true, PlayOutcome::Exit}, {kEsc, false, PlayOutcome::Exit}};
    for (const Case& c : cases) {
        SetUp();
        Load(LetterPuzzle());
        ScriptKeys("LE");
        std::vector<uint8_t> before;
        ScriptCall([&before] { before.assign(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH); });
        ScriptKey(kEsc);
        ScriptKey(c.key);
        Play();
        EXPECT_EQ(c.returns, returned) << c.key;
        if (c.returns) {
            EXPECT_EQ(c.outcome, outcome);
        }
        if (!c.returns) {
            EXPECT_TRUE(std::memcmp(before.data(), &gScreen.pixels[0][0], before.size()) == 0) << "restored";
            EXPECT_EQ("LE", gPlay.Rack);
        }
    }
}

TEST_F(PlayTest, PauseBShowsTheBagAndReturnsToThePuzzle) {
    Load(LetterPuzzle());
    Type("TEL");
    std::vector<uint8_t> before;
    ScriptCall([&before] { before.assign(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH); });
    ScriptKey(kEsc);
    ScriptKeys("b");
    ScriptKeys(" ");   // leaves the bag viewer
    ScriptKeys("L");
    Play();
    EXPECT_FALSE(returned);
    EXPECT_EQ("L", gPlay.Rack);
    EXPECT_TRUE(RackCellTyped(1));
    // Apart from the rack and the result box the screen is as it was.
    EXPECT_TRUE(std::memcmp(before.data(), &gScreen.pixels[0][0], kScreenW * 150) == 0);
}

TEST_F(PlayTest, WordsPastTheBoardAreRefusedWhenThePuzzleLoads) {
    struct Case {
        std::string line;
        bool fits;
    } cases[] = {{"LETTER|1,14|KHC", true},  {"LETTER|1,15|KHC", false}, {"LETTER|6,1|KVC", true},
                 {"LETTER|7,1|KVC", false},  {"LETTER|0,3|KHC", true},   {"LETTER|3,0|KVC", true},
                 {"LETTER|0,14|KHC", true},  {"LETTER|0,15|KHC", false}, {"LETTER|7,0|KVC", false},
                 {"LETTER|-1,3|KHC", false}, {"LETTER|3,-1|KVC", false}, {"LETTER|0,0|KC", true}};
    for (const Case& c : cases) {
        SetUp();
        WriteHostFile(dir + "/PUZZLES/OFF.QVP", "20|Off|N|N|N|N\r\n0123121431\r\n\r\n\r\n" + c.line + "\r\n");
        int status = RunHeadless([] { LoadPuzzle("OFF"); });
        EXPECT_EQ(c.fits, status == 0) << c.line << ": " << LastEndMessage();
        if (!c.fits) {
            EXPECT_NE(std::string::npos, LastEndMessage().find("OFF.QVP line 5: word \"LETTER\""))
                << LastEndMessage();
        }
    }
}

// A word placed in row 0 or column 0 stands nowhere on the board: neither the
// set-up nor its reveal draws a pixel of it, yet it is judged and counted, and
// the puzzle ends when it and the others are found.
TEST_F(PlayTest, ARowOrColumnZeroWordDrawsNothingButCounts) {
    const std::string words = "LETTER|2,2|KHC\r\nTREE|4,1|XHC\r\nRELET|1,7|PVU\r\n";
    const std::string head = "20|Zero|N|N|N|N\r\n0123121431\r\n\r\n\r\n";
    auto board = [] {
        std::vector<uint8_t> b;
        for (int y = 0; y <= 175; ++y) b.insert(b.end(), &gScreen.pixels[y][0], &gScreen.pixels[y][250]);
        return b;
    };
    for (const char* zero : {"LET|0,3|PVC", "LET|1,0|PHC", "LET|0,5|XHC"}) {
        SCOPED_TRACE(zero);
        SetUp();
        Load(head + words);
        Play();
        std::vector<uint8_t> without = board();
        SetUp();
        Load(head + words + zero + "\r\n");
        std::vector<uint8_t> atSetUp, afterReveal;
        ScriptCall([&] { atSetUp = board(); });
        Type("LET");
        ScriptCall([&] {
            afterReveal = board();
            EXPECT_EQ(1, gPuzzle.BoardWordsFound);
        });
        for (const char* w : {"LETTER", "TREE", "RELET"}) Type(w);
        LeaveCompleteScreen();
        EXPECT_EQ(0, Play());
        EXPECT_TRUE(without == atSetUp) << "set-up draws nothing of it";
        EXPECT_TRUE(without == afterReveal) << "its reveal draws nothing";
        EXPECT_EQ(PlayOutcome::Complete, outcome);
        EXPECT_EQ(4, gPuzzle.BoardWordsTotal);
        EXPECT_EQ(4, gPuzzle.BoardWordsFound);
    }
}

}  // namespace

namespace {

// The collection side of a completion: the mark, the saved progress, the next
// puzzle's name and the collection-complete screen the first time only.
class CollectionPlayTest : public PlayTest {
protected:
    void StartCollection(int16_t index) {
        gCollection = CollectionState();
        gCollection.CollectionName = "STARTER";
        LoadCollection("STARTER");
        for (int i = 1; i <= gCollection.CollectionSize; ++i)
            gCollection.CollectionPuzzleHeaders[i] = SummarizePuzzle(SplitFieldCopy(gCollection.CollectionPuzzles[i]));
        gCollection.CollectionIndex = index;
        LoadPuzzle(SplitFieldCopy(gCollection.CollectionPuzzles[index]));
    }
    static std::string SplitFieldCopy(const std::string& entry) { return entry.substr(0, entry.find('|')); }
    std::string Progress() { return ReadHostFile(dir + "/save/STARTER.PRR"); }
};

TEST_F(CollectionPlayTest, CompletingPuzzlesOfACollection) {
    StartCollection(1);
    for (const char* w : {"STONE", "NOTE", "ONE"}) Type(w);
    ScriptCall([] { ClearRenderedSound(); });
    Type("TONE");
    bool collectionScreen = false;
    ScriptCall([this, &collectionScreen] {
        Shot("play_complete_collection.png");
        collectionScreen = std::string(gScreen.grid40[3] + 12, 16) == "PUZZLE COMPLETE!";
        EXPECT_GT(RenderedSound().size(), 10u);   // the tune
    });
    LeaveCompleteScreen();
    EXPECT_EQ(0, Play());
    EXPECT_TRUE(collectionScreen);
    EXPECT_EQ(PlayOutcome::Complete, outcome);
    EXPECT_EQ(1, gPlay.CompleteOutcome);
    EXPECT_EQ(1, gPlay.FirstCompletion);
    EXPECT_EQ("#", gCollection.ProgressMarks[1]);
    EXPECT_EQ("FIRST|#\r\nSECOND|\r\n", Progress());

    // The last puzzle, completed for the first time: the collection-complete screen.
    for (int run = 0; run < 2; ++run) {
        StartCollection(2);
        for (const char* w : {"PLANE", "PLAN"}) Type(w);
        Type("NAP");
        bool congratulated = false;
        LeaveCompleteScreen();   // the puzzle-complete screen
        if (run == 0) {          // only a first completion congratulates, and waits for a key
            ScriptCall([this, &congratulated] {
                congratulated = std::string(gScreen.grid40[1] + 8, 23) == "! Collection Complete !";
                Shot("play_collection_complete.png");
            });
            ScriptKeys(" ");
        }
        Play();
        EXPECT_TRUE(returned);
        EXPECT_EQ(2, gPlay.CompleteOutcome);
        EXPECT_EQ(run == 0, congratulated) << run;
        EXPECT_EQ(run == 0 ? 1 : 0, gPlay.FirstCompletion);
        EXPECT_EQ("FIRST|#\r\nSECOND|#\r\n", Progress());
    }
}

TEST_F(CollectionPlayTest, LeavingACollectionPuzzleSavesNothing) {
    StartCollection(1);
    Type("STONE");
    ScriptKey(kEsc);
    ScriptKeys("S");
    Play();
    EXPECT_EQ(PlayOutcome::Switched, outcome);
    EXPECT_EQ("FIRST|\r\nSECOND|\r\n", Progress());
}

}  // namespace

namespace {

using screenread::ReadSmall;

TEST_F(PlayTest, TheSidePanelFollowsTheClockAndTheWords) {
    Load(LetterPuzzle("20|Timed|N|60|3|N"));
    std::vector<std::string> seen;
    ScriptCall([] { EXPECT_EQ("3 REMAIN", ReadSmall(278, 50, 8)); });
    for (int s = 1; s <= 3; ++s) {
        ScriptWaitSecs(1);
        ScriptCall([&seen] { seen.push_back(ReadSmall(278, 35, 2)); });
        if (s == 1) {
            ScriptCall([this] {
                // Item 4 at 1.666667: floor(98.33333 / 100 x 37) = 36 pixels of bar stay.
                EXPECT_EQ(gPuzzle.FrameColor, Pixel(276 + 35, 31));
                EXPECT_EQ(0, Pixel(276 + 36, 31));
            });
        }
    }
    ScriptCall([this] {
        // Item 4 after 3 of 60 seconds: (100 - 5) / 100 x 37 = 35 pixels of bar stay.
        EXPECT_EQ(gPuzzle.FrameColor, Pixel(276 + 34, 31));
        EXPECT_EQ(0, Pixel(276 + 35, 31));
    });
    Type("REL");
    ScriptCall([this] {
        EXPECT_EQ("2 REMAIN", ReadSmall(278, 50, 8));
        // Item 6 at 33.33333: floor(33.33333 / 100 x 37) = 12 pixels from the right.
        EXPECT_EQ(gPuzzle.PuzzleBackColor, Pixel(313 - 12, 46));
        EXPECT_EQ(gPuzzle.FrameColor, Pixel(313 - 13, 46));
    });
    Type("LET");
    ScriptCall([] { EXPECT_EQ("1 OF 4", ReadSmall(288 - 3, 65, 6)); });
    Type("TEL");
    ScriptCall([] { EXPECT_EQ("1 OF 2", ReadSmall(288 - 3, 82, 6)); });
    Play();
    EXPECT_EQ((std::vector<std::string>{"59", "58", "57"}), seen);
}

TEST_F(PlayTest, WithoutLimitsTheClockCountsUpAndNoInvalidItemsAreRedrawn) {
    Load(LetterPuzzle());
    ScriptCall([] { EXPECT_EQ("NONE", ReadSmall(278, 50, 4)); });
    ScriptWaitSecs(125);
    Type("REL");
    ScriptCall([] {
        EXPECT_EQ("2:05", ReadSmall(278, 35, 4));
        EXPECT_EQ("NONE", ReadSmall(278, 50, 4));
        EXPECT_EQ("FREE PLAY", ReadSmall(261 + 11, 3, 9, 1));
    });
    ScriptCall([this] { Shot("play_side_panel.png"); });
    Play();
    EXPECT_EQ(1, gPuzzle.InvalidCount);
}

}  // namespace

namespace {

TEST_F(PlayTest, TheTransparentRackGivesItsBackgroundBack) {
    Load(LetterPuzzle("20|Glass|HILLS|N|N|N", "0123322231"));   // rack style 2 over the picture
    std::vector<uint8_t> before;
    auto rack = [] {
        std::vector<uint8_t> v;
        for (int y = 183; y <= 197; ++y) v.insert(v.end(), gScreen.pixels[y] + 221, gScreen.pixels[y] + 311);
        return v;
    };
    ScriptCall([this] { Shot("play_start_rack2.png"); });
    ScriptKeys("L");
    ScriptKey(kBack);
    ScriptCall([&] { before = rack(); });   // the prompt is gone, the rack empty
    ScriptKeys("TREE");
    ScriptCall([this] { Shot("play_midway_rack2.png"); });
    ScriptKey(kEnter);
    Play();
    EXPECT_EQ(2, gPuzzle.RackStyle);
    EXPECT_EQ(1, gPuzzle.BoardWordsFound);
    EXPECT_EQ(before, rack());
}

TEST_F(PlayTest, F3ListsThePuzzlesWordsAndComesBack) {
    Load(LetterPuzzle());
    std::vector<uint8_t> before;
    ScriptCall([&before] { before.assign(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH); });
    ScriptKey(kF3);
    std::string first, last;
    ScriptCall([&] {
        Shot("play_listing.png");
        first = std::string(gScreen.text80[0], 40);
        last = std::string(gScreen.text80[6], 40);
    });
    ScriptKeys(" ");
    ScriptWaitPolls(3);
    Play();
    EXPECT_EQ(" 0 >LETTER_K_ 1 _ 2 _ 2 ", first.substr(0, 24));
    EXPECT_EQ(0u, last.find("BoardStyle= 2 "));
    // The play screen comes back; F3 also took the start prompt away (any other key).
    EXPECT_EQ(0, std::memcmp(before.data(), &gScreen.pixels[0][0], kScreenW * 175));
    EXPECT_EQ(0, gPlay.StartPrompt);
}

}  // namespace
