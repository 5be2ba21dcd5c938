// The "Free Play!" browser: cards, paging, keys and both looks, driven
// headless over a game folder with a small library.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/free_play_browser.h"
#include "library/puzzle_data.h"
#include "machine/headless.h"
#include "machine/image_block.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "render/palette.h"
#include "render/text_renderers.h"
#include "screens/main_menu.h"
#include "shell/game_reset.h"
#include "state/fields.h"
#include "state/library_tables.h"
#include "state/settings.h"
#include "tests/test_support.h"

namespace {

// Drives the puzzle browser headless and judges it by the pixels it leaves on the screen. A test
// fills the game folder or the header table, calls Start for a fresh machine, queues keys and
// checks, and then calls Run, which opens the browser and plays that queue. The queued lambdas
// look at the screen between two keys, mostly through CardText and Highlighted, and the choice is
// left in result once the browser returns. Nothing queued takes effect before Run, so variables
// the lambdas fill can be compared only after it.
const std::string kUp = ExtKey(kScanUp), kDown = ExtKey(kScanDown), kLeft = ExtKey(kScanLeft),
                  kRight = ExtKey(kScanRight), kPgUp = ExtKey(kScanPgUp), kPgDn = ExtKey(kScanPgDn),
                  kEnter = "\r", kEsc = "\x1b";

// Slots count from 1, left to right and then down, three to a row. Slot 5 gives column (5 - 1) % 3
// = 1, so x is 18 + 89 = 107, and CardY puts it in the lower row at 132.
int CardX(int slot) { return 18 + 89 * ((slot - 1) % 3); }
int CardY(int slot) { return slot <= 3 ? 58 : 132; }

// Small text read back off the screen: the characters whose glyphs stand in
// the cells from (x, y), four pixels apart, and the one colour they are drawn
// in on `bg` (-1: no glyph, -2: glyphs in more than one colour).  A cell that
// matches no glyph reads "~"; a cell of nothing but bg reads " ".
struct Seen {
    // Holds no trailing blanks, since ReadText strips them; blanks in front of or between
    // characters stay.
    std::string text;
    int colour = -1;
};

// Works cell by cell: it finds the one colour that differs from bg, then looks for a character
// whose 3 x 5 glyph has ink at exactly those pixels. The fourth column of a cell is not looked at.
// If two characters shared a glyph, the one earlier in kChars would be reported.
Seen ReadText(int x, int y, int cells, int bg = 0) {
    static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-_#<>.,:?";
    Seen seen;
    for (int i = 0; i < cells; ++i) {
        int cx = x + 4 * i, fg = -1;
        bool mixed = false;
        for (int yy = 0; yy < 5; ++yy)
            for (int xx = 0; xx < 3; ++xx) {
                int p = GetPoint(cx + xx, y + yy);
                if (p == bg) continue;
                // A second foreground colour rules out a match altogether, so the cell reads "~"
                // even if its shape is that of a letter.
                if (fg >= 0 && p != fg) mixed = true;
                fg = p;
            }
        if (fg < 0) {
            seen.text += ' ';
            continue;
        }
        char found = '~';
        for (char c : kChars) {
            const ImageBlock* glyph = SmallGlyph(c);
            bool same = !mixed;
            // Both directions count: ink (3 in the glyph block) must show in the cell's colour,
            // and a pixel without ink must not. A glyph that covers only part of the drawn shape
            // is therefore no match.
            for (int yy = 0; same && yy < 5; ++yy)
                for (int xx = 0; same && xx < 3; ++xx)
                    same = (BlockPixel(*glyph, xx, yy) == 3) == (GetPoint(cx + xx, y + yy) == fg);
            if (same) {
                found = c;
                break;
            }
        }
        seen.text += found;
        // Folds the cell's colour into the one for the whole text. The first glyph sets it, an
        // equal colour keeps it, and a different one makes it -2, which no later cell can undo
        // because fg is 0 or more here.
        seen.colour = seen.colour == -1 || seen.colour == fg ? fg : -2;
    }
    while (!seen.text.empty() && seen.text.back() == ' ') seen.text.pop_back();
    return seen;
}

// Text at (dx, dy) of a card, read up to the card's inner frame or over
// `cells` cells.
Seen CardText(int slot, int dx, int dy, int cells = 0) {
    // The default count keeps the reading inside the 80 pixel card: from dx 3 it is 75 / 4 = 18
    // cells, from dx 25 it is 53 / 4 = 13. The tests with long texts expect strings cut to just
    // these lengths.
    return ReadText(CardX(slot) + dx, CardY(slot) + dy, cells > 0 ? cells : (78 - dx) / 4);
}

// The slot whose frame shows the highlight, 0 for none, -1 for several.
int Highlighted() {
    // A highlighted card has its outer and its inner frame in colour 2, while other cards have 3
    // outside and 1 inside, so the top left corner of both frames is tested. A second match turns
    // the result to -1, and it stays there for the slots that follow.
    int found = 0;
    for (int s = 1; s <= 6; ++s)
        if (GetPoint(CardX(s), CardY(s)) == 2 && GetPoint(CardX(s) + 1, CardY(s) + 1) == 2) found = found ? -1 : s;
    return found;
}

int CardsShown() {
    int n = 0;
    // A card's outer frame is never colour 0 when drawn, so its corner pixel is enough to tell a
    // card from an empty slot.
    for (int s = 1; s <= 6; ++s) n += GetPoint(CardX(s), CardY(s)) != 0;
    return n;
}

// First row of the scroll thumb, -1 when none shows.
int ThumbTop() {
    // Column 305 is the middle of the track box, whose outline runs over x 300 to 310 and y 75 to
    // 165. The search covers the rows between the outline's top and bottom edges.
    for (int y = 76; y <= 164; ++y)
        if (GetPoint(305, y) == 2) return y;
    return -1;
}

// Tests the outline only, corners included, and says nothing of the inside; AreaIs tests the whole
// rectangle. Both take the last column and row as part of the shape.
bool BoxIs(int x1, int y1, int x2, int y2, int colour) {
    for (int x = x1; x <= x2; ++x)
        if (GetPoint(x, y1) != colour || GetPoint(x, y2) != colour) return false;
    for (int y = y1; y <= y2; ++y)
        if (GetPoint(x1, y) != colour || GetPoint(x2, y) != colour) return false;
    return true;
}

bool AreaIs(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (GetPoint(x, y) != colour) return false;
    return true;
}

// A copy of the raw pixels, so two moments of one run can be compared for any change at all.
std::string Screen() { return std::string(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH); }

std::string Num(int n) { return std::to_string(n); }

class FreePlay : public ::testing::Test {
protected:
    std::string dir;
    int16_t result = 0;   // the puzzle chosen, or -1 for back

