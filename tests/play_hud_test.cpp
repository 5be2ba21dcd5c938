// The play screen's side panel: each item's drawing, its texts handed back,
// and texts from the data files that are longer than the panel.
#include <string>
#include <vector>

#include "machine/headless.h"
#include "machine/png_write.h"
#include "machine/program_end.h"
#include "render/hud_items.h"
#include "render_fixture.h"
#include "shell/game_reset.h"
#include "small_text_reader.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"

using renderfix::RenderTest;
using screenread::CountNot;
using screenread::CountOf;
using screenread::ReadSmall;

namespace {

// Checks DrawHudItem by drawing the side panel's items by number and reading the result back as
// pixels or as small text. The Panel fixture fixes the colours, and most tests then walk a table,
// opening a new screen for each case because they also demand colour 0 around what was drawn. The
// counts, difficulty and colours reach the items through gPuzzle, while everything else arrives in
// a text passed by reference, which an item may rewrite, so several tests check that text too. The
// closing PanelShot test builds its own game state, draws a complete panel with overlong texts and
// saves a picture.
constexpr int kFrame = 2, kBoard = 1, kBack = 3;

class Panel : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The three colours differ from each other and from the empty screen's 0, so a pixel count
        // tells which part painted a spot. PuzzleBackColor is 3, the same as Stale's pixels, so
        // leftovers from Stale could not be told from that paint.
        gPuzzle.FrameColor = kFrame;
        gPuzzle.BoardColor = kBoard;
        gPuzzle.PuzzleBackColor = kBack;
    }
    // The text is a by-value copy, which lets callers pass literals to a function that wants a
    // modifiable string; whatever the item writes into it is lost. ItemBack is the variant for
    // tests that need the rewritten text.
    static void Item(int16_t item, std::string text = "") { DrawHudItem(item, text); }
    static std::string ItemBack(int16_t item, std::string text) {
        DrawHudItem(item, text);
        return text;
    }
    // Stale pixels of colour 3 over a rectangle, to see what an item erases.
    static void Stale(int x1, int y1, int x2, int y2) { FillBox(x1, y1, x2, y2, 3); }
};

TEST_F(Panel, FrameErasesInsideAndPutsTheFourIcons) {
    // The screen is filled first so that the zeros expected inside the frame prove that item 0
    // erases, and do not merely show a screen that was empty already.
    BusyScreen();
    Item(0);
    EXPECT_EQ(0, CountNot(259, 1, 319, 1, kFrame));
    EXPECT_EQ(0, CountNot(259, 91, 319, 91, kFrame));
    EXPECT_EQ(0, CountNot(259, 1, 259, 91, kFrame));
    EXPECT_EQ(0, CountNot(319, 1, 319, 91, kFrame));
    // The erased area is checked from x 276 because the icon column takes x 260 to 275.
    EXPECT_EQ(0, CountNot(276, 2, 318, 90, 0));
    // Each icon's last row is under the next icon's first, as they are put
    // in this order.
    const struct { int icon, x, y, rows; } kIcons[] = {{7, 260, 27, 15}, {5, 260, 42, 15}, {2, 260, 57, 16},
                                                     {3, 260, 74, 16}};
    // Icon 7 starts at y 27, so its sixteenth row would be y 42, where icon 5 begins and covers
    // it; only 15 rows are compared. Icon 2 covers y 57 to 72 and icon 3 starts at 74, so all 16
    // rows of both can be compared.
    for (const auto& ic : kIcons) {
        int wrong = 0;
        for (int y = 0; y < ic.rows; ++y)
            for (int x = 0; x < 16; ++x)
                wrong += GetPoint(ic.x + x, ic.y + y) != BlockPixel(gAssets.iconImage[ic.icon], x, y);
        EXPECT_EQ(0, wrong) << "icon " << ic.icon;
    }
    // Icon 8 is not part of the frame: item 3 puts it at y 10 to 25, just above icon 7.
    Item(3);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) wrong += GetPoint(260 + x, 10 + y) != BlockPixel(gAssets.iconImage[8], x, y);
    EXPECT_EQ(0, wrong);
}

