// The graphics screen: drawing, get and put, the text grid and the colours.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>

#include "machine/headless.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "render/palette.h"
#include "state/settings.h"
#include "tests/test_support.h"

namespace {

// Draws on a fresh headless graphics screen and judges the result by its pixels, read either from
// gScreen directly or through GetPoint. SetUp starts the machine before OpenGraphics, and tests
// call OpenGraphics again whenever they need a blank screen halfway. Count sums the pixels of one
// colour in a rectangle, which turns a shape into a number that can be worked out by hand. Calls
// expected to end the program run inside RunHeadless, whose status and last message are then
// checked.
class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless(MakeTempGameDir());
        OpenGraphics();
    }
    // Both corners are included, so 11 to 49 covers 39 columns. The comparison adds 1 for a match
    // and 0 otherwise.
    static int Count(int colour, int x1 = 0, int y1 = 0, int x2 = 319, int y2 = 199) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += gScreen.pixels[y][x] == colour;
        return n;
    }
};

TEST_F(Screen, BoxesDrawTheSameRectangleWhateverTheCornerOrder) {
    DrawBox(30, 40, 10, 20, 2);
    uint8_t first[kScreenH][kScreenW];
    std::memcpy(first, gScreen.pixels, sizeof first);
    // Without this blank start the second box would land on the first, and the comparison would
    // pass even if it drew too little.
    OpenGraphics();
    DrawBox(10, 20, 30, 40, 2);
    EXPECT_EQ(0, std::memcmp(first, gScreen.pixels, sizeof first));
    // Columns 10 to 30 and rows 20 to 40 are 21 each. Two full rows give 42, and the two sides add
    // 19 each because their corners are already counted: 80 in all.
    EXPECT_EQ(2 * 21 + 2 * 19, Count(2));
    OpenGraphics();
    FillBox(30, 40, 10, 20, 1);
    EXPECT_EQ(21 * 21, Count(1));
    EXPECT_EQ(1, gScreen.pixels[20][10]);
    EXPECT_EQ(1, gScreen.pixels[40][30]);
}

TEST_F(Screen, LinesIncludeBothEndPoints) {
    DrawLine(5, 7, 25, 13, 3);
    EXPECT_EQ(3, GetPoint(5, 7));
    EXPECT_EQ(3, GetPoint(25, 13));
    // The line spans 21 columns and just 6 rows down, so it lights one pixel per column.
    EXPECT_EQ(21, Count(3));
}