    // Gives 13 puzzles to start with: two full pages and a third with one card. Tests that need
    // another number call Library again, which writes a new index; the index alone decides how
    // many are listed.
    void SetUp() override {
        dir = MakeGameFixture(true);
        Library(13);
    }

    // A library of n puzzles "PUZZLE A", "PUZZLE B"...; puzzle i has i board
    // words and one bag word.
    void Library(int n) {
        std::string index;
        for (int i = 1; i <= n; ++i) {
            std::string name = "P" + Num(i);
            index += name + "\r\n";
            // The letter grows with the number, P1 being "PUZZLE A" and P13 "PUZZLE M", which lets
            // a test work out the page from the name on a card. Past 26 puzzles the names would
            // run out of letters.
            std::string file = "30|PUZZLE " + std::string(1, static_cast<char>('A' + i - 1)) +
                               "|N|300|5|N\r\n0000131014\r\n\r\n\r\n";
            for (int w = 0; w < i; ++w) file += "WORD" + Num(w) + "|1,1|PH\r\n";
            file += "BAG|0,0|OC\r\n";
            WriteHostFile(dir + "/PUZZLES/" + name + ".QVP", file);
        }
        WriteHostFile(dir + "/PUZZLES/ALLPUZ.DAT", index);
    }

    // A fresh machine in the plain or coloured look; the keys are scripted next.
    void Start(bool plain) {
        StartHeadless(dir);
        ResetGameState();
        // Set after ResetGameState, so the reset cannot undo the look the test asked for. Clearing
        // result to 0 keeps a choice of an earlier run from passing for this one, as 0 is neither
        // a card nor back.
        gSettings.FancyColorsOff = plain ? 1 : 0;
        result = 0;
    }

