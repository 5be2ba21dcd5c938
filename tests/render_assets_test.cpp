// Loading the asset blocks from picture files, bad picture files, the
// backdrop and the board pattern.
#include <cstring>
#include <vector>

#include "render/text_renderers.h"
#include "render_fixture.h"
#include "state/puzzle_record.h"

using renderfix::Num;
using renderfix::RenderTest;
using renderfix::Shape;

namespace {

void WriteRaw(const std::string& dosName, const std::vector<uint8_t>& bytes) {
    DosFile f;
    FileOpen(f, dosName, FileMode::BinaryOutput);
    FileWriteBytes(f, bytes);
    FileClose(f);
}

bool SameImage(const ImageBlock& a, const ImageBlock& b) {
    if (BlockWidth(a) != BlockWidth(b) || BlockHeight(a) != BlockHeight(b)) return false;
    for (int y = 0; y < BlockHeight(a); ++y)
        for (int x = 0; x < BlockWidth(a); ++x)
            if (BlockPixel(a, x, y) != BlockPixel(b, x, y)) return false;
    return true;
}

// True when the screen rectangle at (x0, y0) shows block b exactly.
bool ScreenShows(int x0, int y0, const ImageBlock& b) {
    for (int y = 0; y < BlockHeight(b); ++y)
        for (int x = 0; x < BlockWidth(b); ++x)
            if (gScreen.pixels[y0 + y][x0 + x] != BlockPixel(b, x, y)) return false;
    return true;
}

void ExpectFileNotFound() {
    EXPECT_EQ(LastEndMessage().rfind("File not found", 0), 0u) << LastEndMessage();
}

// Letter n's 8x12 image: its number written into the first row's pixels.
ImageBlock LetterShape(int n) {
    return Shape(8, 12, [n](int x, int y) { return y == 0 ? (n >> (2 * (x % 4))) & 3 : (x + y) % 4; });
}

using AssetLoadTest = RenderTest;

TEST_F(AssetLoadTest, GlyphSetsFillEveryBlockInOrder) {
    for (int i = 1; i <= 26; ++i) EXPECT_TRUE(SameImage(gAssets.smallLetterGlyph[i], renderfix::GlyphShape(i))) << i;
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(SameImage(gAssets.smallSymbolGlyph[i], renderfix::GlyphShape(100 + i))) << i;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(BlockWidth(gAssets.tinyIcon[i]), 5);
        EXPECT_EQ(BlockPixel(gAssets.tinyIcon[i], 1, 0), (1 + i) % 4) << i;
    }
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(BlockWidth(gAssets.iconImage[i]), 16);
        EXPECT_EQ(BlockPixel(gAssets.iconImage[i], 3, 5), (15 + i) % 4) << i;
    }
    // The capacities stay those the blocks were created with.
    EXPECT_EQ(gAssets.smallLetterGlyph[1].bytes.size(), 32u);
    EXPECT_EQ(gAssets.smallSymbolGlyph[20].bytes.size(), 32u);
    EXPECT_EQ(gAssets.tinyIcon[6].bytes.size(), 52u);
    EXPECT_EQ(gAssets.iconImage[15].bytes.size(), 258u);
    EXPECT_EQ(gAssets.keyLetterImage[7].bytes.size(), 194u);
    EXPECT_EQ(gAssets.pictureBuffer.bytes.size(), 20068u);
    EXPECT_EQ(textScratch.bytes.size(), 1026u);
}

TEST_F(AssetLoadTest, MissingGlyphFileEndsWithFileNotFound) {
    FileDelete(".\\assets\\16x16_15.cg3");
    EXPECT_EQ(RunHeadless([] { LoadGlyphSets(); }), 1);
    ExpectFileNotFound();
}

TEST_F(AssetLoadTest, SurplusDataAndStoredAddressesAreAccepted) {
    // A 3x5 block (9 bytes) sent with 23 surplus bytes, saved from an odd
    // segment and offset: the block draws the same, the surplus is loaded.
    std::vector<uint8_t> file = PictureFileBytes(renderfix::GlyphShape(77));
    file[1] = 0x34, file[2] = 0x12, file[3] = 0xCD, file[4] = 0xAB;
    file[5] = 32;
    for (int i = 0; i < 23; ++i) file.push_back(static_cast<uint8_t>(0xA0 + i));
    WriteRaw(".\\assets\\3x5A_5.cgf", file);
    LoadGlyphSets();
    EXPECT_TRUE(SameImage(gAssets.smallLetterGlyph[5], renderfix::GlyphShape(77)));
    EXPECT_EQ(gAssets.smallLetterGlyph[5].bytes[31], 0xA0 + 22);
}