TEST_F(Panel, TitleInCapitalsCentredAndCutAtTheScreenEdge) {
    // Letters are 4 pixels apart and 15 of them fill x 261 to 319. Up to 14 letters start at 261 +
    // 2 * (14 - length) + 1, so "abc" starts at 284 and a title of 14 at 262. From 15 letters on
    // the start is 261, and anything after the fifteenth is cut.
    const struct { std::string text, shown; int x; } kCases[] = {
        {"abc", "ABC", 261 + 2 * 11 + 1},
        {"Starter Set", "STARTER SET", 261 + 2 * 3 + 1},
        {"FREE PLAY", "FREE PLAY", 261 + 2 * 5 + 1},
        {"fourteen chars", "FOURTEEN CHARS", 262},
        {"fifteen letters", "FIFTEEN LETTERS", 261},
        {"sixteen letters!", "SIXTEEN LETTERS", 261},
        {"A Very Long Collection Title", "A VERY LONG COL", 261},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        std::string text = c.text;
        ASSERT_NO_THROW(DrawHudItem(1, text)) << c.text;
        EXPECT_EQ(c.text, text) << "the title is not handed back changed";
        EXPECT_EQ(c.shown, ReadSmall(c.x, 3, static_cast<int>(c.shown.size()), 1)) << c.text;
        // Only the title's own rectangle is drawn, in 1 on 0.
        int right = c.x + 4 * static_cast<int>(c.shown.size()) - 2;
        EXPECT_EQ(0, CountNot(0, 0, c.x - 1, 10, 0)) << c.text;
        // A title of 15 letters ends at x 319, which makes this range run from 320 to 319, so it
        // is empty.
        EXPECT_EQ(0, CountNot(right + 1, 0, 319, 10, 0)) << c.text;
        EXPECT_EQ(0, CountOf(c.x, 3, right, 7, 3) + CountOf(c.x, 3, right, 7, 2)) << c.text;
    }
}

TEST_F(Panel, EveryDifficultyHasAWord) {
    // The difficulty is text read as a number, and fractions do not round up into the next band:
    // 33.5 is still EASY and 65.9 still NORMAL. Empty, zero and negative values give NA, and large
    // ones such as 250 stay COMPLEX.
    const struct { std::string difficulty, word; } kCases[] = {
        {"-5", "NA"},      {"0", "NA"},      {"", "NA"},          {"1", "EASY"},      {"32", "EASY"},
        {"33", "EASY"},    {"33.5", "EASY"}, {"34", "NORMAL"},    {"65", "NORMAL"},   {"65.9", "NORMAL"},
        {"66", "COMPLEX"}, {"98", "COMPLEX"}, {"99", "COMPLEX"}, {"250", "COMPLEX"},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        gPuzzle.PuzzleDifficulty = c.difficulty;
        EXPECT_EQ("ROSE QUAY", ItemBack(2, "ROSE QUAY")) << c.difficulty;
        EXPECT_EQ("ROSE QUAY ", ReadSmall(278, 12, 10)) << c.difficulty;
        // The word is padded to the full ten characters so that the comparison also proves the
        // rest of the line blank.
        std::string want = c.word + std::string(10 - c.word.size(), ' ');
        EXPECT_EQ(want, ReadSmall(278, 19, 10)) << c.difficulty;
    }
}