    // Starts the game as it does (assets, the game's palette, the library
    // read), lets `before` change the tables, then opens the browser.
    int Run(const std::function<void()>& before = {}) {
        // The return value is the status of the headless run, and 0 is what the tests require
        // before they trust result. If the script ran out while the browser still waited, result
        // would stay 0.
        return RunHeadless([&] {
            CreateAssetBlocks();
            OpenGraphics();
            int16_t palette = 6, background = 1;
            SetPalette(palette, background);
            LoadGlyphSets();
            LoadPuzzleIndex();
            LoadPuzzleHeaders();
            // Runs after the library is read, so headers it puts into the table replace those from
            // the files instead of being overwritten by them.
            if (before) before();
            ScreenChoice chosen = FreePlayBrowser();
            result = chosen.back ? -1 : chosen.index;
        });
    }

    // Headers set straight into the table, one card each.
    static std::function<void()> Headers(std::vector<std::string> headers) {
        // Captures the headers by value because the function returned is called later, inside Run,
        // when the parameter no longer exists. The table counts from 1, so headers[0] goes to
        // entry 1, and PuzzleCount is set to match.
        return [headers] {
            gLibrary.PuzzleCount = static_cast<int16_t>(headers.size());
            for (size_t i = 0; i < headers.size(); ++i) gLibrary.PuzzleHeaders[i + 1] = headers[i];
        };
    }
};

// Walks through all three pages and back. PgDn lands on slot 1 of the next page from wherever the
// highlight was, while PgUp keeps the slot: from slot 5 of page 1 it goes to slot 5 of page 0. On
// the first page PgUp has no effect.
TEST_F(FreePlay, ThirteenPuzzlesPageAsTheKeysSay) {
    struct Look {
        int page;          // expected page, from 0
        int cards;
        int slot;
    };
    std::vector<Look> seen;
    // Works out the page from the eighth character of the first card's name: "PUZZLE G" gives ('G'
    // - 'A') / 6 = 1. A name of any other length is recorded as page -1, which matches no expected
    // look.
    auto look = [&] {
        std::string name = CardText(1, 3, 4).text;
        int page = name.size() == 8 ? (name[7] - 'A') / 6 : -1;
        seen.push_back({page, CardsShown(), Highlighted()});
    };
    std::vector<int> thumbs;
    auto thumb = [&] { thumbs.push_back(ThumbTop()); };

    Start(false);
    ScriptCall(look);
    ScriptCall(thumb);
    for (const auto& k : {kRight, kRight, kDown}) ScriptKey(k);   // slot 6
    ScriptCall(look);
    ScriptKey(kPgDn);                                              // page 1, slot 1
    ScriptCall(look);
    ScriptCall(thumb);
    for (const auto& k : {kDown, kRight}) ScriptKey(k);           // slot 5
    ScriptKey(kPgDn);                                              // page 2, slot 1
    ScriptCall(look);
    ScriptCall(thumb);
    std::string lastPage;
    ScriptCall([&] { lastPage = Screen(); });
    // The last page holds one card, so there is no neighbour to move to and no further page.
    // Comparing the whole screen would also catch a change outside the cards, such as a moved
    // thumb.
    for (const auto& k : {kRight, kDown, kPgDn, kLeft, kUp}) ScriptKey(k);   // nothing moves
    ScriptCall([&] { EXPECT_TRUE(lastPage == Screen()); });
    ScriptKey(kPgUp);                                              // page 1, slot 1 kept
    ScriptCall(look);
    for (const auto& k : {kDown, kRight}) ScriptKey(k);           // slot 5
    ScriptKey(kPgUp);                                              // page 0, slot 5 kept
    ScriptCall(look);
    ScriptKey(kPgUp);                                              // nothing
    ScriptCall(look);
    ScriptKey(kEnter);
    ASSERT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ(5, result);

    const std::vector<std::vector<int>> want = {{0, 6, 1}, {0, 6, 6}, {1, 6, 1}, {2, 1, 1},
                                                {1, 6, 1}, {0, 6, 5}, {0, 6, 5}};
    ASSERT_EQ(want.size(), seen.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i][0], seen[i].page) << "look " << i;
        EXPECT_EQ(want[i][1], seen[i].cards) << "look " << i;
        EXPECT_EQ(want[i][2], seen[i].slot) << "look " << i;
    }
    // Thumbs of 88 / 3 rows: 76 + page x 29.33, rounded.
    EXPECT_EQ((std::vector<int>{76, 105, 135}), thumbs);
}

