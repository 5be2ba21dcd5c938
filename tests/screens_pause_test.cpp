// The pause screen in both modes and both looks, and the bag-word viewer:
// its texts, colours, row layout, overflow beep and key wait.
#include <string>
#include <vector>

#include "machine/headless.h"
#include "machine/png_write.h"
#include "machine/program_end.h"
#include "machine/sound.h"
#include "machine/timer.h"
#include "render_fixture.h"
#include "screens/pause_screens.h"
#include "small_text_reader.h"
#include "state/collection_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"

using renderfix::RenderTest;
using screenread::CountNot;
using screenread::CountOf;
using screenread::GridRow;
using screenread::ReadSmall;

namespace {

// The frame colour differs from the board colour, so the legend test can tell which of the two an
// outline was drawn in.
constexpr int kFrame = 2, kBoard = 1, kAccent = 1;
// These are the values stored in FancyColorsOff, so the plain look is the 1 and the coloured look
// the 0.
constexpr int kPlain = 1, kColoured = 0;

// Leading blanks stand for the columns before a text: Blanks(13) puts the first character in
// column 14, the column CellInColours is then asked about. Expected rows carry no trailing blanks,
// and an empty row is "".
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Replaces the whole puzzle record and settings, so a test must set its own fields after this call
// and loops call it again to drop earlier words. The background colour 5 lies outside the four
// pixel values and is looked for again through ShownColor. CollectionInfo is split at the bars;
// the pause screen shows the first part as title and the second after "By ".
void ResetPlay() {
    gPuzzle = PuzzleRecord();
    gPuzzle.FrameColor = kFrame;
    gPuzzle.BoardColor = kBoard;
    gPuzzle.AccentColor = kAccent;
    gPuzzle.PuzzleBackColor = 5;
    gSettings = Settings();
    gPlay.ElapsedSecs = 0;
    gPlay.KeyWordSecs = 0;
    gCollection.CollectionInfo = "Starter Set|Quorvel|STAR";
}

// Whether every pixel of a text cell is one of two colours, each present.
bool CellInColours(int row, int col, int a, int b) {
    // Rows and columns count from 1 and a cell is 8 by 8 pixels: row 2, column 14 covers x 104 to
    // 111 and y 8 to 15.
    int x = 8 * (col - 1), y = 8 * (row - 1);
    // The order of a and b does not matter, so this proves which two colours are in the cell but
    // not which one is the glyph.
    int na = CountOf(x, y, x + 7, y + 7, a), nb = CountOf(x, y, x + 7, y + 7, b);
    // A sum of 64 rules out a third colour, and both counts above 0 rule out a blank or solid
    // cell.
    return na > 0 && nb > 0 && na + nb == 64;
}

// Outline of a rectangle in colour c.
int OutlineNot(int x1, int y1, int x2, int y2, int c) {
    // Adds up the pixels on the four sides that are not c. Corners lie on two sides and count
    // twice, so the sum is meant for comparison with 0 only.
    return CountNot(x1, y1, x2, y1, c) + CountNot(x1, y2, x2, y2, c) + CountNot(x1, y1, x1, y2, c) +
           CountNot(x2, y1, x2, y2, c);
}

class Pause : public RenderTest {
protected:
    // ResetPlay runs after the base set-up so that its colours and times are the ones left
    // standing when the test body starts.
    void SetUp() override {
        RenderTest::SetUp();
        ResetPlay();
    }

    // Runs the bag viewer and hands back the screen it showed while it waited
    // for its key; the live screen is what it left on return.
    ScreenState ViewBag() {
        ScreenState shown;
        // The copy must be scripted ahead of the key, because the key ends the viewer and the
        // picture is gone once it returns. The callback writes to a local by reference, which
        // holds because the viewer runs before this function ends.
        ScriptCall([&] { shown = gScreen; });
        ScriptKeys(" ");
        EXPECT_NO_THROW(BagWordsViewer());
        return shown;
    }

