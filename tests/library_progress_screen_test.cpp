// The progress screen of one collection and the pre-puzzle messages.
#include "state/fields.h"
#include "tests/collection_fixture.h"

#include "machine/keyboard.h"
#include "state/collection_state.h"

namespace {

using colltest::CountOf;
using colltest::GridRow;
using colltest::SmallTextAt;

// Runs the progress screen of a made-up collection headless and checks what it draws and which
// puzzle it returns. MakeSet writes the puzzles, the collection and its marks and loads them; the
// marks decide which cards are done, open or locked. Keys, taps and checks are then queued, and
// Run opens the screen and plays them, with the checks looking at the screen in between. Chosen is
// meaningful only after a Run in which the screen returned.
const std::string kEnter = "\r", kEsc = "\x1b";
const std::string kLeft = ExtKey(kScanLeft), kRight = ExtKey(kScanRight);

// Slots count from 0 here, four to a page and 77 pixels apart, so slot s of the first page is
// puzzle s + 1. kCardY is the top of the cards; the number and DONE stand 7 rows above it.
int CardX(int slot) { return 9 + 77 * slot; }
constexpr int kCardY = 77;

class ProgressScreenTest : public colltest::CollectionScreens {
protected:
    // Collection "SET" of the given puzzles, marks as given ("#" or "").
    void MakeSet(const std::vector<colltest::MadeUpPuzzle>& puzzles, const std::vector<std::string>& marks,
                 const std::string& header = "Green Walk|Quorvel Team|LEAF", const std::vector<std::string>& messages = {}) {
        // Messages and marks may be shorter than the puzzle list: a puzzle without a message gets
        // an empty third field, one without a mark gets no progress line. With no marks at all the
        // progress file is removed, so the collection counts as new even if an earlier call in the
        // same test wrote one.
        std::vector<std::string> entries, progress, names;
        for (size_t i = 0; i < puzzles.size(); ++i) {
            WritePuzzle(puzzles[i]);
            entries.push_back(puzzles[i].name + "|x|" + (i < messages.size() ? messages[i] : ""));
            if (i < marks.size()) progress.push_back(puzzles[i].name + "|" + marks[i]);
            names.push_back(puzzles[i].name);
        }
        WriteCollection("SET", header, entries);
        if (!marks.empty()) Write("save/SET.PRR", progress);
        else std::filesystem::remove(dir + "/save/SET.PRR");
        LoadLibrary({"SET"}, names);
        gCollection.CollectionName = "SET";
    }
    static std::vector<colltest::MadeUpPuzzle> Plain(int n) {
        std::vector<colltest::MadeUpPuzzle> out;
        for (int i = 1; i <= n; ++i) out.push_back({"P" + std::to_string(i)});
        return out;
    }
    // Written only when the screen returns, so after a run that ends waiting it still holds the
    // choice of the run before.
    ScreenChoice chosen;
    int Run() {
        return RunHeadless([this] { chosen = ProgressScreen(); });
    }
    // The puzzle chosen, or -1 for back.
    int Chosen() const { return chosen.back ? -1 : chosen.index; }