TEST_F(FreePlay, EnterReturnsTheCardsIndexAndEscapeMinusOne) {
    struct Case {
        std::vector<std::string> keys;
        int16_t result;
    };
    // The index returned is 6 x page + slot, with pages from 0 and slots from 1, so slot 2 of page
    // 1 is 8. The fourth case goes 1, 4, 5, 6, 3, 2.
    const Case cases[] = {
        {{kEnter}, 1},
        {{kPgDn, kRight, kEnter}, 8},                 // slot 2 of page 1
        {{kPgDn, kPgDn, kEnter}, 13},
        {{kDown, kRight, kRight, kUp, kLeft, kEnter}, 2},
        {{kRight, "x", ExtKey(kScanHome), kEnter}, 2},   // other keys do nothing
        {{kPgDn, kDown, kEsc}, -1},
    };
    for (const Case& c : cases) {
        Start(false);
        for (const auto& k : c.keys) ScriptKey(k);
        ASSERT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(c.result, result) << c.keys.size();
    }
}

// Paging and its track start with the seventh puzzle, so 6 is the largest library without them and
// 2 leaves slots empty too. Right and Enter at the end show that the page keys did not upset the
// selection.
TEST_F(FreePlay, SixPuzzlesOrFewerHaveNoTrackAndDoNotPage) {
    for (int n : {6, 2}) {
        Library(n);
        Start(false);
        std::string before;
        ScriptCall([&] {
            EXPECT_EQ(n, CardsShown());
            EXPECT_TRUE(AreaIs(281, 45, 319, 199, 0)) << "no track or labels with " << n;
            before = Screen();
        });
        ScriptKey(kPgDn);
        ScriptKey(kPgUp);
        ScriptCall([&] { EXPECT_TRUE(before == Screen()) << n; });
        ScriptKey(kRight);
        ScriptKey(kEnter);
        ASSERT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(2, result);
    }
}

TEST_F(FreePlay, DownAndRightStopAtTheLastCardOfAShortPage) {
    struct Case {
        int puzzles;
        std::vector<std::string> keys;
        int16_t result;
    };
    // On a page that is not full a move to an empty slot is refused and the highlight stays where
    // it was; it does not jump to the nearest card. With 13 puzzles the last page has slot 1 only,
    // so Down and Right both leave 13 selected.
    const Case cases[] = {
        {5, {kDown, kEnter}, 4},                        // 1 -> 4
        {5, {kRight, kDown, kEnter}, 5},                // 2 -> 5
        {5, {kRight, kRight, kDown, kEnter}, 3},        // no slot 6 below 3
        {5, {kDown, kRight, kRight, kEnter}, 5},        // 5 is the last
        {4, {kRight, kDown, kEnter}, 2},                // no slot 5 below 2
        {8, {kPgDn, kDown, kRight, kRight, kEnter}, 8}, // page 1 holds slots 1, 2
        {13, {kPgDn, kPgDn, kDown, kRight, kEnter}, 13},
    };
    for (const Case& c : cases) {
        Library(c.puzzles);
        Start(false);
        for (const auto& k : c.keys) ScriptKey(k);
        ASSERT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(c.result, result) << c.puzzles << " puzzles, " << c.keys.size() << " keys";
    }
}