    // Appends one word and keeps the bag counters in step with the list. Only type "O" counts as a
    // bag word; found is 0 or 1 and is added as it stands, so an unfound bag word raises the total
    // alone. Rarity 2 is what the viewer test expects to see coloured, while 0 and 1 are plain.
    void AddWord(const std::string& word, const std::string& type, int16_t found, int16_t rarity = 1) {
        int i = gPuzzle.WordCount++;
        gPuzzle.Words[i] = word;
        gPuzzle.WordType[i] = type;
        gPuzzle.WordFound[i] = found;
        gPuzzle.WordRarity[i] = rarity;
        if (type == "O") {
            ++gPuzzle.BagWordsTotal;
            gPuzzle.BagWordsFound += found;
        }
    }
};

TEST_F(Pause, TitleWarningAndCollectionBlockByModeAndLook) {
    // Mode 1 has both warning rows and the collection block, mode 2 has only its own line in row
    // 15, and mode 3 has none of them.
    for (int look : {kPlain, kColoured})
        for (int16_t mode : {1, 2, 3}) {
            std::string what = (look == kPlain ? "plain mode " : "coloured mode ") + std::to_string(mode);
            gSettings.FancyColorsOff = static_cast<int16_t>(look);
            GamePaused(mode);
            EXPECT_EQ(Blanks(13) + "! Game Paused !", GridRow(2)) << what;
            // Columns 14 and 28 hold the two exclamation marks and column 16 the G. In the
            // coloured look the marks use colour 1 and the words colour 2, so both kinds of cell
            // are sampled.
            if (look == kPlain) {
                EXPECT_TRUE(CellInColours(2, 14, 0, 3)) << what;
                EXPECT_TRUE(CellInColours(2, 16, 0, 3)) << what;
            } else {
                EXPECT_TRUE(CellInColours(2, 14, 0, 1)) << what;
                EXPECT_TRUE(CellInColours(2, 16, 0, 2)) << what;
                EXPECT_TRUE(CellInColours(2, 28, 0, 1)) << what;
            }
            EXPECT_EQ(mode == 1 ? Blanks(9) + "If you switch or exit" : "", GridRow(14)) << what;
            std::string row15 = mode == 1   ? Blanks(7) + "Progress will not be saved!"
                                : mode == 2 ? Blanks(3) + "Progress is not saved in Free Play"
                                            : "";
            EXPECT_EQ(row15, GridRow(15)) << what;
            EXPECT_EQ(mode == 1 ? Blanks(21) + "Playing Collection" : "", GridRow(6)) << what;
            EXPECT_EQ(mode == 1 ? Blanks(22) + "Starter Set" : "", GridRow(8)) << what;
            EXPECT_EQ(mode == 1 ? Blanks(22) + "By Quorvel" : "", GridRow(9)) << what;
            if (mode == 1 && look == kPlain) {
                // The box surrounds text row 6, which covers y 40 to 47. The coloured look below
                // has its colour 3 outline one pixel further in, with colour 0 along the top edge
                // where the plain outline runs.
                EXPECT_EQ(0, OutlineNot(166, 38, 313, 49, 3)) << what;
                EXPECT_TRUE(CellInColours(14, 10, 0, 3)) << what;
            } else if (mode == 1) {
                EXPECT_EQ(0, OutlineNot(167, 39, 312, 48, 3)) << what;
                EXPECT_EQ(0, CountNot(166, 38, 313, 38, 0)) << what;
                EXPECT_TRUE(CellInColours(6, 22, 0, 3)) << what;
                EXPECT_TRUE(CellInColours(8, 23, 0, 1)) << what;
                EXPECT_TRUE(CellInColours(14, 10, 2, 3)) << what;
                EXPECT_TRUE(CellInColours(15, 8, 2, 3)) << what;
            } else {
                // The statistics end left of x 160, so this area can be checked for being wholly
                // clear without touching them.
                EXPECT_EQ(0, CountNot(160, 30, 319, 80, 0)) << what << ": no collection block";
            }
            if (mode == 2 && look == kColoured) {
                EXPECT_TRUE(CellInColours(15, 4, 0, 2)) << what;
            }
        }
}

TEST_F(Pause, StatisticsTimesAndPuzzleWordsTotal) {
    // Board and bag totals differ from each other and from the word count, so the "5/12" expected
    // below can only come from the board counters.
    gPuzzle.WordCount = 20;
    gPuzzle.BoardWordsTotal = 12;
    gPuzzle.BoardWordsFound = 5;
    gPuzzle.BagWordsTotal = 8;
    gPuzzle.BagWordsFound = 3;
    gPuzzle.UncommonFound = 1;
    gPuzzle.UncommonTotal = 4;
    // Elapsed time reads as seconds below 60 and as minutes and seconds from 60 on, without
    // padding or hours: 65 gives 1M 5S and 7265 gives 121M 5S, as 121 * 60 + 5. Keyword time has
    // the minute form even below 60. An empty keyText means the keyword is not found.
    const struct { int32_t elapsed; int16_t key; std::string elapsedText, keyText; } kTimes[] = {
        {0, 0, "0 SEC", ""},           {59, 59, "59 SEC", "0M 59S"},   {60, 0, "1M 0S", ""},
        {65, 30, "1M 5S", "0M 30S"},   {3599, 61, "59M 59S", "1M 1S"}, {7265, 7265, "121M 5S", "121M 5S"},
        {1, 0, "1 SEC", "0M 0S"},      // found within the first second
    };
    for (int look : {kPlain, kColoured})
        for (const auto& t : kTimes) {
            std::string what = (look == kPlain ? "plain " : "coloured ") + t.elapsedText;
            gSettings.FancyColorsOff = static_cast<int16_t>(look);
            gPlay.ElapsedSecs = t.elapsed;
            gPlay.KeyWordSecs = t.key;
            gPuzzle.WordCount = 1;
            gPuzzle.WordType[0] = "K";
            // The found flag, not the seconds, decides the keyword line: the first and last rows
            // both have 0 seconds, yet one expects "not found yet" and the other 0M 0S.
            gPuzzle.WordFound[0] = !t.keyText.empty();
            // One of the two counts is zero and the other is not, and they swap with the row, so
            // both colours of each number get tested in the coloured look.
            gPuzzle.InvalidCount = static_cast<int16_t>(t.key == 0 ? 0 : 7);
            gPuzzle.DuplicateCount = static_cast<int16_t>(t.key == 0 ? 4 : 0);
            GamePaused(2);
            // In the plain look everything is colour 3. In the coloured look labels are colour 1
            // and the values on plates are colour 0.
            int label = look == kPlain ? 3 : 1, plate = look == kPlain ? 3 : 0;
            EXPECT_EQ("PUZZLE STATS", ReadSmall(12, 27, 12)) << what;
            EXPECT_EQ("PUZZLE TIME ELAPSED:", ReadSmall(30, 40, 20, label)) << what;
            int n = static_cast<int>(t.elapsedText.size());
            // Reading one cell past the text makes sure nothing follows it, such as a leftover
            // unit or digit.
            EXPECT_EQ(t.elapsedText + " ", ReadSmall(119, 40, n + 1)) << what;
            if (t.keyText.empty()) {
                EXPECT_EQ("KEYWORD NOT FOUND YET", ReadSmall(30, 50, 21, look == kPlain ? 3 : 2)) << what;
            } else {
                EXPECT_EQ("KEYWORD FOUND:", ReadSmall(30, 50, 14, label)) << what;
                int k = static_cast<int>(t.keyText.size());
                EXPECT_EQ(t.keyText, ReadSmall(90, 50, k, plate)) << what;
            }
            EXPECT_EQ("PUZZLE WORDS:", ReadSmall(30, 60, 13, label)) << what;
            EXPECT_EQ("5/12", ReadSmall(94, 60, 4, plate)) << what;
            EXPECT_EQ("INVALID WORDS:", ReadSmall(30, 80, 14, label)) << what;
            int invalidFg = look == kPlain ? 3 : (gPuzzle.InvalidCount != 0 ? 2 : 1);
            EXPECT_EQ(t.key == 0 ? "0" : "7", ReadSmall(95, 80, 1, invalidFg)) << what;
            if (look == kPlain) {
                // The plain look draws label and value as one string, so the value starts at 30 +
                // 4 * 16 = 94. The coloured look places it separately at 102, which is why the two
                // are read differently.
                EXPECT_EQ("UNCOMMON WORDS: 1/4", ReadSmall(30, 70, 19)) << what;
                std::string dup = "DUPLICATE WORD ATTEMPTS:  " + std::string(t.key == 0 ? "4" : "0");
                EXPECT_EQ(dup, ReadSmall(30, 90, 27)) << what;
            } else {
                EXPECT_EQ("UNCOMMON WORDS:", ReadSmall(30, 70, 15, 1)) << what;
                EXPECT_EQ("1/4", ReadSmall(102, 70, 3, 0)) << what;
                EXPECT_EQ("DUPLICATE WORD ATTEMPTS:", ReadSmall(30, 90, 24, 1)) << what;
                int dupFg = gPuzzle.DuplicateCount != 0 ? 2 : 1;
                EXPECT_EQ(t.key == 0 ? "4" : "0", ReadSmall(135, 90, 1, dupFg)) << what;
            }
        }
}

TEST_F(Pause, KeyLegendInBothLooks) {
    // x is the left edge of the icon box, linesAt the offset from it to the two caption lines, and
    // icon the index into the icon images. ESC needs the larger offset because its key name is
    // three characters wide.
    const struct { int x; std::string key, line1, line2; int linesAt, icon; } kGroups[] = {
        {35, "ESC", "GO", "BACK", 16, 2},
        {110, "B", "VIEW", "BAG", 8, 3},
        {180, "S", "SWITCH", "PUZZLE", 8, 8},
        {255, "X", "EXIT", "TO DOS", 8, 13},
    };
    for (int look : {kPlain, kColoured}) {
        gSettings.FancyColorsOff = static_cast<int16_t>(look);
        GamePaused(1);
        EXPECT_EQ(0, OutlineNot(20, 130, 300, 185, kFrame));
        for (const auto& g : kGroups) {
            std::string what = g.key + (look == kPlain ? " plain" : " coloured");
            EXPECT_EQ(g.key, ReadSmall(g.x - 2, 170, static_cast<int>(g.key.size()), 0)) << what;
            EXPECT_EQ(g.line1, ReadSmall(g.x + g.linesAt, 168, static_cast<int>(g.line1.size()))) << what;
            EXPECT_EQ(g.line2, ReadSmall(g.x + g.linesAt, 174, static_cast<int>(g.line2.size()))) << what;
            EXPECT_EQ(0, OutlineNot(g.x, 135, g.x + 30, 160, look == kPlain ? kBoard : kFrame)) << what;
            int wrong = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // The 16 by 16 icon sits 7 pixels in from the box's left edge and 5 down from
                    // its top at y 135.
                    int icon = BlockPixel(gAssets.iconImage[g.icon], x, y);
                    // The plain look shows the icon inverted, so 0 becomes 3 and 1 becomes 2. The
                    // coloured look keeps only the bits shared with the board colour: with board
                    // 1, icon pixel 3 gives 1 and 2 gives 0.
                    int want = look == kPlain ? 3 - icon : (kBoard & icon);
                    wrong += GetPoint(g.x + 7 + x, 140 + y) != want;
                }
            EXPECT_EQ(0, wrong) << what;
            if (look == kColoured) {
                // This strip lies between outline and icon, so it shows the plain board colour
                // that the icon is combined with.
                EXPECT_EQ(0, CountNot(g.x + 2, 137, g.x + 6, 158, kBoard)) << what;
            }
        }
    }
}

