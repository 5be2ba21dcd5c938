// The collections screen: cards, pages, keys and the progress of each card.
#include "tests/collection_fixture.h"

#include "machine/keyboard.h"
#include "state/collection_state.h"

namespace {

using colltest::CountOf;
using colltest::GridRow;
using colltest::SmallTextAt;

// Enter and Esc are single characters; the other keys are built by ExtKey from their scan codes.
const std::string kEnter = "\r", kEsc = "\x1b";
const std::string kUp = ExtKey(kScanUp), kDown = ExtKey(kScanDown), kLeft = ExtKey(kScanLeft),
                  kRight = ExtKey(kScanRight), kPgUp = ExtKey(kScanPgUp), kPgDn = ExtKey(kScanPgDn);

// Slots count from 1, three to a row: slot 5 is in column (5 - 1) % 3 = 1, so its x is 18 + 96 =
// 114, and its y is 131.
int CardX(int slot) { return 18 + 96 * ((slot - 1) % 3); }
int CardY(int slot) { return slot <= 3 ? 58 : 131; }

class CollectionsScreenTest : public colltest::CollectionScreens {
protected:
    // n collections C1..Cn of three puzzles each; collection i is titled
    // "Set i" by "Author i" and has the icon of the shipped icons for some.
    void MakeCollections(int n) {
        WritePuzzle({"P1"});
        WritePuzzle({"P2"});
        WritePuzzle({"P3"});
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) {
            std::string name = "C" + std::to_string(i);
            WriteCollection(name, "Set " + std::to_string(i) + "|Author " + std::to_string(i) + "|", {"P1||", "P2||", "P3||"});
            names.push_back(name);
        }
        LoadLibrary(names, {"P1", "P2", "P3"});
    }
    ScreenChoice chosen;
    int Run() {
        return RunHeadless([this] { chosen = CollectionsScreen(); });
    }
    // The name of the collection chosen, or "" for back.
    std::string ChosenName() const { return chosen.back ? "" : gLibrary.CollectionFiles[chosen.index]; }
    // The frame lines of a card in the highlight colour 2, or the normal 3.
    int FrameColour(int slot) { return GetPoint(CardX(slot) - 4, CardY(slot) + 20); }
};

TEST_F(CollectionsScreenTest, SevenCollectionsMakeTwoPagesAndPageTwoHoldsOneCard) {
    for (int fancyOff : {0, 1}) {
        SCOPED_TRACE(fancyOff);
        gSettings.FancyColorsOff = static_cast<int16_t>(fancyOff);
        MakeCollections(7);
        std::string look = fancyOff ? "plain" : "coloured";
        ScriptCall([&] {
            EXPECT_EQ("Puzzle Collections", GridRow(5).substr(19));
            for (int s = 1; s <= 6; ++s) {
                EXPECT_EQ("SET " + std::to_string(s), SmallTextAt(CardX(s) + 2, CardY(s) + 25, 18)) << s;
                EXPECT_EQ(s == 1 ? 2 : 3, FrameColour(s)) << s;
            }
            EXPECT_EQ(1, GetPoint(300, 100));                 // the scroll track
            EXPECT_EQ(2, GetPoint(305, 71));                  // its thumb: the first half
            EXPECT_EQ(0, GetPoint(305, 120));
            int on = fancyOff ? 3 : 2;
            EXPECT_EQ("PGUP", SmallTextAt(298, 62, 4, on));
            EXPECT_EQ("PGDN", SmallTextAt(298, 162, 4, on));
            Shot("collections_page1_" + look + ".png");
        });
        ScriptKey(kRight);   // slot 2
        ScriptKey(kDown);    // slot 5
        ScriptCall([&] {
            EXPECT_EQ(2, FrameColour(5));
            EXPECT_EQ(3, FrameColour(2));
            EXPECT_EQ(3, FrameColour(1));
        });
        ScriptKey(kPgDn);
        ScriptCall([&] {
            EXPECT_EQ("SET 7", SmallTextAt(CardX(1) + 2, CardY(1) + 25, 18));
            EXPECT_EQ(2, FrameColour(1));
            // Nothing of page 1's other cards stays.
            for (int s = 2; s <= 6; ++s) EXPECT_EQ(0, CountOf(CardX(s) - 4, CardY(s) - 4, CardX(s) + 75, CardY(s) + 55, 3)) << s;
            EXPECT_EQ(2, GetPoint(305, 150));                 // the thumb: the second half
            EXPECT_EQ(0, GetPoint(305, 80));
            Shot("collections_page2_" + look + ".png");
        });
        ScriptKey(kRight);   // nothing to the right
        ScriptKey(kDown);    // nor below
        ScriptKey(kPgDn);    // no third page
        ScriptKey(kEnter);
        EXPECT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ("C7", ChosenName());
    }
}