TEST_F(FreePlay, CardsShowDifficultyLimitsAndCountsInTheirColours) {
    struct Card {
        std::string difficulty, time, invalid;
        std::string number, word;
        int wordColour;
        std::string timeText;
        int timeColour;
        std::string invalidText;
        int invalidColour;
    };
    // The rows sit on both sides of the limits: up to 25 is EASY, up to 65 NORMAL, and from 66
    // COMPLEX; times under 120 seconds are in colour 2, and so are 1 to 10 invalid words. "N"
    // counts as 0 for the difficulty and as no limit elsewhere, as does 0 for the invalid words. "
    // 1234X" shows that blanks in front and letters behind a number are passed over.
    const std::vector<Card> cards = {
        {"25", "90", "1", "25", "EASY", 3, "1MIN 30SEC", 2, "1", 2},
        {"26", "45", "10", "26", "NORMAL", 1, "0MIN 45SEC", 2, "10", 2},
        {"65", "120", "11", "65", "NORMAL", 1, "2MIN 0SEC", 1, "11", 1},
        {"66", "150", "N", "66", "COMPLEX", 2, "2MIN 30SEC", 1, "UNLIMITED", 1},
        {"N", "N", "0", "0", "EASY", 3, "UNLIMITED", 1, "UNLIMITED", 1},
        {" 1234X", "119", "-3", "1234", "COMPLEX", 2, "1MIN 59SEC", 2, "-3", 1},
    };
    std::vector<std::string> headers;
    // Gives the cards different counts, 10 to 15 board words and 0 to 5 bag words, so a card
    // showing its neighbour's counts would fail.
    for (size_t i = 0; i < cards.size(); ++i)
        headers.push_back(cards[i].difficulty + "|NAME " + Num(static_cast<int>(i)) + "|PIC|" + cards[i].time + "|" +
                          cards[i].invalid + "|N|" + Num(static_cast<int>(10 + i)) + "|" + Num(static_cast<int>(i)));
    for (bool plain : {false, true}) {
        Start(plain);
        ScriptCall([&] {
            for (size_t i = 0; i < cards.size(); ++i) {
                const Card& c = cards[i];
                int slot = static_cast<int>(i) + 1;
                // In the plain look all these texts are in colour 3, whatever their value.
                auto colour = [&](int coloured) { return plain ? 3 : coloured; };
                SCOPED_TRACE(c.difficulty + (plain ? " plain" : " coloured"));
                // The number is read over exactly its own length. After two digits the next cell,
                // at dx 15, would take in the right edge of the number's frame, and the word
                // starts at dx 21, off the number's grid of four pixels.
                Seen number = CardText(slot, 7, 14, static_cast<int>(c.number.size())), word = CardText(slot, 21, 14), name = CardText(slot, 3, 4);
                Seen time = CardText(slot, 25, 26), invalid = CardText(slot, 38, 34);
                Seen board = CardText(slot, 53, 42), bag = CardText(slot, 45, 50);
                EXPECT_EQ(c.number, number.text);
                EXPECT_EQ(colour(c.wordColour), number.colour);
                // A number of four characters covers the word's first letter.
                if (c.number.size() < 4) EXPECT_EQ(c.word, word.text);
                else EXPECT_EQ(c.word.substr(1), CardText(slot, 25, 14).text);
                // Holds for the four character number too, although it runs into the word: both
                // are in the same colour, so the mixed cell does not change the answer.
                EXPECT_EQ(colour(c.wordColour), word.colour);
                EXPECT_EQ("NAME " + Num(slot - 1), name.text);
                EXPECT_EQ(colour(c.wordColour), name.colour);
                EXPECT_EQ(c.timeText, time.text);
                EXPECT_EQ(colour(c.timeColour), time.colour);
                EXPECT_EQ(c.invalidText, invalid.text);
                EXPECT_EQ(colour(c.invalidColour), invalid.colour);
                EXPECT_EQ(Num(9 + slot), board.text);
                EXPECT_EQ(colour(1), board.colour);
                EXPECT_EQ(Num(slot - 1), bag.text);
                EXPECT_EQ(colour(1), bag.colour);
                // The labels and the number's frame of the template.
                EXPECT_EQ("TIME:", ReadText(CardX(slot) + 6, CardY(slot) + 26, 5).text);
                EXPECT_EQ("INVALID:", ReadText(CardX(slot) + 6, CardY(slot) + 34, 8).text);
                EXPECT_EQ("BOARD WORDS:", ReadText(CardX(slot) + 6, CardY(slot) + 42, 12).text);
                EXPECT_EQ("BAG WORDS:", ReadText(CardX(slot) + 6, CardY(slot) + 50, 10).text);
                if (c.number.size() <= 2) {
                    // Checked for one or two characters only, as a third is drawn from dx 15 on,
                    // over the frame's right edge.
                    EXPECT_TRUE(BoxIs(CardX(slot) + 5, CardY(slot) + 12, CardX(slot) + 15, CardY(slot) + 20, 1));
                }
            }
            SaveScreenPng(ShotPath(std::string("free_play_cards_") + (plain ? "plain" : "coloured") + ".png"));
        });
        ScriptKey(kEsc);
        ASSERT_EQ(0, Run(Headers(headers))) << LastEndMessage();
    }
}