TEST_F(Pause, LongCollectionTitleAndAuthorAreCutAtTheRightEdge) {
    gCollection.CollectionInfo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ|Somebody With A Long Name|X";
    for (int look : {kPlain, kColoured}) {
        gSettings.FancyColorsOff = static_cast<int16_t>(look);
        ASSERT_NO_THROW(GamePaused(1));
        // The text starts in column 23 of 40, which leaves 18 characters: the title stops at R. On
        // the author row the "By " uses up three of the 18.
        EXPECT_EQ(Blanks(22) + "ABCDEFGHIJKLMNOPQR", GridRow(8));
        EXPECT_EQ(Blanks(22) + "By Somebody With A", GridRow(9));
        EXPECT_EQ("", GridRow(10)) << "nothing wrapped onto the next row";
    }
}

TEST_F(Pause, BagViewerTellsWhenThereAreNoBagWords) {
    // With no bag words at all the first message is due; with three that are all unfound, the
    // second.
    const struct { int16_t total; std::string message; } kCases[] = {
        {0, "THIS PUZZLE DOES NOT CONTAIN ANY BAG WORDS"},
        {3, "NO BAG WORDS HAVE BEEN FOUND"},
    };
    for (int look : {kPlain, kColoured})
        for (const auto& c : kCases) {
            ResetPlay();
            gSettings.FancyColorsOff = static_cast<int16_t>(look);
            for (int i = 0; i < c.total; ++i) AddWord("ONE", "O", 0);
            // A found word of another type must neither count as a found bag word nor suppress the
            // message.
            AddWord("STONE", "K", 1);
            // The viewer leaves a cleared screen behind, so the captured picture is put back for
            // the readers, which look at the live screen.
            gScreen = ViewBag();
            int fg = look == kPlain ? 3 : 1;
            int n = static_cast<int>(c.message.size());
            EXPECT_EQ(c.message, ReadSmall(10, 30, n)) << c.message;
            EXPECT_EQ("BAG WORDS", ReadSmall(25, 13, 9, fg));
            EXPECT_EQ("TOTAL BAG WORDS:" + std::to_string(c.total), ReadSmall(100, 10, 17, fg));
            EXPECT_EQ("BAG WORDS FOUND:0", ReadSmall(100, 17, 17, fg));
            EXPECT_EQ("KEY", ReadSmall(232, 12, 3, 0));
            EXPECT_EQ("RETURN TO GAME", ReadSmall(252, 13, 14));
            EXPECT_EQ(0, OutlineNot(4, 4, 315, 195, kFrame));
            EXPECT_EQ(0, CountNot(10 + 4 * n, 30, 314, 194, 0)) << "no words listed";
        }
}