TEST_F(Panel, LongNameTakesBothLinesAndGetsTheWordAppended) {
    // A name of more than ten characters runs on into the second line, followed by the difficulty
    // word, if both fit in ten characters: "RIVER EASY" just does. Otherwise the second line holds
    // the word alone, as for "THE SILVER LAKE". The text handed back is the full name plus the
    // word in both cases, while a name of exactly ten characters comes back unchanged.
    const struct { std::string name, difficulty, line1, line2, handedBack; } kCases[] = {
        {"ABCDEFGHIJK", "10", "ABCDEFGHIJ", "K EASY", "ABCDEFGHIJK EASY"},
        {"MOONLIGHT RIVER", "4", "MOONLIGHT ", "RIVER EASY", "MOONLIGHT RIVER EASY"},
        {"THE SILVER LAKE", "50", "THE SILVER", "NORMAL", "THE SILVER LAKE NORMAL"},
        {"CROSSWORDS GALORE", "70", "CROSSWORDS", "COMPLEX", "CROSSWORDS GALORE COMPLEX"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "99", "ABCDEFGHIJ", "COMPLEX", "ABCDEFGHIJKLMNOPQRSTUVWXYZ COMPLEX"},
        {"TENLETTERS", "0", "TENLETTERS", "NA", "TENLETTERS"},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        gPuzzle.PuzzleDifficulty = c.difficulty;
        std::string text = c.name;
        ASSERT_NO_THROW(DrawHudItem(2, text)) << c.name;
        EXPECT_EQ(c.handedBack, text);
        EXPECT_EQ(c.line1, ReadSmall(278, 12, 10)) << c.name;
        EXPECT_EQ(c.line2 + std::string(10 - c.line2.size(), ' '), ReadSmall(278, 19, 10)) << c.name;
        // Ten characters from x 278 end at x 316, so any pixel from 317 on means a line ran too
        // far.
        EXPECT_EQ(0, CountNot(317, 0, 319, 199, 0)) << c.name;
        EXPECT_EQ(0, CountNot(0, 25, 319, 199, 0)) << c.name;
    }
}

TEST_F(Panel, TimeGaugeKeepsAtLeastOnePixelOfBar) {
    // The text is the percentage used up, and the bar keeps the whole pixels of (100 - percentage)
    // / 100 * 37. For 10 that is 33.3, so 33; for 99 it is 0.37, which the minimum raises to 1, as
    // it does for 100 and for 150.
    const struct { std::string text; int bar; } kCases[] = {
        {"INIT", 37}, {"0", 37}, {"10", 33}, {"50", 18}, {"99", 1}, {"100", 1}, {"150", 1},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        // The full bar has to be there first, because a percentage is checked against the edges
        // that "INIT" drew.
        Item(4, "INIT");
        Item(4, c.text);
        // Outer edge rows and the column at x 314 stay as the full bar drew them.
        EXPECT_EQ(0, CountNot(276, 29, 314, 29, kFrame)) << c.text;
        EXPECT_EQ(0, CountNot(276, 33, 314, 33, kFrame)) << c.text;
        EXPECT_EQ(0, CountNot(314, 29, 314, 33, kFrame)) << c.text;
        EXPECT_EQ(0, CountNot(276, 30, 275 + c.bar, 32, kFrame)) << c.text;
        EXPECT_EQ(0, CountNot(276 + c.bar, 30, 313, 32, 0)) << c.text;
    }
    // "INIT" leaves the column x 313 erased inside the full bar.
    OpenGraphics();
    Item(4, "INIT");
    EXPECT_EQ(0, CountNot(313, 30, 313, 32, 0));
    EXPECT_EQ(0, CountNot(312, 30, 312, 32, kFrame));
}