TEST_F(FreePlay, CountsComeFromTheSummarysEndWhenThePatternHoldsABar) {
    Start(false);
    ScriptCall([] {
        EXPECT_EQ("4", CardText(1, 53, 42).text);
        EXPECT_EQ("2", CardText(1, 45, 50).text);
        EXPECT_EQ("UNLIMITED", CardText(1, 25, 26).text);
    });
    ScriptKey(kEsc);
    // The pattern "A|B" splits into two fields, which moves the counts one place back. Counted
    // from the front, fields 7 and 8 would be "B" and "4"; the last two fields give the right 4
    // and 2.
    ASSERT_EQ(0, Run(Headers({"30|PIPE|N|N|N|A|B|4|2"}))) << LastEndMessage();
}

// Moving the highlight has to restore two frames of the card left behind, the outer one to colour
// 3 and the inner one to 1.
TEST_F(FreePlay, HighlightMovesAndTheOldCardGetsItsFrameBack) {
    Start(false);
    ScriptCall([] {
        EXPECT_TRUE(BoxIs(18, 58, 97, 117, 2));
        EXPECT_TRUE(BoxIs(19, 59, 96, 116, 2));
    });
    ScriptKey(kRight);
    ScriptCall([] {
        EXPECT_TRUE(BoxIs(18, 58, 97, 117, 3));
        EXPECT_TRUE(BoxIs(19, 59, 96, 116, 1));
        EXPECT_TRUE(BoxIs(107, 58, 186, 117, 2));
        EXPECT_TRUE(BoxIs(108, 59, 185, 116, 2));
        EXPECT_EQ(2, Highlighted());
    });
    ScriptKey(kEsc);
    ASSERT_EQ(0, Run()) << LastEndMessage();
}

TEST_F(FreePlay, TitleAndPageLabelsInBothLooks) {
    for (bool plain : {true, false}) {
        Start(plain);
        ScriptCall([&] {
            SCOPED_TRACE(plain ? "plain" : "coloured");
            // The literal is in two pieces because a hex escape takes in all hex digits that
            // follow, and the F of "Free" is one. Row 4, column 19 of the text grid is the pixel
            // block from (152, 32), 11 characters of 8 pixels wide, which the count below covers.
            EXPECT_EQ("\x03" "Free Play!", std::string(&gScreen.grid40[4][19], 11));
            int title[4] = {};
            for (int y = 32; y < 40; ++y)
                for (int x = 152; x < 240; ++x) ++title[GetPoint(x, y)];
            EXPECT_GT(title[plain ? 3 : 2], 50);
            EXPECT_EQ(0, title[plain ? 2 : 3]);
            EXPECT_EQ(0, title[1]);
            EXPECT_TRUE(BoxIs(300, 75, 310, 165, 1));
            if (plain) {
                EXPECT_EQ("PGUP", ReadText(298, 66, 4).text);
                EXPECT_EQ(3, ReadText(298, 66, 4).colour);
                EXPECT_EQ("PGDN", ReadText(298, 170, 4).text);
                EXPECT_EQ(0, GetPoint(297, 67));
            } else {
                // The coloured labels stand on a plate of colour 3, hence bg 3 here. The plate
                // leaves one pixel above and below the text, whose rows are 68 to 72 for PGUP. The
                // plain look has no plate and sets its labels two rows further from the track.
                EXPECT_EQ("PGUP", ReadText(298, 68, 4, 3).text);
                EXPECT_EQ(2, ReadText(298, 68, 4, 3).colour);
                EXPECT_EQ("PGDN", ReadText(298, 168, 4, 3).text);
                EXPECT_EQ(2, ReadText(298, 168, 4, 3).colour);
                EXPECT_TRUE(BoxIs(297, 67, 313, 73, 3));
                EXPECT_TRUE(BoxIs(297, 167, 313, 173, 3));
            }
            SaveScreenPng(ShotPath(std::string("free_play_page1_") + (plain ? "plain" : "coloured") + ".png"));
        });
        ScriptKey(kPgDn);
        ScriptKey(kRight);
        ScriptCall([&] {
            SaveScreenPng(ShotPath(std::string("free_play_page2_") + (plain ? "plain" : "coloured") + ".png"));
        });
        ScriptKey(kEsc);
        ASSERT_EQ(0, Run()) << LastEndMessage();
        EXPECT_EQ(-1, result);
    }
}

