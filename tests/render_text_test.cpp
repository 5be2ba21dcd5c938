// The text renderers: glyph selection, the small-glyph layout and its special
// characters, the colour pairs on the real get and put, and the framed text.
#include <cstring>
#include <functional>
#include <vector>

#include "render/text_renderers.h"
#include "render_fixture.h"
#include "state/puzzle_record.h"

using renderfix::GlyphShape;
using renderfix::RenderTest;

namespace {

using Screen = std::vector<uint8_t>;

Screen Snapshot() { return Screen(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH); }

// The fixture glyph a character should be drawn with, by the game's table,
// or -1 when it has none.
int GlyphNumber(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    static const std::string kSymbols = "1234567890/-_#<>.,:?";
    size_t at = kSymbols.find(c);
    return at == std::string::npos || c == '\0' ? -1 : 100 + static_cast<int>(at) + 1;
}

// Whether pixel (dx, dy) of a small-glyph text, relative to its top-left, is
// a text pixel; "%" is the "/" glyph with its two dots.
bool TextPixel(const std::string& text, int dx, int dy, bool percentDots = true) {
    size_t i = static_cast<size_t>(dx / 4);
    int gx = dx % 4;
    if (i >= text.size() || gx == 3 || dy < 0 || dy > 4) return false;
    char c = text[i];
    if (c == '%') {
        if (!percentDots) return false;
        return (gx == 0 && dy == 0) || (gx == 2 && dy == 4) || BlockPixel(GlyphShape(111), gx, dy) == 3;
    }
    int n = GlyphNumber(c);
    return n > 0 && BlockPixel(GlyphShape(n), gx, dy) == 3;
}

// Compares the whole screen with `before` changed inside (x0..x1, y0..y1) to
// inside(x, y).
void ExpectScreen(const Screen& before, int x0, int y0, int x1, int y1, const std::function<int(int, int)>& inside) {
    int wrong = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            int want = in ? inside(x, y) : before[y * kScreenW + x];
            if (gScreen.pixels[y][x] != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(gScreen.pixels[y][x]) << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

using TextTest = RenderTest;

TEST_F(TextTest, GlyphTableSelectsByExactCharacter) {
    for (char c : std::string("ABCMZ1234567890/-_#<>.,:?")) {
        const ImageBlock* glyph = SmallGlyph(c);
        ASSERT_NE(glyph, nullptr) << c;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(BlockPixel(*glyph, x, y), BlockPixel(GlyphShape(GlyphNumber(c)), x, y)) << c;
    }
    for (char c : std::string("az %!@*;'\"\0", 11)) EXPECT_EQ(SmallGlyph(c), nullptr) << int(c);
}

TEST_F(TextTest, SmallTextDrawsCapitalsClearsSpacesSkipsTheRest) {
    BusyScreen();
    Screen before = Snapshot();
    std::string text = "ABC abc";
    DrawSmallText(text, 20, 30);
    EXPECT_EQ(text, "ABC abc");
    ExpectScreen(before, 20, 30, 47, 35, [&](int x, int y) {
        int dx = x - 20, dy = y - 30;
        if (dx >= 12 && dx <= 15) return 0;                        // the space's 4x6 cell
        if (dx < 12 && dx % 4 != 3 && dy < 5) return TextPixel(text, dx, dy) ? 3 : 0;
        return int(before[y * kScreenW + x]);                      // gaps, last row, small letters
    });
}

TEST_F(TextTest, SmallTextNinetyNineRuleAndUnknownCharacters) {
    BusyScreen();
    Screen before = Snapshot();
    std::string text = ".995";
    DrawSmallText(text, 100, 100);
    EXPECT_EQ(text, "9");
    ExpectScreen(before, 100, 100, 102, 104, [](int x, int y) { return TextPixel("9", x - 100, y - 100) ? 3 : 0; });

    // Three characters are not replaced; a character without a glyph still
    // takes its four pixels; "%" is "/" with two dots.
    for (std::string shown : {".99", "A!B", "1%2"}) {
        SCOPED_TRACE(shown);
        std::memcpy(gScreen.pixels, before.data(), before.size());
        std::string same = shown;
        DrawSmallText(same, 100, 100);
        EXPECT_EQ(same, shown);
        ExpectScreen(before, 100, 100, 110, 104, [&](int x, int y) {
            int dx = x - 100;
            if (dx % 4 == 3 || shown[dx / 4] == '!') return int(before[y * kScreenW + x]);
            return TextPixel(shown, dx, y - 100) ? 3 : 0;
        });
    }
}

// Every pair of the table, drawn over all four colours: inside the text's
// rectangle text pixels show the foreground and all others the background.
TEST_F(TextTest, ColorTextEveryPairOverAnyBackground) {
    const std::string text = "Q%7 Z.";
    const int x0 = 41, y0 = 50, x1 = x0 + 4 * 6 - 2, y1 = y0 + 4;
    for (const ColorPair& pair : kColorPairTable) {
        SCOPED_TRACE(testing::Message() << "fg " << pair.fg << " bg " << pair.bg);
        BusyScreen();
        Screen before = Snapshot();
        DrawColorText(text, x0, y0, pair.fg, pair.bg);
        ExpectScreen(before, x0, y0, x1, y1,
                     [&](int x, int y) { return TextPixel(text, x - x0, y - y0) ? pair.fg : pair.bg; });
    }
    // Not a pair of the table: the plain text in colour 3 on colour 0.
    for (auto [fg, bg] : std::vector<std::pair<float, float>>{{3, 0}, {2, 2}, {1.5f, 0}, {0, 3.25f}, {4, 1}, {-1, 3}}) {
        SCOPED_TRACE(testing::Message() << "fg " << fg << " bg " << bg);
        BusyScreen();
        Screen before = Snapshot();
        DrawColorText(text, x0, y0, fg, bg);
        ExpectScreen(before, x0, y0, x1, y1, [&](int x, int y) { return TextPixel(text, x - x0, y - y0) ? 3 : 0; });
    }
}

TEST_F(TextTest, ColorTextRectangleAndLimits) {
    // fg 0 on bg 3: colour-0 glyphs on a colour-3 rectangle 4L-1 by 5.
    DrawColorText("AB", 0, 0, 0, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            int want = (x <= 6 && y <= 4) ? (TextPixel("AB", x, y) ? 0 : 3) : 0;
            ASSERT_EQ(gScreen.pixels[y][x], want) << x << "," << y;
        }
    // An empty text draws nothing, even at the screen's left edge.
    uint64_t version = gScreen.version;
    DrawColorText("", 0, 10, 1, 0);
    EXPECT_EQ(gScreen.version, version);
    // Eighty characters fit from x = 0, not from x = 2.
    const std::string line(80, 'W');
    EXPECT_EQ(RunHeadless([&] { DrawColorText(line, 0, 100, 2, 1); }), 0);
    EXPECT_EQ(RunHeadless([&] { DrawColorText(line, 2, 100, 2, 1); }), 1);
    EXPECT_EQ(RunHeadless([&] { DrawColorText("A", 10, 196, 2, 1); }), 1);
}

bool CellPixel(const std::string& text, int dx, int dy) {
    const uint8_t* g = Glyph8x8(static_cast<uint8_t>(text[dx / 8]));
    return (g[dy] & (0x80 >> (dx % 8))) != 0;
}

TEST_F(TextTest, CellTextEveryPairOverAnyBackground) {
    const std::string text = "Wq8#";
    const int row = 5, col = 10, x0 = 72, y0 = 32;
    for (const ColorPair& pair : kColorPairTable) {
        SCOPED_TRACE(testing::Message() << "fg " << pair.fg << " bg " << pair.bg);
        BusyScreen();
        Screen before = Snapshot();
        DrawCellText(text, row, col, pair.fg, pair.bg);
        ExpectScreen(before, x0, y0, x0 + 31, y0 + 7,
                     [&](int x, int y) { return CellPixel(text, x - x0, y - y0) ? pair.fg : pair.bg; });
        EXPECT_EQ(CursorRow(), row);
        EXPECT_EQ(CursorCol(), col + 4);
    }
}

TEST_F(TextTest, CellTextOutsideTheTableDrawsNothing) {
    BusyScreen();
    Screen before = Snapshot();
    Locate(2, 3);
    for (auto [fg, bg] : std::vector<std::pair<float, float>>{{2, 2}, {3, 0}, {1.5f, 0}, {0, 4}, {-1, 1}}) {
        DrawCellText("HELLO", 10, 10, fg, bg);
        EXPECT_TRUE(Snapshot() == before) << fg << " on " << bg;
        EXPECT_EQ(CursorRow(), 2);
        EXPECT_EQ(CursorCol(), 3);
    }
    // An empty text moves the cursor and draws nothing.
    DrawCellText("", 7, 1, 1, 0);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CursorCol(), 1);
    // The text must end by column 40.
    EXPECT_EQ(RunHeadless([] { DrawCellText("ABC", 1, 38, 1, 0); }), 0);
    EXPECT_EQ(RunHeadless([] { DrawCellText("ABCD", 1, 38, 1, 0); }), 1);
    EXPECT_EQ(textScratch.bytes.size(), kTextScratchCapacity);
}

TEST_F(TextTest, CellTextScratchHoldsSixtyThreeCharacters) {
    // PutCellText fills and puts as it is told, here on the 80-wide strip that
    // only a larger scratch could hold; 63 characters fit the normal one.
    EXPECT_GE(textScratch.bytes.size(), BlockBytes(8 * 63, 8));
    EXPECT_LT(textScratch.bytes.size(), BlockBytes(8 * 64, 8));
    PutCellText("ABCDEFGHIJ", 3, 1, 1, PUT_AND);
    for (int x = 0; x < 80; ++x)
        for (int y = 16; y < 24; ++y)
            ASSERT_EQ(gScreen.pixels[y][x], CellPixel("ABCDEFGHIJ", x, y - 16) ? 1 : 0) << x << "," << y;
}

class FramedTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        gPuzzle.AccentColor = 1;
        gPuzzle.FrameColor = 2;
        gPuzzle.BoardColor = 3;
        gPuzzle.PuzzleBackColor = 0;
    }
};