// Shapes reaching far off the screen draw just their part on it, at the
// cost of an on-screen one; a NaN anywhere draws what is left or nothing.
TEST_F(Screen, FarAndNaNCoordinatesDrawOnlyTheirPartOnTheScreen) {
    const float nan = std::nanf(""), big = 1e9f;
    struct Case {
        const char* what;
        std::function<void()> draw;
        // Must describe the whole screen: a pixel of colour 1 where this is false counts as wrong,
        // just like a missing one.
        std::function<bool(int x, int y)> lit;   // the pixels of colour 1 afterwards
    } cases[] = {
        {"a row across", [=] { DrawLine(-big, 100, big, 100, 1); }, [](int, int y) { return y == 100; }},
        {"a column across", [=] { DrawLine(7, big, 7, -big, 1); }, [](int x, int) { return x == 7; }},
        {"a far diagonal", [=] { DrawLine(-1e6f, -1e6f, 1e6f, 1e6f, 1); }, [](int x, int y) { return x == y; }},
        {"a line from NaN to NaN", [=] { DrawLine(nan, nan, nan, nan, 1); }, [](int, int) { return false; }},
        {"a box round the screen", [=] { DrawBox(-big, -big, big, big, 1); }, [](int, int) { return false; }},
        {"a box open to the right", [=] { DrawBox(10, 20, big, 30, 1); },
         [](int x, int y) { return x >= 10 && ((y == 20 || y == 30) || (x == 10 && y > 20 && y < 30)); }},
        {"a filled box over all", [=] { FillBox(-big, -big, big, big, 1); }, [](int, int) { return true; }},
        {"a filled box from NaN", [=] { FillBox(nan, nan, 5, 5, 1); }, [](int x, int y) { return x <= 5 && y <= 5; }},
        {"a circle round the screen", [=] { DrawCircle(160, 100, big, 1); }, [](int, int) { return false; }},
        {"a circle of radius NaN", [=] { DrawCircle(160, 100, nan, 1); }, [](int, int) { return false; }},
        {"a circle far away", [=] { DrawCircle(big, -big, 10, 1); }, [](int, int) { return false; }},
        {"a circle with a NaN centre", [=] { DrawCircle(nan, 100, 10, 1); }, [](int, int) { return false; }},
        {"a point far away", [=] { SetPoint(big, nan, 1); }, [](int, int) { return false; }},
        {"paint from far away", [=] { Paint(-big, nan, 1, 3); }, [](int, int) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGraphics();
        auto start = std::chrono::steady_clock::now();
        c.draw();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Stepping through a billion positions off the screen would take far longer than this; the
        // screen itself has 64000 pixels.
        EXPECT_LT(ms, 50) << "walked off the screen";
        // Counting the mismatches first gives one failure for a case instead of thousands.
        int wrong = 0;
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) wrong += (gScreen.pixels[y][x] == 1) != c.lit(x, y);
        EXPECT_EQ(0, wrong);
    }
    // A huge circle that crosses the screen still shows its arc there.
    OpenGraphics();
    // Circles are flattened to 5/6 of their radius vertically. Here that is 5000 rows, and the
    // centre lies 5000 rows below row 100, so the top of the arc touches (160, 100).
    DrawCircle(160, 100 + 6000.f * 5 / 6, 6000, 1);
    EXPECT_EQ(1, GetPoint(160, 100));
    // At the left and right edges the arc has dropped by only about 2 rows, so it crosses nearly
    // all 320 columns.
    EXPECT_GT(Count(1), 300);
    // Unlike the drawing calls, GetBlock does not clip: a corner off the screen ends the program.
    EXPECT_EQ(1, RunHeadless([&] {
        ImageBlock b = MakeBlock(1028);
        GetBlock(big, 0, nan, 5, b);
    }));
    EXPECT_EQ("Illegal function call", LastEndMessage());
}

TEST_F(Screen, PaintFromInsideACircleStaysInside) {
    for (float r : {3.f, 10.f, 17.f, 40.f}) {
        OpenGraphics();
        DrawCircle(160, 100, r);
        // DrawCircle without a colour draws in 3, which is also the border colour given to Paint
        // below.
        int outline = Count(3);
        ASSERT_GT(outline, 0);
        EXPECT_EQ(3, GetPoint(160 + r, 100));
        EXPECT_EQ(3, GetPoint(160, 100 - std::lround(r * 5 / 6)));
        Paint(160, 100, 2, 3);
        int inside = Count(2);
        EXPECT_GT(inside, 0) << r;
        // The ellipse covers about 2.6 r², so 4 r² leaves room: for radius 10 that is 262 against
        // 400. A leak would flood most of the 64000 pixels and break the limit.
        EXPECT_LT(inside, 4 * r * r) << "paint leaked out of radius " << r;
        EXPECT_EQ(0, GetPoint(0, 0));
        EXPECT_EQ(0, GetPoint(160 + r + 2, 100));
    }
}

TEST_F(Screen, PaintChangesEveryConnectedPixelThatIsNotTheBorder) {
    FillBox(0, 0, 319, 199, 1);
    DrawBox(10, 10, 50, 50, 3);
    // This pixel is neither the border colour nor the colour around it. Paint must still replace
    // it, or the count below would be 1520 instead of 39 * 39 = 1521.
    SetPoint(20, 20, 2);
    Paint(30, 30, 0, 3);
    EXPECT_EQ(39 * 39, Count(0, 11, 11, 49, 49));
    EXPECT_EQ(1, GetPoint(5, 5));
}