// Fills the cards with numbers and names far too long for them and checks that the frames and the
// gaps between cards stay untouched. Slots 1 and 3 share a header, so the same cut is seen on a
// highlighted card and on one in the last column.
TEST_F(FreePlay, LongTextsFromTheFilesStayInsideTheirCards) {
    const std::string many(60, '9');
    const std::vector<std::string> headers = {
        "12345678|ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJ|N|5999999|123456789012|N|1234567890|98765432109",
        many + "|NAME WITH SPACES    AT THE END       |N|" + many + "|" + many + "|N|" + many + "|" + many,
        "12345678|ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJ|N|5999999|123456789012|N|1234567890|98765432109",
        "-1234567|SHORT|N|-99999999|-99999999|N|-5|-7",
        "30|PLAIN|N|90|3|N|7|2",
        many + "|ABCDEFGHIJKLMNOPQRSTUVWXYZ|N|" + many + "|" + many + "|N|" + many + "|" + many,
    };
    for (bool plain : {false, true}) {
        Start(plain);
        ScriptCall([&] {
            SCOPED_TRACE(plain ? "plain" : "coloured");
            for (int slot = 1; slot <= 6; ++slot) {
                int x = CardX(slot), y = CardY(slot);
                EXPECT_TRUE(BoxIs(x, y, x + 79, y + 59, slot == 1 ? 2 : 3)) << slot;
                EXPECT_TRUE(BoxIs(x + 1, y + 1, x + 78, y + 58, slot == 1 ? 2 : 1)) << slot;
            }
            // Nothing between the cards, right of them or below them.
            EXPECT_TRUE(AreaIs(98, 45, 106, 199, 0));
            EXPECT_TRUE(AreaIs(187, 45, 195, 199, 0));
            EXPECT_TRUE(AreaIs(276, 45, 280, 199, 0));
            EXPECT_TRUE(AreaIs(0, 118, 280, 131, 0));
            EXPECT_TRUE(AreaIs(0, 192, 280, 199, 0));
            for (int slot : {1, 3}) {
                EXPECT_EQ("1.234568E", CardText(slot, 7, 14, 9).text);   // "+" has no glyph
                EXPECT_EQ("07", CardText(slot, 47, 14, 2).text);
                EXPECT_EQ("ABCDEFGHIJKLMNOPQR", CardText(slot, 3, 4).text);
                // 5999999 seconds are 99999 x 60 + 59, and the 13 cells from dx 25 end before the
                // C of SEC.
                EXPECT_EQ("99999MIN 59SE", CardText(slot, 25, 26).text);
                EXPECT_EQ("1.234568E", CardText(slot, 38, 34).text);   // "+" has no glyph
                EXPECT_EQ("1.2345", CardText(slot, 53, 42).text);
                EXPECT_EQ("9.876543", CardText(slot, 45, 50).text);
            }
            // A number beyond single precision shows as the largest one.
            EXPECT_EQ("3.402823E", CardText(6, 7, 14, 9).text);
            EXPECT_EQ("38", CardText(6, 47, 14, 2).text);
            EXPECT_EQ("3.402823E", CardText(6, 38, 34).text);
            EXPECT_EQ("NAME WITH SPACES", CardText(2, 3, 4).text);
            EXPECT_EQ("-1234567", CardText(4, 7, 14, 8).text);
            // In single precision -99999999 becomes -100000000, which is -1666666 minutes and -40
            // seconds; the text is cut after the 4.
            EXPECT_EQ("-1666666MIN-4", CardText(4, 25, 26).text);
            EXPECT_EQ("1MIN 30SEC", CardText(5, 25, 26).text);
            SaveScreenPng(ShotPath(std::string("free_play_long_") + (plain ? "plain" : "coloured") + ".png"));
        });
        ScriptKey(kEnter);
        ASSERT_EQ(0, Run(Headers(headers))) << LastEndMessage();
        EXPECT_EQ(1, result);
    }
}