    enum class Card { Locked, Open, Done };
    // Tells the state from sample pixels. Colour 2 both near the corner and at (30, 30) means
    // locked; only when that fails does the pixel at (70, 50) separate done from open.
    static Card CardState(int slot) {
        int x = CardX(slot);
        if (GetPoint(x + 1, kCardY + 1) == 2 && GetPoint(x + 30, kCardY + 30) == 2) return Card::Locked;
        return GetPoint(x + 70, kCardY + 50) == 1 ? Card::Done : Card::Open;
    }
    // The highlighted card: its outline in colour 2.
    static int Selected() {
        int found = -1;
        for (int s = 0; s < 4; ++s)
            if (GetPoint(CardX(s), kCardY + 40) == 2 && GetPoint(CardX(s) + 1, kCardY + 40) == 0) found = s;
        return found;
    }
    // Left edge of the position marker.
    static int Marker() {
        // The marker's left edge runs from 40 for the first puzzle to 278 for the last, so the
        // scan covers its whole way.
        for (int x = 40; x < 300; ++x)
            if (GetPoint(x, 182) == 2) return x;
        return -1;
    }
};

// With no progress file the screen makes one itself, here before the first check runs. Only puzzle
// 1 is open, so Right does not move and Enter still returns 1. Of the two page arrows only the
// right one shows, as six puzzles take two pages.
TEST_F(ProgressScreenTest, ANewCollectionIsNotStartedWithOnlyTheFirstPuzzleOpen) {
    MakeSet(Plain(6), {});
    ScriptCall([&] {
        EXPECT_TRUE(Exists("save/SET.PRR"));
        EXPECT_EQ("NOT STARTED", SmallTextAt(11, 48, 11, 2));
        EXPECT_EQ(2, GetPoint(2, 50));      // the box in colour 2
        EXPECT_EQ(3, GetPoint(30, 46));     // painted inside
        EXPECT_EQ(Card::Open, CardState(0));
        for (int s = 1; s < 4; ++s) EXPECT_EQ(Card::Locked, CardState(s)) << s;
        EXPECT_EQ("LOCKED", SmallTextAt(CardX(1) + 24, kCardY + 44, 6, 3));
        EXPECT_EQ(0, Selected());
        EXPECT_EQ(" Green Walk by Quorvel Team", GridRow(7).substr(9));
        EXPECT_EQ("", GridRow(9));   // "LOADING! Please wait.." is gone
        EXPECT_EQ('\x10', gScreen.grid40[14][39]);
        EXPECT_EQ(0, gScreen.grid40[14][0]);
        EXPECT_EQ(41, Marker() + 1);
    });
    ScriptKey(kRight);   // puzzle 2 is locked
    ScriptCall([&] { EXPECT_EQ(0, Selected()); });
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ(1, Chosen());
    for (int i = 1; i <= 6; ++i) EXPECT_EQ("P" + std::to_string(i) + "|x|", gCollection.CollectionPuzzles[i]);
}

// Two of six is 33.3, shown as 33. The first puzzle without a mark is open and those after it are
// locked, so Right gets as far as puzzle 3. The marker stands at 40 + (n - 1) x 238 / 5, rounded.
TEST_F(ProgressScreenTest, TwoOfSixDoneShowThirtyThreePercentAndRightStopsAtTheOpenCard) {
    for (int fancyOff : {0, 1}) {
        SCOPED_TRACE(fancyOff);
        gSettings.FancyColorsOff = static_cast<int16_t>(fancyOff);
        MakeSet(Plain(6), {"#", "#", "", "", "", ""});
        int on = fancyOff ? 3 : 1;
        ScriptCall([&] {
            EXPECT_EQ("PROGRESS: 33%", SmallTextAt(4, 52, 13, on));
            EXPECT_EQ(3, GetPoint(23, 46));   // the bar ends at x 23
            EXPECT_EQ(0, GetPoint(24, 46));
            EXPECT_EQ(Card::Done, CardState(0));
            EXPECT_EQ(Card::Done, CardState(1));
            EXPECT_EQ(Card::Open, CardState(2));
            EXPECT_EQ(Card::Locked, CardState(3));
            EXPECT_EQ("DONE", SmallTextAt(CardX(0) + 52, kCardY - 7, 4, on));
            EXPECT_EQ("", SmallTextAt(CardX(2) + 52, kCardY - 7, 4, on));
            EXPECT_EQ(" 3", SmallTextAt(CardX(2) + 30, kCardY - 7, 2, on));
            Shot(std::string("progress_cards_") + (fancyOff ? "plain" : "coloured") + ".png");
        });
        ScriptKey(kRight);
        ScriptCall([&] {
            EXPECT_EQ(1, Selected());
            EXPECT_EQ(3, GetPoint(CardX(0), kCardY + 40));   // the previous card back in colour 3
            EXPECT_EQ(40 + 48, Marker());                     // (2 - 1) x 238 / 5 = 47.6
        });
        ScriptKey(kRight);
        ScriptKey(kRight);   // puzzle 4 is locked: stays on 3
        ScriptCall([&] {
            EXPECT_EQ(2, Selected());
            EXPECT_EQ(40 + 95, Marker());                     // 95.2
        });
        ScriptKey(kEnter);
        EXPECT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(3, Chosen());
    }
}

TEST_F(ProgressScreenTest, CardsShowLimitsDifficultyAndWordCounts) {
    // Three marks leave the fourth puzzle open, so no card is locked and all four show their
    // details. 25 already reads NORMAL here, while the Free Play browser calls it EASY. Times drop
    // a part that is zero, so 45 seconds have no minutes and 120 no seconds.
    MakeSet({{"A", "25", "FIRST", "90", "N"},
             {"B", "65", "SECOND", "45", "5"},
             {"C", "66", "THIRD", "120", "N"},
             {"D", "7", "FOURTH", "N", "12"}},
            {"#", "#", "#", ""});
    struct Want {
        std::string name, difficulty;
        int colour;
        std::string time, invalid;
    };
    const Want want[] = {
        {"FIRST", "25-NORMAL", 1, "1MIN 30SEC", "NO"},
        {"SECOND", "65-NORMAL", 1, "45SEC", "5"},
        {"THIRD", "66-COMPLEX", 2, "2MIN", "NO"},
        {"FOURTH", " 7-EASY", 3, "UNLIMITED", "12"},
    };
    ScriptCall([&] {
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            int x = CardX(s);
            EXPECT_EQ(want[s].name, SmallTextAt(x + 19, kCardY + 4, 12));
            EXPECT_EQ(want[s].difficulty, SmallTextAt(x + 26, kCardY + 11, 10, want[s].colour));
            EXPECT_EQ(want[s].time, SmallTextAt(x + 20, kCardY + 28, 12, 1));
            EXPECT_EQ(want[s].invalid, SmallTextAt(x + 23, kCardY + 43, 3, 1));
            EXPECT_EQ("4", SmallTextAt(x + 23, kCardY + 60, 3, 1));   // board words
            EXPECT_EQ("1", SmallTextAt(x + 23, kCardY + 78, 3, 1));   // bag words
            EXPECT_EQ("PUZZLE", SmallTextAt(x + 2, kCardY - 7, 6));
        }
        // "2MIN " ends with its blank, drawn as a cleared cell over the colour-1 plate.
        EXPECT_EQ(0, GetPoint(CardX(2) + 20 + 16, kCardY + 30));
    });
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    EXPECT_TRUE(chosen.back);
}