TEST_F(Screen, PutModesCombineScreenAndBlockPerPixel) {
    // Every screen colour against every block colour.
    ImageBlock b = MakeBlock(64);
    // The row stands for the screen colour and the column for the block colour, so a 4 by 4 square
    // holds all 16 pairs.
    for (int s = 0; s < 4; ++s)
        for (int c = 0; c < 4; ++c) {
            SetPoint(c, s, s);
            SetPoint(10 + c, s, c);
        }
    GetBlock(10, 0, 13, 3, b);
    // The width is stored in bits, 4 pixels of 2 bits each, and the height in rows from byte 2 on.
    ASSERT_EQ(8, b.bytes[0]);
    ASSERT_EQ(4, b.bytes[2]);
    const int modes[5] = {PUT_PSET, PUT_PRESET, PUT_AND, PUT_OR, PUT_XOR};
    for (int m : modes) {
        // The previous mode changed these pixels, so the screen colours are laid down again before
        // each put.
        for (int s = 0; s < 4; ++s)
            for (int c = 0; c < 4; ++c) SetPoint(100 + c, s, s);
        PutBlock(100, 0, b, m);
        for (int s = 0; s < 4; ++s)
            for (int c = 0; c < 4; ++c) {
                // PRESET inverts the block and ignores the screen, so colour 1 gives 2. XOR of
                // screen 3 with block 1 also gives 2.
                int want = m == PUT_PSET ? c : m == PUT_PRESET ? 3 - c : m == PUT_AND ? (s & c) : m == PUT_OR ? (s | c) : (s ^ c);
                EXPECT_EQ(want, GetPoint(100 + c, s)) << "mode " << m << " screen " << s << " block " << c;
            }
    }
}

TEST_F(Screen, GetAndPutRoundTripTheWholeScreen) {
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) gScreen.pixels[y][x] = static_cast<uint8_t>((x * 7 + y * 3) & 3);
    uint8_t before[kScreenH][kScreenW];
    std::memcpy(before, gScreen.pixels, sizeof before);
    // A header of 4 bytes plus 200 rows of 80 bytes, at four pixels to a byte.
    ImageBlock b = MakeBlock(16004);
    GetBlock(0, 0, 319, 199, b);
    EXPECT_EQ(640, BlockWidth(b) * 2);
    EXPECT_EQ(200, BlockHeight(b));
    EXPECT_EQ((0 * 7 + 0) & 3, b.bytes[4] >> 6);  // leftmost pixel in bits 7-6
    // A block XORed onto the picture it came from cancels every pixel to 0. The PSET after it must
    // then rebuild the picture from the block alone.
    PutBlock(0, 0, b, PUT_XOR);
    EXPECT_EQ(kScreenW * kScreenH, Count(0));
    PutBlock(0, 0, b, PUT_PSET);
    EXPECT_EQ(0, std::memcmp(before, gScreen.pixels, sizeof before));
}

TEST_F(Screen, OddWidthsStartEachRowOnAByte) {
    // The fourth pixel of row 0 fills the lowest two bits of the first data byte. The first pixel
    // of row 1 must start a new byte, at index 4 + 2 = 6, in its top two bits.
    SetPoint(3, 0, 1);
    SetPoint(0, 1, 2);
    ImageBlock b = MakeBlock(32);
    GetBlock(0, 0, 4, 1, b);  // 5 pixels: two bytes a row
    EXPECT_EQ(4u + 2 * 2, BlockBytes(5, 2));
    EXPECT_EQ(1, b.bytes[4] & 3);
    EXPECT_EQ(2, b.bytes[6] >> 6);
}

TEST_F(Screen, GetOrPutOffTheScreenEndsTheProgram) {
    ImageBlock b = MakeBlock(1028);
    // Status and message are both checked, so a program ended by some other error does not pass.
    auto ends = [](const std::function<void()>& f) {
        int status = RunHeadless(f);
        return status == 1 && LastEndMessage() == "Illegal function call";
    };
    EXPECT_TRUE(ends([&] { GetBlock(300, 0, 320, 10, b); }));
    EXPECT_TRUE(ends([&] { GetBlock(-1, 0, 5, 5, b); }));
    // The puts below need a valid block of 16 by 16 pixels. At 310 it would reach column 325 and
    // at 190 row 205, while 304 and 184 end exactly on 319 and 199.
    GetBlock(0, 0, 15, 15, b);
    EXPECT_TRUE(ends([&] { PutBlock(310, 0, b, PUT_PSET); }));
    EXPECT_TRUE(ends([&] { PutBlock(0, 190, b, PUT_PSET); }));
    // That rectangle needs 4 + 16 * 4 = 68 bytes.
    ImageBlock tiny = MakeBlock(8);
    EXPECT_TRUE(ends([&] { GetBlock(0, 0, 15, 15, tiny); })) << "block too small for the rectangle";
    EXPECT_EQ(0, RunHeadless([&] { PutBlock(304, 184, b, PUT_PSET); }));
}