TEST_F(Pause, BagViewerListsFoundBagWordsUncommonOnesInColour) {
    for (int look : {kPlain, kColoured}) {
        ResetPlay();
        gSettings.FancyColorsOff = static_cast<int16_t>(look);
        // Three of these six must stay off the list: STONE and NOTE are found but not of type "O",
        // and ONES is a bag word not yet found.
        AddWord("STONE", "K", 1);
        AddWord("TONE", "O", 1, 1);
        AddWord("NOTES", "O", 1, 2);
        AddWord("ONES", "O", 0, 2);
        AddWord("NOTE", "P", 1);
        AddWord("NET", "O", 1, 0);
        gScreen = ViewBag();
        EXPECT_EQ("TONE", ReadSmall(10, 30, 4, 3));
        // A word takes 4 pixels a character plus a gap of 3: TONE at 10 puts NOTES at 10 + 16 + 3
        // = 29, and NOTES puts NET at 29 + 20 + 3 = 52.
        EXPECT_EQ("NOTES", ReadSmall(29, 30, 5, 1));
        EXPECT_EQ(0, CountOf(29, 30, 47, 34, 3)) << "the uncommon word is 1 on 0";
        EXPECT_EQ("NET", ReadSmall(52, 30, 3, 3));
        EXPECT_EQ(0, CountNot(63, 30, 314, 194, 0));
        EXPECT_EQ(0, CountNot(6, 39, 314, 194, 0));
    }
}