// Right on the fourth card turns to the next page and selects its first card; Left from there goes
// back to the fourth.
TEST_F(ProgressScreenTest, RightAndLeftTurnThePages) {
    MakeSet(Plain(5), {"#", "#", "#", "#", "#"});
    ScriptCall([&] { EXPECT_EQ("COMPLETED", SmallTextAt(15, 48, 9, 1)); });
    for (int i = 0; i < 3; ++i) ScriptKey(kRight);
    ScriptCall([&] { EXPECT_EQ(3, Selected()); });
    ScriptKey(kRight);
    ScriptCall([&] {
        EXPECT_EQ(0, Selected());
        EXPECT_EQ("P5", gCollection.CollectionPuzzles[5].substr(0, 2));
        EXPECT_EQ(Card::Done, CardState(0));
        EXPECT_EQ(0, CountOf(CardX(1), kCardY - 9, 319, kCardY + 90, 3));   // one card only
        EXPECT_EQ('\x11', gScreen.grid40[14][0]);
        EXPECT_EQ(0, gScreen.grid40[14][39]);
        EXPECT_EQ(40 + 238, Marker());
    });
    ScriptKey(kRight);   // the last puzzle: nothing further
    ScriptKey(kLeft);
    ScriptCall([&] {
        EXPECT_EQ(3, Selected());
        // The position is an exact half and is expected at the lower number, although 47.6 goes up
        // to 48 in the test above. So the value is rounded, not cut, and adding a half and cutting
        // would give 179.
        EXPECT_EQ(40 + 178, Marker());   // (4 - 1) x 238 / 4 = 178.5
    });
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ(4, Chosen());
}