TEST_F(FramedTest, FrameStylesOneAndTwoMoveTheText) {
    for (float style : {1.0f, 2.0f}) {
        SCOPED_TRACE(style);
        OpenGraphics();
        float x = 10, y = 20;
        DrawFramedText("AB", x, y, 2, style);   // R = 18
        EXPECT_EQ(x, 12);
        EXPECT_EQ(y, 22);
        for (int py = 18; py <= 32; ++py)
            for (int px = 8; px <= 24; ++px) {
                int want = 0;
                bool accentBox = px >= 10 && px <= 20 && py >= 20 && py <= 28;
                bool accentEdge = accentBox && (px == 10 || px == 20 || py == 20 || py == 28);
                if (style == 1) {
                    if (accentEdge) want = 1;
                    if ((py == 29 && px >= 11 && px <= 20) || (px == 21 && py >= 21 && py <= 29)) want = 2;
                } else {
                    if ((px == 21 && py >= 20 && py <= 29) || (py == 29 && px >= 11 && px <= 21)) want = 2;
                    if (accentBox) want = 1;
                }
                if (TextPixel("AB", px - 12, py - 22)) want |= 3;   // glyphs put OR
                ASSERT_EQ(gScreen.pixels[py][px], want) << px << "," << py;
            }
    }
}