TEST_F(CollectionsScreenTest, KeysMoveWithinThePageAndPgUpStartsAtTheFirstCard) {
    MakeCollections(14);
    struct Case {
        std::vector<std::string> keys;
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {{kEnter}, "C1"},
        {{kRight, kRight, kRight, kEnter}, "C4"},            // Right goes on to the next row
        {{kDown, kDown, kRight, kRight, kRight, kEnter}, "C6"},
        {{kDown, kUp, kUp, kLeft, kLeft, kEnter}, "C1"},
        {{kPgDn, kPgDn, kPgDn, kDown, kEnter}, "C13"},       // page 3 holds 13 and 14: no Down
        {{kPgDn, kRight, kPgUp, kEnter}, "C1"},
        {{kPgUp, kEnter}, "C1"},
        {{kRight, kEsc}, ""},
    };
    for (const auto& c : cases) {
        for (const auto& k : c.keys) ScriptKey(k);
        EXPECT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(c.chosen, ChosenName()) << c.keys.size();
    }
}

TEST_F(CollectionsScreenTest, SixCollectionsHaveNoPaging) {
    MakeCollections(6);
    ScriptCall([&] {
        EXPECT_EQ(0, CountOf(296, 55, 319, 175, 1));
        EXPECT_EQ(0, CountOf(296, 55, 319, 175, 2));
        EXPECT_EQ(0, CountOf(296, 55, 319, 175, 3));
    });
    ScriptKey(kPgDn);
    ScriptKey(kRight);
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ("C2", ChosenName());
}

TEST_F(CollectionsScreenTest, EachCardShowsItsCollectionsProgress) {
    WritePuzzle({"P1"});
    // One solved puzzle of 101 is 0.99 percent. The card must show "0% DONE", so the value is cut
    // and not rounded, and a started collection stays distinct from "NOT STARTED".
    std::vector<std::string> big;
    for (int i = 0; i < 101; ++i) big.push_back("P1||");
    WriteCollection("THIRD", "A Third|Me|", {"P1||", "P1||", "P1||"});
    WriteCollection("NEWSET", "Never Seen|You|", {"P1||", "P1||", "P1||"});
    WriteCollection("DONE", "All Done|Us|", {"P1||", "P1||"});
    WriteCollection("BIG", "Big One|Them|", big);
    WriteCollection("ICON", "With Icon|Team|ACORN", {"P1||"});
    // A "#" after the bar marks a solved puzzle: one of three gives 33%, two of two give
    // "COMPLETED".
    Write("save/THIRD.PRR", {"P1|#", "P1|", "P1|"});
    Write("save/DONE.PRR", {"P1|#", "P1|#"});
    std::vector<std::string> bigMarks(101, "P1|");
    bigMarks[0] = "P1|#";
    Write("save/BIG.PRR", bigMarks);
    LoadLibrary({"THIRD", "NEWSET", "DONE", "BIG", "ICON"}, {"P1"});
    // The file must be absent now for its presence after the run to prove anything.
    ASSERT_FALSE(Exists("save/NEWSET.PRR"));
    // The busy mark shows in the top right corner only while a card loads.
    for (int y = 1; y <= 16; ++y)
        for (int x = 303; x <= 319; ++x) SetPoint(x, y, (x + y) % 4);

    struct Card {
        std::string progress, title, author, size;
        // An offset of 23 is the bar with nothing to show and 66 the full one.
        int bar;   // last pixel of the bar, from x
    };
    const Card cards[] = {
        {"33% DONE", "A THIRD", "ME", "3 PUZZLES", 36},
        {"NOT STARTED", "NEVER SEEN", "YOU", "3 PUZZLES", 23},
        {"COMPLETED", "ALL DONE", "US", "2 PUZZLES", 66},
        {"0% DONE", "BIG ONE", "THEM", "101 PUZZLES", 23},
        {"NOT STARTED", "WITH ICON", "TEAM", "1 PUZZLES", 23},
    };
    ScriptCall([&] {
        for (int s = 1; s <= 5; ++s) {
            SCOPED_TRACE(s);
            const Card& c = cards[s - 1];
            int x = CardX(s), y = CardY(s);
            EXPECT_EQ(c.progress, SmallTextAt(x + 23, y + 13, 11));
            EXPECT_EQ(c.title, SmallTextAt(x + 2, y + 25, 18));
            EXPECT_EQ(c.author, SmallTextAt(x + 2, y + 35, 18));
            EXPECT_EQ(c.size, SmallTextAt(x + 2, y + 45, 18));
            EXPECT_EQ(1, GetPoint(x + c.bar, y + 6));
            if (c.bar < 66) {
                EXPECT_EQ(0, GetPoint(x + c.bar + 1, y + 6));   // x + 67 is the frame
            }
        }
        // No icon name: the built-in collection icon.
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                ASSERT_EQ(BlockPixel(gAssets.iconImage[11], dx, dy), GetPoint(CardX(1) + 2 + dx, CardY(1) + 2 + dy));
        // A named icon: the picture from .\icons.
        int differs = 0;
        // One differing pixel is enough: this proves that the built-in icon was not used, not
        // which picture was drawn.
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                differs += BlockPixel(gAssets.iconImage[11], dx, dy) != GetPoint(CardX(5) + 2 + dx, CardY(5) + 2 + dy);
        EXPECT_GT(differs, 0);
        // The corner was filled with a pattern of all four colours, so a mark that was cleared to
        // black instead of taken back would show here.
        for (int y = 1; y <= 16; ++y)
            for (int x = 303; x <= 319; ++x) ASSERT_EQ((x + y) % 4, GetPoint(x, y)) << x << "," << y;
    });
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    // The collection never visited got its progress file when its card was drawn.
    EXPECT_EQ("P1|\r\nP1|\r\nP1|\r\n", Read("save/NEWSET.PRR"));
    // Drawing the card must leave marks that are already in a progress file as they were.
    EXPECT_EQ("P1|#\r\nP1|\r\nP1|\r\n", Read("save/THIRD.PRR"));
}