// The marker's place divides by the number of puzzles less one, which is zero here, so this case
// needs its own answer: the marker stays at 40.
TEST_F(ProgressScreenTest, AOnePuzzleCollectionKeepsTheMarkerAtTheLeft) {
    MakeSet(Plain(1), {"#"});
    ScriptCall([&] {
        EXPECT_EQ(40, Marker());
        EXPECT_EQ(0, gScreen.grid40[14][39]);
        EXPECT_EQ(0, gScreen.grid40[14][0]);
    });
    ScriptKey(kRight);
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ(1, Chosen());
}

// 1 of 101 is 0.99 percent, which is cut to 0 and not rounded to 1. The text still reads PROGRESS,
// so NOT STARTED depends on the number done and not on the percentage.
TEST_F(ProgressScreenTest, OneDoneOfMoreThanAHundredIsStartedAtZeroPercent) {
    std::vector<colltest::MadeUpPuzzle> puzzles = Plain(101);
    std::vector<std::string> marks(101, "");
    marks[0] = "#";
    MakeSet(puzzles, marks);
    ScriptCall([&] { EXPECT_EQ("PROGRESS: 0%", SmallTextAt(4, 52, 13, 1)); });
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
}

TEST_F(ProgressScreenTest, LongTitlesAuthorsAndNamesStayOnTheScreen) {
    colltest::MadeUpPuzzle longName{"P1", "100", std::string(20, 'N'), "32767", "123456789012345"};
    // All four are marked done, so the long texts are drawn and not hidden by a locked card. The
    // title alone fills its 25 columns, which leaves no room for the author, and 32767 seconds are
    // 546 x 60 + 7.
    MakeSet({longName, {"P2"}, {"P3"}, {"P4"}}, {"#", "#", "#", "#"},
            std::string(30, 'T') + "|" + std::string(20, 'A') + "|");
    ScriptCall([&] {
        EXPECT_EQ(std::string(25, 'T'), GridRow(7).substr(10));
        EXPECT_EQ(3, GetPoint(313, 45));   // the outer box ends at the screen's right
        EXPECT_EQ(std::string(12, 'N'), SmallTextAt(CardX(0) + 19, kCardY + 4, 12));
        EXPECT_EQ("100-COMPLE", SmallTextAt(CardX(0) + 26, kCardY + 11, 10, 2));   // the X ends on the outline
        EXPECT_EQ("546MIN 7SEC", SmallTextAt(CardX(0) + 20, kCardY + 28, 12, 1));
        EXPECT_EQ("12345678901", SmallTextAt(CardX(0) + 23, kCardY + 43, 11, 1));
        EXPECT_EQ(0, CountOf(CardX(0) + 71, kCardY - 9, CardX(1) - 1, kCardY + 90, 3));
        Shot("progress_long_texts.png");
    });
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    // A title long enough for the whole block.
    MakeSet(Plain(1), {}, std::string(40, 'T') + "|Someone|");
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    // Read after the screen has returned, so it also relies on the title row still being in the
    // text grid then.
    EXPECT_EQ(std::string(25, 'T'), GridRow(7).substr(10));
}

// ---- pre-puzzle messages ----