TEST_F(Panel, TimeTextInSecondsOrMinutes) {
    // Leading blanks are removed from the text handed back, but the minutes form appears on the
    // screen only. Minutes never turn into hours: 3600 shows as 60:00, and 32767, the largest
    // 16-bit value, as 546:07.
    const struct { std::string text, handedBack, shown; } kCases[] = {
        {"59", "59", "59"},      {" 125", "125", "2:05"},  {"  60", "60", "1:00"},
        {"0", "0", "0"},         {"3599", "3599", "59:59"}, {" 3600", "3600", "60:00"},
        {"32767", "32767", "546:07"},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        Stale(276, 35, 318, 40);
        EXPECT_EQ(c.handedBack, ItemBack(5, c.text));
        int len = static_cast<int>(c.shown.size());
        EXPECT_EQ(c.shown, ReadSmall(278, 35, len)) << c.text;
        EXPECT_EQ(0, CountNot(278 + 4 * len, 35, 314, 40, 0)) << c.text;
        EXPECT_EQ(0, CountNot(315, 35, 318, 40, 3)) << c.text << ": right of the erase is untouched";
    }
}

TEST_F(Panel, InvalidWordGaugeFillsFromTheRight) {
    // The used part is the whole pixels of percentage / 100 * 37, so 20 gives 7.4 and thus 7.
    const struct { std::string text; int used; } kCases[] = {{"0", 0}, {"20", 7}, {"50", 18}, {"100", 37}};
    for (const auto& c : kCases) {
        OpenGraphics();
        Item(6, c.text);
        EXPECT_EQ(0, CountNot(276, 44, 314, 44, kFrame)) << c.text;
        EXPECT_EQ(0, CountNot(276, 48, 314, 48, kFrame)) << c.text;
        EXPECT_EQ(0, CountNot(276, 45, 312 - c.used, 47, kFrame)) << c.text;
        // Both ends count, so the fill is one column wider than used: 7 paints x 306 to 313. Zero
        // is a case of its own, in which even x 313 keeps the frame colour.
        if (c.used > 0) EXPECT_EQ(0, CountNot(313 - c.used, 45, 313, 47, kBack)) << c.text;
        else EXPECT_EQ(0, CountNot(313, 45, 313, 47, kFrame)) << c.text;
    }
}

TEST_F(Panel, InvalidWordTextNoneHandedBackAndLongTextCut) {
    // Only "0" is rewritten, to "NONE". A text over ten characters is cut on the screen but comes
    // back whole.
    const struct { std::string text, handedBack, shown; } kCases[] = {
        {"0", "NONE", "NONE"},
        {"3", "3", "3"},
        {"5 REMAIN", "5 REMAIN", "5 REMAIN"},
        {"1000 REMAIN", "1000 REMAIN", "1000 REMAI"},
        {"32767 REMAIN", "32767 REMAIN", "32767 REMA"},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        Stale(278, 50, 319, 56);
        std::string text = c.text;
        ASSERT_NO_THROW(DrawHudItem(7, text)) << c.text;
        EXPECT_EQ(c.handedBack, text);
        int len = static_cast<int>(c.shown.size());
        EXPECT_EQ(c.shown + std::string(10 - len, ' '), ReadSmall(278, 50, 10)) << c.text;
        EXPECT_EQ(0, CountNot(317, 50, 318, 56, 0)) << c.text;
        // The glyphs end at y 54, so these two rows show that the erase reaches below the text.
        EXPECT_EQ(0, CountNot(278, 55, 318, 56, 0)) << c.text;
    }
}