TEST_F(Pause, BagViewerWrapsAndCutsWordsAtTheRightEdge) {
    std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string long67 = (alphabet + alphabet + alphabet).substr(0, 67);
    std::string long100 = (alphabet + alphabet + alphabet + alphabet).substr(0, 100);
    // After 67 characters the next word would start at 10 + 268 + 3 = 281, and 11 more characters
    // would run past the frame at 315, so it wraps. Rows are 9 pixels apart.
    AddWord(long67, "O", 1);
    AddWord("ELEVENCHARS", "O", 1, 2);
    AddWord(long100, "O", 1);
    AddWord("TEN", "O", 1);
    gScreen = ViewBag();
    EXPECT_EQ(long67, ReadSmall(10, 30, 67));
    EXPECT_EQ(0, CountNot(279, 30, 314, 34, 0)) << "the 11 characters do not start after the 67";
    EXPECT_EQ("ELEVENCHARS", ReadSmall(10, 39, 11, 1));
    EXPECT_EQ(0, CountNot(57, 39, 314, 43, 0)) << "the 100 characters do not start after the 11";
    // The overlong word gets a row of its own. 76 characters end at pixel 10 + 304 - 2 = 312,
    // which is why x 313 onward must be clear below.
    EXPECT_EQ(long100.substr(0, 76), ReadSmall(10, 48, 76)) << "cut to a whole row";
    EXPECT_EQ("TEN", ReadSmall(10, 57, 3));
    EXPECT_EQ(0, CountNot(313, 26, 314, 194, 0)) << "nothing on or past the frame";
    EXPECT_EQ(0, CountNot(316, 0, 319, 199, 0)) << "nothing on or past the frame";
}