TEST_F(CollectionsScreenTest, ProgressFilesAreMadeOnlyForTheCardsDrawn) {
    MakeCollections(7);
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    // Page 1 draws six cards, so C6 has its file and C7 has none until the second run turns the
    // page. These two checks must stay before that run.
    EXPECT_TRUE(Exists("save/C6.PRR"));
    EXPECT_FALSE(Exists("save/C7.PRR"));
    ScriptKey(kPgDn);
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ("P1|\r\nP2|\r\nP3|\r\n", Read("save/C7.PRR"));
}

TEST_F(CollectionsScreenTest, LongTitlesAndAuthorsStayOnTheirCards) {
    WritePuzzle({"P1"});
    // Both texts are longer than the 18 characters that fit on a card line.
    std::string longTitle(40, 'T'), longAuthor(30, 'A');
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) {
        names.push_back("L" + std::to_string(i));
        WriteCollection(names.back(), longTitle + "|" + longAuthor + "|", {"P1||"});
    }
    // A header without "|" is all title: no author, the built-in icon.
    WriteCollection("L3", "Only A Title Here", {"P1||"});
    // Comes after L3 is written a second time, so the library is read with the header that has no
    // bar.
    LoadLibrary(names, {"P1"});
    ScriptCall([&] {
        for (int s : {1, 2, 4, 5, 6}) {
            EXPECT_EQ(std::string(18, 'T'), SmallTextAt(CardX(s) + 2, CardY(s) + 25, 18)) << s;
            EXPECT_EQ(std::string(18, 'A'), SmallTextAt(CardX(s) + 2, CardY(s) + 35, 18)) << s;
            // The frame's inner line and the gap to the next card are untouched.
            EXPECT_EQ(0, CountOf(CardX(s) + 76, CardY(s), CardX(s) + 91, CardY(s) + 50, 3)) << s;
        }
        EXPECT_EQ("ONLY A TITLE HERE", SmallTextAt(CardX(3) + 2, CardY(3) + 25, 18));
        EXPECT_EQ("", SmallTextAt(CardX(3) + 2, CardY(3) + 35, 18));
        Shot("collections_long_texts.png");
    });
    ScriptKey(kEsc);
    EXPECT_EQ(0, Run()) << LastEndMessage();
}

}  // namespace