TEST_F(FramedTest, PlatesTakeThePuzzleColoursAndKeepThePosition) {
    const int colour[7] = {0, 0, 0, 1, 2, 3, 0};
    for (int style : {0, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(style);
        BusyScreen();
        Screen before = Snapshot();
        float x = 50, y = 60;
        DrawFramedText("ZZ", x, y, 0, static_cast<float>(style));   // no glyphs
        EXPECT_EQ(x, 50);
        EXPECT_EQ(y, 60);
        if (style >= 3 && style <= 6)
            ExpectScreen(before, 49, 59, 57, 65, [&](int, int) { return colour[style]; });
        else
            EXPECT_TRUE(Snapshot() == before);
    }
    // A style that is not a whole number draws no frame.
    BusyScreen();
    Screen before = Snapshot();
    float x = 50, y = 60;
    DrawFramedText("ZZ", x, y, 0, 1.5f);
    EXPECT_EQ(x, 50);
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(FramedTest, PutModesSpacesAndPercent) {
    const std::string text = "K3 %,";
    struct Case {
        float mode;
        std::function<int(int s, int b)> put;
    };
    const std::vector<Case> cases = {
        {1, [](int s, int b) { return s & b; }},
        {2, [](int s, int b) { return s | b; }},
        {3, [](int, int b) { return 3 - b; }},
        {4, [](int s, int b) { return s ^ b; }},
        {0, [](int s, int) { return s; }},
        {5, [](int s, int) { return s; }},
        {2.5f, [](int s, int) { return s; }},
    };
    for (float style : {0.0f, 3.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "style " << style << " mode " << c.mode);
            BusyScreen();
            if (style == 3) FillBox(99, 79, 119, 85, gPuzzle.AccentColor);
            Screen under = Snapshot();
            float x = 100, y = 80;
            DrawFramedText(text, x, y, c.mode, style);
            for (int py = 78; py <= 88; ++py)
                for (int px = 96; px <= 124; ++px) {
                    int dx = px - 100, dy = py - 80, s = under[py * kScreenW + px];
                    int want = s;
                    bool glyphCell = dx >= 0 && dx < 20 && dx % 4 != 3 && dy >= 0 && dy <= 4;
                    char ch = glyphCell ? text[dx / 4] : '\0';
                    if (glyphCell && ch != ' ' && ch != '%')
                        want = c.put(s, TextPixel(text, dx, dy) ? 3 : 0);
                    if (style < 3 && dx >= 8 && dx <= 11 && dy >= 0 && dy <= 5) want = 0;   // the space
                    ASSERT_EQ(gScreen.pixels[py][px], want) << px << "," << py;
                }
        }
    }
}

}  // namespace