TEST_F(Pause, BagViewerBeepsWhenTheListRunsPastTheLastRow) {
    // Twenty-letter words go three to a row; 60 of them need 20 rows, more
    // than the frame holds from y 30 to y 183.
    for (int16_t sound : {1, 0}) {
        ResetPlay();
        gSettings.SoundOn = sound;
        for (int i = 0; i < 60; ++i) AddWord(std::string(20, static_cast<char>('A' + i % 26)), "O", 1);
        ClearRenderedSound();
        gScreen = ViewBag();
        int beeps = 0;
        // Counts the notes near 800, so one beep is expected for the whole overflow, not one for
        // each of the words left over.
        for (const SoundNote& n : RenderedSound()) beeps += n.freq > 790 && n.freq < 810;
        if (sound == 1) {
            EXPECT_EQ(1, beeps);
        } else {
            EXPECT_EQ(0u, RenderedSound().size());
        }
        // Rows run from y 30 to 183 in steps of 9, which makes 18 rows of three, or words 0 to 53.
        // The last row therefore starts with word 51, the letter Z, and its third word at 10 + 2 *
        // 83 = 176 is word 53, the letter B.
        EXPECT_EQ(std::string(20, 'A' + 51 % 26), ReadSmall(10, 183, 20)) << "the last row inside the frame";
        EXPECT_EQ(std::string(20, 'A' + 53 % 26), ReadSmall(176, 183, 20));
        EXPECT_EQ(0, CountNot(6, 188, 314, 194, 0)) << "nothing below the last row";
        EXPECT_EQ(0, OutlineNot(4, 4, 315, 195, kFrame)) << "the frame stays whole";
        EXPECT_EQ(0, CountNot(316, 0, 319, 199, 0)) << "nothing right of the frame";
    }
    // A list that fits makes no sound.
    ResetPlay();
    gSettings.SoundOn = 1;
    // Five-letter words advance 23 pixels, so 13 fit in a row and 40 need only four rows.
    for (int i = 0; i < 40; ++i) AddWord("WORDS", "O", 1);
    ClearRenderedSound();
    ViewBag();
    EXPECT_EQ(0u, RenderedSound().size());
}