// Every kind of broken picture file ends the program with a message naming
// the file, and leaves the block as it was.
TEST_F(AssetLoadTest, BadPictureFilesEndTheProgramNamingTheFile) {
    const std::vector<uint8_t> good = PictureFileBytes(renderfix::GlyphShape(77));   // 7 + 9 bytes
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = good;   // more data than the 32-byte glyph block holds
        b[5] = 33;
        b.resize(7 + 33, 0x55);
        cases.push_back({"more than its block holds", b});
    }
    {
        std::vector<uint8_t> b = good;   // header says 9 bytes, 5 follow
        b.resize(7 + 5);
        cases.push_back({"shorter than its header", b});
    }
    {
        std::vector<uint8_t> b = good;
        b[0] = 0xFE;
        cases.push_back({"no 0xFD mark", b});
    }
    {
        std::vector<uint8_t> b = good;   // a 3-pixel block claiming 40 rows in 9 bytes
        b[9] = 40;
        cases.push_back({"more rows than it carries", b});
    }
    {
        std::vector<uint8_t> b = good;   // a block 4000 pixels wide in 9 bytes
        b[7] = 0x40, b[8] = 0x1F;
        cases.push_back({"wider than it carries", b});
    }
    cases.push_back({"cut inside the header", {0xFD, 0x00, 0xB8}});
    cases.push_back({"empty", {}});
    cases.push_back({"no block header", {0xFD, 0, 0, 0, 0, 2, 0, 6, 0}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreateAssetBlocks();
        LoadGlyphSets();
        const std::vector<uint8_t> before = gAssets.smallLetterGlyph[5].bytes;
        WriteRaw(".\\assets\\3x5A_5.cgf", c.bytes);
        EXPECT_EQ(RunHeadless([] { LoadGlyphSets(); }), 1);
        EXPECT_NE(LastEndMessage().find(".\\assets\\3x5A_5.cgf"), std::string::npos) << LastEndMessage();
        EXPECT_NE(LastEndMessage().rfind("File not found", 0), 0u);
        EXPECT_EQ(gAssets.smallLetterGlyph[5].bytes, before);
        renderfix::WriteGlyphSets();
    }
}

TEST_F(AssetLoadTest, KeyLettersLoadTheFirstSevenCircleLetters) {
    for (int n = 1; n <= 26; ++n) SavePicture(".\\assets\\8X12_" + Num(n) + ".CG3", LetterShape(n));
    LoadKeyLetters("ZAQMBKY");
    const int expect[7] = {26, 1, 17, 13, 2, 11, 25};
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(SameImage(gAssets.keyLetterImage[i], LetterShape(expect[i - 1]))) << i;

    // An eighth letter is never looked for: its file may be missing.
    FileDelete(".\\assets\\8X12_8.CG3");
    CreateAssetBlocks();
    LoadKeyLetters("ABCDEFGH");
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(SameImage(gAssets.keyLetterImage[i], LetterShape(i))) << i;

    // A short key word fills only its own places.
    CreateAssetBlocks();
    LoadKeyLetters("CAT");
    EXPECT_TRUE(SameImage(gAssets.keyLetterImage[3], LetterShape(20)));
    EXPECT_EQ(BlockWidth(gAssets.keyLetterImage[4]), 0);

    EXPECT_EQ(RunHeadless([] { LoadKeyLetters("ABCHDEF"); }), 1);
    ExpectFileNotFound();
}

TEST_F(AssetLoadTest, BackdropPartsPutTheirPicturesAndEnlargeTheBuffer) {
    ImageBlock top = Shape(320, 165, [](int x, int y) { return (x * 3 + y) % 4; });
    ImageBlock foot = Shape(320, 35, [](int x, int y) { return (x + y * 7) % 4; });
    SavePicture(".\\assets\\GS1.CGA", top);
    SavePicture(".\\assets\\GS2.CGA", foot);

    DrawBackdrop(1);
    EXPECT_EQ(gAssets.pictureBuffer.bytes.size(), 20248u);
    EXPECT_TRUE(ScreenShows(0, 0, top));
    DrawBackdrop(2);
    EXPECT_TRUE(ScreenShows(0, 165, foot));
    EXPECT_TRUE(ScreenShows(0, 0, top));

    OpenGraphics();
    CreateAssetBlocks();
    uint64_t version = gScreen.version;
    DrawBackdrop(3);
    DrawBackdrop(0);
    EXPECT_EQ(gScreen.version, version);
    EXPECT_EQ(gAssets.pictureBuffer.bytes.size(), 20248u);

    FileDelete(".\\assets\\GS2.CGA");
    EXPECT_EQ(RunHeadless([] { DrawBackdrop(2); }), 1);
    ExpectFileNotFound();
}

class PatternTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        gPuzzle.PatternName = "weave";
        gPuzzle.BoardColor = 2;
        SavePicture(".\\patdata\\weave.cgf", tile);
        BusyScreen();
        std::memcpy(before, gScreen.pixels, sizeof before);
    }
    static int Busy(int x, int y) { return (x / 2 + y * 3) % 4; }
    ImageBlock tile = Shape(16, 16, [](int x, int y) { return (x * x + y) % 4; });
    uint8_t before[kScreenH][kScreenW];
};

// Outside the board area the screen is as before; inside, each pixel is
// expected(x, y).
template <class F>
void ExpectBoard(const uint8_t (&before)[kScreenH][kScreenW], F expected) {
    int wrong = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            bool board = x >= 1 && x <= 248 && y >= 1 && y <= 176;
            int want = board ? expected(x, y) : before[y][x];
            if (gScreen.pixels[y][x] != want && ++wrong < 5) ADD_FAILURE() << "at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PatternTest, TilesCoverTheBoardAndTheSpillIsUndone) {
    auto tileAt = [this](int x, int y) { return BlockPixel(tile, (x - 1) % 16, (y - 1) % 16); };

    gPuzzle.BoardStylePref = 1;   // filled, then tiles put PSET
    DrawPattern();
    ExpectBoard(before, tileAt);

    std::memcpy(gScreen.pixels, before, sizeof before);
    gPuzzle.BoardStylePref = 2;   // tiles XOR over what is there
    DrawPattern();
    ExpectBoard(before, [&](int x, int y) { return Busy(x, y) ^ tileAt(x, y); });

    std::memcpy(gScreen.pixels, before, sizeof before);
    gPuzzle.BoardStylePref = 0;
    gPuzzle.PatternName = "WEAVE";   // found whatever the case of its name
    DrawPattern();
    ExpectBoard(before, tileAt);
}

TEST_F(PatternTest, MissingOrNoPatternOnlyFillsWhenAsked) {
    gPuzzle.PatternName = "absent";
    gPuzzle.BoardStylePref = 1;
    DrawPattern();
    // The fill reaches column 249 when no strip is put back over it.
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            bool filled = x >= 1 && x <= 249 && y >= 1 && y <= 175;
            ASSERT_EQ(gScreen.pixels[y][x], filled ? 2 : before[y][x]) << x << "," << y;
        }

    for (const char* none : {"N", "n", ""}) {
        std::memcpy(gScreen.pixels, before, sizeof before);
        gPuzzle.PatternName = none;
        DrawPattern();
        EXPECT_EQ(std::memcmp(gScreen.pixels, before, sizeof before), 0) << none;
    }
}

}  // namespace

namespace {

// The renderers' colour pairs rely on the shipped small glyphs being 3x5 and
// drawn in colour 3 on colour 0.
TEST(ShippedGlyphs, AreThreeByFiveInColourThreeOnZero) {
    StartHeadless(QV_GAME_DIR);
    CreateAssetBlocks();
    for (int set = 0; set < 2; ++set)
        for (int i = 1; i <= (set ? 20 : 26); ++i) {
            std::string name = std::string(".\\assets\\3x5") + (set ? "N_" : "A_") + Num(i) + ".cgf";
            ImageBlock glyph = MakeBlock(kGlyphCapacity);
            ASSERT_EQ(RunHeadless([&] { LoadPicture(name, glyph); }), 0) << LastEndMessage();
            EXPECT_EQ(BlockWidth(glyph), 3) << name;
            EXPECT_EQ(BlockHeight(glyph), 5) << name;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3; ++x) {
                    int c = BlockPixel(glyph, x, y);
                    EXPECT_TRUE(c == 0 || c == 3) << name << " " << x << "," << y;
                }
        }
}

}  // namespace