TEST_F(Screen, PrintedCharactersOverwriteTheirWholeCell) {
    FillBox(0, 0, 319, 199, 2);
    // Rows and columns count from 1 in cells of 8 by 8 pixels, so row 3, column 5 covers x 32 to
    // 39 and y 16 to 23.
    Locate(3, 5);
    PrintText("A", false);
    EXPECT_EQ(0, Count(2, 32, 16, 39, 23));
    EXPECT_GT(Count(3, 32, 16, 39, 23), 0);
    EXPECT_EQ(64, Count(3, 32, 16, 39, 23) + Count(0, 32, 16, 39, 23));
    EXPECT_EQ(3, CursorRow());
    EXPECT_EQ(6, CursorCol());
    PrintText("", true);
    EXPECT_EQ(4, CursorRow());
    EXPECT_EQ(1, CursorCol());
    // The x and y fill columns 39 and 40, z goes to column 1 of the next row, and the cursor
    // stands after it.
    Locate(5, 39);
    PrintText("xyz", false);  // wraps after column 40
    EXPECT_EQ(6, CursorRow());
    EXPECT_EQ(2, CursorCol());
}

TEST_F(Screen, TheGraphicsScreenStartsWithCyanMagentaWhiteOnBlack) {
    EXPECT_EQ(0, ShownColor(0));
    EXPECT_EQ(3, ShownColor(1));
    EXPECT_EQ(5, ShownColor(2));
    EXPECT_EQ(7, ShownColor(3));
    // Colour set 0 with background 1: the other three colours change along with the background.
    SelectColorSet(0, 1);
    EXPECT_EQ(1, ShownColor(0));
    EXPECT_EQ(2, ShownColor(1));
    EXPECT_EQ(6, ShownColor(3));
    // Colour 6 is shown as brown, with its green at half strength, not as dark yellow.
    EXPECT_EQ(0xAA5500u, ShownRgb(3));
}

TEST_F(Screen, BothPalettePathsShowTheSameColours) {
    // Indexed by palette number, so row 0 is a filler. Colour c stands at c - 1, since colour 0 is
    // the background.
    const int expected[7][3] = {{0}, {2, 4, 6}, {10, 12, 14}, {3, 5, 7}, {11, 13, 15}, {3, 4, 7}, {11, 12, 15}};
    for (int16_t pal = 1; pal <= 6; ++pal)
        for (int16_t bg : {0, 1, 9}) {
            int shown[2][4];
            for (int mode = 0; mode < 2; ++mode) {
                gSettings.CGAMode = static_cast<int16_t>(mode);
                // SetPalette takes its arguments by reference and may change them, so it gets
                // copies and the loop variables stay intact.
                int16_t p = pal, b = bg;
                SetPalette(p, b);
                for (int c = 0; c < 4; ++c) shown[mode][c] = ShownColor(c);
            }
            for (int c = 0; c < 4; ++c) EXPECT_EQ(shown[0][c], shown[1][c]) << "palette " << pal << " colour " << c;
            EXPECT_EQ(bg, shown[0][0]);
            for (int c = 1; c < 4; ++c) EXPECT_EQ(expected[pal][c - 1], shown[0][c]);
        }
    // The settings are global and SetUp does not restore them, so a later test would otherwise
    // start in the other mode.
    gSettings.CGAMode = 0;
}

TEST_F(Screen, SetPaletteClampsAndHandsTheValuesBack) {
    SetPoint(1, 1, 3);
    // Palettes are limited to 1 to 6 and backgrounds to 0 to 15. The caller's variables receive
    // the limited values, here 6 and 15.
    int16_t p = 9, b = 20;
    SetPalette(p, b);
    EXPECT_EQ(6, p);
    EXPECT_EQ(15, b);
    EXPECT_EQ(0, GetPoint(1, 1)) << "the mode reset clears the screen";
    p = -2;
    b = -1;
    SetPalette(p, b);
    EXPECT_EQ(1, p);
    EXPECT_EQ(0, b);
}

}  // namespace