TEST_F(Pause, BagViewerTakesAPendingKeyAndLeavesTheScreenClear) {
    AddWord("TONE", "O", 1);
    ScriptKeys("x");
    SleepSecs(1);   // the key arrives during the sleep and stays pending
    ASSERT_NO_THROW(BagWordsViewer()) << "the pending key ends the viewer";
    EXPECT_EQ(0, CountNot(0, 0, 319, 199, 0));
    // The 5 is the PuzzleBackColor from ResetPlay, expected to be showing for colour 0 after the
    // viewer has returned.
    EXPECT_EQ(5, ShownColor(0));
    // With no key pending it polls until one comes.
    ScriptWaitPolls(50);
    ScriptKeys("q");
    // The poll count is compared as a difference because earlier waits have already advanced it.
    long before = PollCount();
    ASSERT_NO_THROW(BagWordsViewer());
    EXPECT_GT(PollCount() - before, 40);
}

// The screens with the built game's art, for people to look at.
TEST(PauseShots, BothModesBothLooksAndTheBagViewer) {
    // This test does not use the fixture class, so it starts the machine and loads the glyphs
    // itself, in the same order: machine first, then asset blocks, then glyph files.
    std::string dir = MakeGameFixture(false);
    StartHeadless(dir);
    CreateAssetBlocks();
    LoadGlyphSets();
    // Has to come before the fields below, since it replaces the whole puzzle record.
    ResetPlay();
    gPuzzle.FrameColor = 3;
    gPuzzle.BoardColor = 1;
    gPuzzle.AccentColor = 2;
    gPuzzle.WordCount = 0;
    gPuzzle.BoardWordsTotal = 14;
    gPuzzle.BoardWordsFound = 6;
    gPuzzle.UncommonTotal = 3;
    gPuzzle.UncommonFound = 1;
    gPuzzle.InvalidCount = 2;
    gPuzzle.DuplicateCount = 0;
    gPlay.ElapsedSecs = 125;
    gPlay.KeyWordSecs = 59;
    gPuzzle.WordCount = 1;
    gPuzzle.WordType[0] = "K";
    gPuzzle.WordFound[0] = 1;
    gCollection.CollectionInfo = "A Collection With A Long Title|Somebody With A Long Name|X";
    for (int look : {kPlain, kColoured})
        for (int16_t mode : {1, 2}) {
            gSettings.FancyColorsOff = static_cast<int16_t>(look);
            ASSERT_NO_THROW(GamePaused(mode));
            std::string name = std::string("pause_mode") + std::to_string(mode) + (look == kPlain ? "_plain" : "_coloured");
            EXPECT_TRUE(SaveScreenPng(ShotPath(name + ".png")));
        }
    gSettings.FancyColorsOff = kColoured;
    const char* words[] = {"TONE", "NOTES", "ONSET", "SENT", "NEST", "TONES", "STENO", "NOTE", "ONES", "EONS"};
    for (int i = 0; i < 60; ++i) {
        // Slot 0 already holds the keyword, so the bag words take slots 1 to 60.
        int at = gPuzzle.WordCount++;
        gPuzzle.Words[at] = words[i % 10];
        gPuzzle.WordType[at] = "O";
        gPuzzle.WordFound[at] = 1;
        // Every third word is uncommon, starting with the first, so the picture mixes both
        // colours.
        gPuzzle.WordRarity[at] = static_cast<int16_t>(i % 3 == 0 ? 2 : 1);
    }
    gPuzzle.Words[5] = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The loop fills the arrays directly instead of going through AddWord, so the bag counters
    // have to be set by hand.
    gPuzzle.BagWordsTotal = 70;
    gPuzzle.BagWordsFound = 60;
    // As in ViewBag, the call is scripted before the key so that the picture is saved while the
    // viewer is still waiting.
    ScriptCall([] { EXPECT_TRUE(SaveScreenPng(ShotPath("bag_viewer.png"))); });
    ScriptKeys(" ");
    ASSERT_NO_THROW(BagWordsViewer());
}

}  // namespace