// The shipped puzzle set: every card of every page shows its header, and the
// pages run to the last puzzle.
TEST_F(FreePlay, ShippedPuzzlesPageToTheEnd) {
    CopyGameFolder(dir, "PUZZLES");
    Start(false);
    int pages = 0, mismatches = 0;
    // Runs once for each page shown, so pages tells which puzzles to expect: on the third call it
    // is 2 and the first card is puzzle 13. The word limits repeat those of the browser, and stoi
    // throws if a header does not begin with a number.
    std::function<void()> check = [&] {
        int16_t first = static_cast<int16_t>(6 * pages + 1);
        for (int slot = 1; slot <= 6 && first + slot - 1 <= gLibrary.PuzzleCount; ++slot) {
            const std::string& header = gLibrary.PuzzleHeaders[first + slot - 1];
            std::string name = SplitField(2, "|", header);
            int d = std::stoi(SplitField(1, "|", header));
            std::string word = d <= 25 ? "EASY" : d <= 65 ? "NORMAL" : "COMPLEX";
            if (CardText(slot, 3, 4).text != name || CardText(slot, 21, 14).text != word) {
                ++mismatches;
                ADD_FAILURE() << header;
            }
        }
        ++pages;
    };
    ScriptCall(check);
    ScriptCall([] { SaveScreenPng(ShotPath("free_play_shipped_first.png")); });
    // 512 puzzles make 86 pages, so 85 presses reach the last one, which starts at puzzle 511 and
    // has two cards.
    for (int i = 0; i < 85; ++i) {
        ScriptKey(kPgDn);
        ScriptCall(check);
    }
    ScriptCall([] {
        EXPECT_EQ(2, CardsShown());
        EXPECT_EQ(163, ThumbTop());   // 76 + 85 x 88 / 86
        EXPECT_EQ(2, GetPoint(305, 164));
        SaveScreenPng(ShotPath("free_play_shipped_last.png"));
    });
    // Already on the last page, so PgDn does nothing; the first Right goes to puzzle 512 and the
    // second has nowhere to go.
    ScriptKey(kPgDn);
    ScriptKey(kRight);
    ScriptKey(kRight);
    ScriptKey(kEnter);
    ASSERT_EQ(0, Run()) << LastEndMessage();
    EXPECT_EQ(512, gLibrary.PuzzleCount);
    EXPECT_EQ(86, pages);
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(512, result);
}

// Opened from the main menu as the game does: nothing of the menu stays,
// with or without the scroll track.
TEST_F(FreePlay, NothingOfTheMenuStaysBehind) {
    for (bool plain : {false, true}) {
        Library(plain ? 2 : 13);
        Start(plain);
        ScriptKey(kDown);
        ScriptKey(kEnter);
        ScriptCall([&] {
            SaveScreenPng(ShotPath(std::string("free_play_from_menu_") + (plain ? "plain" : "coloured") + ".png"));
            // Without a track the whole right side must be empty. With one, the check stops at 296
            // because the plates of the page labels start at 297.
            EXPECT_TRUE(AreaIs(276, 45, plain ? 319 : 296, 199, 0));
            EXPECT_TRUE(AreaIs(0, 45, 17, 199, 0));
        });
        ScriptKey(kEsc);
        gMenuEntered = 1;
        // The menu runs as the step before the browser and uses up Down and Enter, so the check
        // queued after them sees the browser. A failed assertion leaves only this lambda, and the
        // browser would still open.
        ASSERT_EQ(0, Run([] {
            ASSERT_EQ(MenuChoice::FreePlay, MainMenu());
        })) << LastEndMessage();
    }
}

}  // namespace