TEST_F(ProgressScreenTest, MessagesShowUpToFourLinesBeforeThePuzzle) {
    struct Case {
        const char* label;
        std::string message;
        std::vector<std::string> lines;   // "" entries: nothing at that line
    };
    // "[" ends a line of the message. Parts after the fourth are dropped, a line is cut at 36
    // characters, and the small letters show as capitals.
    const std::vector<Case> cases = {
        {"one line", "Welcome to the walk.", {"WELCOME TO THE WALK.", "", "", ""}},
        {"five parts", "one[two[three[four[five", {"ONE", "TWO", "THREE", "FOUR"}},
        {"a long line", std::string(40, 'w') + "[x", {std::string(36, 'W'), "X", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MakeSet(Plain(2), {}, "Green Walk|Quorvel Team|", {c.message});
        // Enter chooses the puzzle, but the message comes up before the screen returns. The check
        // therefore sits between Enter and the "x" that ends the message.
        ScriptKey(kEnter);
        ScriptCall([&] {
            EXPECT_EQ("MESSAGE - SET", SmallTextAt(90, 70, 36, 2));   // the file's base name
            EXPECT_EQ("KEY...", SmallTextAt(190, 140, 6, 2));
            for (int i = 0; i < 4; ++i) EXPECT_EQ(c.lines[i], SmallTextAt(90, 90 + 10 * i, 36)) << i;
            EXPECT_EQ(0, CountOf(237, 65, 258, 131, 3));   // nothing past the box
            // The labels are compared as pointers, which works because c refers to the element of
            // cases itself; only the five part message gets a picture.
            if (c.label == cases[1].label) Shot("pre_puzzle_message.png");
        });
        ScriptKeys("x");   // the key that ends the message
        EXPECT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(1, Chosen());
    }
}

TEST_F(ProgressScreenTest, NoMessageIsShownWhenThereIsNothingToShow) {
    struct Case {
        const char* label;
        int16_t allowed;
        std::string entry;
    };
    const std::vector<Case> cases = {
        {"messages off", 0, "P1|x|A message"},
        {"only [", 1, "P1|x|[[["},
        {"no message", 1, "P1|x|"},
        {"an entry without bars", 1, "P1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Builds the collection by hand because MakeSet always writes three fields, and one case
        // needs an entry without bars.
        WritePuzzle({"P1"});
        WriteCollection("SET", "Green Walk|Quorvel Team|", {c.entry});
        LoadLibrary({"SET"}, {"P1"});
        gCollection.CollectionName = "SET";
        gSettings.PrePuzzleMessages = c.allowed;
        // The message is the third field of an entry. An entry with fewer fields must not pick up
        // what an earlier split left in the buffer, so something is put there on purpose.
        fieldBuffer[3] = "A stale field";
        ScriptKey(kEnter);   // nothing more: a message waiting for a key would end the script
        EXPECT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(1, Chosen());
        EXPECT_EQ(0, CountOf(85, 65, 235, 131, 2));
    }
}

}  // namespace

// A tap on a card moves to it as Right and Left would, so onto an open or
// done puzzle only, and chooses it; a tap on a locked card does nothing.
TEST_F(ProgressScreenTest, ATapChoosesAnOpenOrDoneCardAndNeverALockedOne) {
    struct Case {
        std::vector<int> slots;   // the cards tapped, in turn
        int chosen;               // -1: none (the run ends waiting)
    } cases[] = {
        {{2}, 3},      // the open one
        {{0}, 1},      // a done one
        {{3}, -1},     // locked: no move, no choice
        {{3, 1}, 2},   // then a done one is still chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.slots));
        MakeSet(Plain(6), {"#", "#", "", "", "", ""});
        // Cleared because a run that ends without a choice would otherwise leave the one of the
        // case before.
        chosen = ScreenChoice();
        int first = -1;
        ScriptCall([&] { first = Selected(); });
        for (int slot : c.slots) ScriptTap(CardX(slot) + 34, kCardY + 44);
        if (c.chosen < 0) {   // nothing chosen: the screen goes on waiting
            // Lets the screen poll a few times after the tap, so a late move would show before the
            // selection is compared. The script then runs out with the screen still open, which is
            // why kScriptEnded is the status expected.
            ScriptWaitPolls(5);
            ScriptCall([&] { EXPECT_EQ(first, Selected()) << "no move"; });
        }
        int status = Run();
        EXPECT_EQ(c.chosen < 0 ? kScriptEnded : 0, status) << LastEndMessage();
        if (c.chosen > 0) {
            EXPECT_EQ(c.chosen, Chosen());
        }
    }
}