TEST_F(Panel, WordGaugesFromTheCountsOrFromTheText) {
    // Without a text the fill is found / total * 37 in whole pixels: 1 of 3 gives 12 and 2 of 3
    // gives 24. A total of 0 must give an empty gauge and not a division by zero. A text takes
    // precedence over the counts: "50" gives 18 although 1 of 3 would give 12.
    const struct { int16_t found, total; std::string text; int fill; } kCases[] = {
        {0, 5, "", 0}, {1, 3, "", 12}, {2, 3, "", 24}, {3, 3, "", 37}, {0, 0, "", 0}, {1, 3, "50", 18},
    };
    const struct { int16_t item; int top; } kGauges[] = {{8, 59}, {10, 76}};
    for (const auto& g : kGauges)
        for (const auto& c : kCases) {
            OpenGraphics();
            // Item 8 shows the board words and item 10 the bag words; setting both pairs alike
            // lets one table serve both gauges.
            gPuzzle.BoardWordsFound = gPuzzle.BagWordsFound = c.found;
            gPuzzle.BoardWordsTotal = gPuzzle.BagWordsTotal = c.total;
            ASSERT_NO_THROW(Item(g.item, c.text));
            int t = g.top, b = g.top + 4;
            std::string what = "item " + std::to_string(g.item) + " " + std::to_string(c.found) + "/" +
                               std::to_string(c.total) + " '" + c.text + "'";
            EXPECT_EQ(0, CountNot(276, t, 314, t, kBoard)) << what;
            EXPECT_EQ(0, CountNot(276, b, 314, b, kBoard)) << what;
            EXPECT_EQ(0, CountNot(276, t, 276, b, kBoard)) << what;
            EXPECT_EQ(0, CountNot(314, t, 314, b, kBoard)) << what;
            if (c.fill > 0) {
                EXPECT_EQ(0, CountNot(277, t + 1, 277 + c.fill, b, kBoard)) << what;
            }
            // A full gauge of 37 is filled up to the right edge at x 314, which leaves this range
            // empty.
            EXPECT_EQ(0, CountNot(278 + c.fill, t + 1, 313, b - 1, 0)) << what;
        }
}

TEST_F(Panel, BoardWordCountFitsThePanel) {
    // Up to nine characters the text is centred at 288 - length / 2, so "3 OF 12" starts at 285.
    // Ten characters start at 278. Longer texts start at 276 and are cut to eleven characters,
    // which end at x 318, the last column inside the frame; "1000 OF 1000" thus loses its last
    // zero.
    const struct { int16_t found, total; std::string shown; int x; } kCases[] = {
        {0, 4, "0 OF 4", 285},          {3, 12, "3 OF 12", 285},       {12, 12, "12 OF 12", 284},
        {99, 100, "99 OF 100", 284},    {100, 120, "100 OF 120", 278}, {129, 129, "129 OF 129", 278},
        {1000, 1000, "1000 OF 100", 276},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        Stale(276, 65, 318, 71);
        gPuzzle.BoardWordsFound = c.found;
        gPuzzle.BoardWordsTotal = c.total;
        ASSERT_NO_THROW(Item(9)) << c.shown;
        int len = static_cast<int>(c.shown.size());
        EXPECT_EQ(c.shown, ReadSmall(c.x, 65, len)) << c.shown;
        EXPECT_EQ(0, CountNot(276, 65, c.x - 1, 71, 0)) << c.shown;
        // A count of ten characters or more clears its line to the panel's
        // inner edge; a shorter one erases only as far as x 314.
        if (len >= 10) EXPECT_EQ(0, CountNot(276, 70, 318, 71, 0)) << c.shown;
        else EXPECT_EQ(0, CountNot(315, 70, 318, 71, 3)) << c.shown;
    }
}

TEST_F(Panel, BagWordCountClearsAtTheTenthAndHundredthOnly) {
    gPuzzle.BagWordsTotal = 120;
    // The clear happens at 10, and also at both 100 and 101, whose texts are ten characters long;
    // 11 and 99 draw over what is there.
    const struct { int16_t found; bool cleared; } kCases[] = {
        {9, false}, {10, true}, {11, false}, {99, false}, {100, true}, {101, true},
    };
    for (const auto& c : kCases) {
        OpenGraphics();
        Stale(276, 82, 318, 87);
        gPuzzle.BagWordsFound = c.found;
        ASSERT_NO_THROW(Item(11));
        std::string shown = std::to_string(c.found) + " OF 120";
        int len = static_cast<int>(shown.size());
        int x = len >= 10 ? 278 : 288 - len / 2;
        EXPECT_EQ(shown, ReadSmall(x, 82, len)) << c.found;
        // The erase's last row, below the glyphs and left of a short count.
        EXPECT_EQ(c.cleared ? 0 : 6, CountOf(278, 87, 283, 87, 3)) << c.found;
    }
    // The 11th bag word draws over the 10th's count without clearing.
    OpenGraphics();
    gPuzzle.BagWordsTotal = 12;
    gPuzzle.BagWordsFound = 9;
    Item(11);
    // The screen is not reopened from here on, so each count lands on the previous one. These four
    // stale pixels are gone after the count of 10; they are then put back and must survive the
    // count of 11.
    Stale(278, 86, 279, 87);
    gPuzzle.BagWordsFound = 10;
    Item(11);
    EXPECT_EQ(0, CountOf(278, 86, 279, 87, 3));
    Stale(278, 86, 279, 87);
    gPuzzle.BagWordsFound = 11;
    Item(11);
    EXPECT_EQ(4, CountOf(278, 86, 279, 87, 3));
    EXPECT_EQ("11 OF 12", ReadSmall(284, 82, 8));
}

TEST_F(Panel, BagWordCountNoneWithoutBagWords) {
    Item(11);
    // The start follows the centring used for short counts: 288 - 4 / 2.
    EXPECT_EQ("NONE", ReadSmall(286, 82, 4));
}

TEST_F(Panel, OtherItemsDrawNothing) {
    // The numbers lie just outside the valid items 0 to 11, on both sides, and far beyond them.
    for (int16_t item : {-1, 12, 100}) {
        BusyScreen();
        std::vector<uint8_t> before(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH);
        // "INIT" is a text that item 4 acts on, so an unknown number must ignore even that and
        // leave it unchanged.
        std::string text = "INIT";
        DrawHudItem(item, text);
        EXPECT_EQ(before, std::vector<uint8_t>(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH));
        EXPECT_EQ("INIT", text);
    }
}

// The whole panel as set-up draws it, with the built game's art, and with
// texts longer than the panel.
TEST(PanelShot, LongTextsStayOnTheScreen) {
    // This test does not use the Panel fixture, so it goes through the start-up itself; the
    // puzzle's values are filled in only after the state has been reset.
    std::string dir = MakeGameFixture(false);
    StartHeadless(dir);
    ResetGameState();
    CreateAssetBlocks();
    LoadGlyphSets();
    OpenGraphics();
    gPuzzle.FrameColor = 3;
    gPuzzle.BoardColor = 1;
    gPuzzle.PuzzleBackColor = 2;
    gPuzzle.PuzzleDifficulty = "72";
    gPuzzle.PuzzleName = "MOONLIGHT RIVER";
    gPuzzle.BoardWordsFound = 100;
    gPuzzle.BoardWordsTotal = 120;
    gPuzzle.BagWordsFound = 100;
    gPuzzle.BagWordsTotal = 108;
    auto draw = [](int16_t item, std::string text) { DrawHudItem(item, text); };
    // Item 0 must come first because it erases the inside of the panel, and "INIT" must precede
    // "40", which shortens the full bar. Item 2 gets gPuzzle.PuzzleName itself instead of a copy,
    // so the appended word ends up in the puzzle record.
    ASSERT_NO_THROW({
        draw(0, "");
        draw(11, "");
        draw(10, "");
        draw(9, "");
        draw(8, "");
        draw(7, "1000 REMAIN");
        draw(6, "30");
        draw(4, "INIT");
        draw(4, "40");
        draw(5, "125");
        draw(3, "");
        DrawHudItem(2, gPuzzle.PuzzleName);
        draw(1, "A Very Long Collection Title");
    });
    // Difficulty 72 falls in the COMPLEX band, and the name has more than ten characters, so the
    // word is appended.
    EXPECT_EQ("MOONLIGHT RIVER COMPLEX", gPuzzle.PuzzleName);
    // The picture is only saved, not compared; the test fails here only if saving does.
    EXPECT_TRUE(SaveScreenPng(ShotPath("panel_long_texts.png")));
}

}  // namespace
