// The game's lettering and small art as built into the game directory: the
// 3x5 glyphs, the 5x5 key icons, the 8x12 circle letters and the 16x16 icons,
// read through the DOS file services; and the 8x8 character set of the text
// grid.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "machine/files.h"
#include "machine/headless.h"
#include "machine/image_block.h"
#include "machine/screen.h"
#include "picture/picture_file.h"

namespace {

struct ArtSet {
    const char* prefix;   // DOS name up to the number
    const char* suffix;
    int count;
    int width, height;
    size_t blockBytes;    // the data length each file must bring
    size_t capacity;      // the block the game loads it into
    bool twoColour;       // colour 3 on colour 0 only
};

const ArtSet kSets[] = {
    {".\\assets\\3x5A_", ".cgf", 26, 3, 5, 9, kGlyphCapacity, true},
    {".\\assets\\3x5N_", ".cgf", 20, 3, 5, 9, kGlyphCapacity, true},
    {".\\assets\\5x5_", ".cgf", 6, 5, 5, 14, kTinyIconCapacity, true},
    {".\\assets\\8X12_", ".CG3", 26, 8, 12, 28, kKeyLetterCapacity, true},
    {".\\assets\\16x16_", ".cg3", 15, 16, 16, 68, kIconCapacity, false},
};

// Reads a built picture file with the game's own file services.
std::vector<uint8_t> ReadPictureFile(const std::string& dosName) {
    std::vector<uint8_t> bytes;
    int status = RunHeadless([&] {
        DosFile file;
        FileOpen(file, dosName, FileMode::BinaryInput);
        long length = FileLength(file);
        if (!FileReadBytes(file, bytes, static_cast<size_t>(length))) bytes.clear();
        FileClose(file);
    });
    EXPECT_EQ(status, 0) << dosName << ": " << LastEndMessage();
    return bytes;
}

std::string Name(const ArtSet& set, int i) { return set.prefix + std::to_string(i) + set.suffix; }

// The pixels of a block as one text, row after row, for comparisons.
std::string Pixels(const ImageBlock& b) {
    std::string s;
    for (int y = 0; y < BlockHeight(b); ++y)
        for (int x = 0; x < BlockWidth(b); ++x) s += static_cast<char>('0' + BlockPixel(b, x, y));
    return s;
}

class ArtFiles : public testing::Test {
protected:
    void SetUp() override {
        StartHeadless(QV_GAME_DIR);
        for (const ArtSet& set : kSets)
            for (int i = 1; i <= set.count; ++i) {
                std::vector<uint8_t> file = ReadPictureFile(Name(set, i));
                ImageBlock b;
                if (file.size() > 7) b.bytes.assign(file.begin() + 7, file.end());
                files_[set.prefix].push_back(file);
                blocks_[set.prefix].push_back(b);
            }
    }
    const ImageBlock& Block(const ArtSet& set, int i) { return blocks_[set.prefix][i - 1]; }
    std::map<std::string, std::vector<std::vector<uint8_t>>> files_;
    std::map<std::string, std::vector<ImageBlock>> blocks_;
};

TEST_F(ArtFiles, EveryFileIsASoundPictureOfItsSizeAndColours) {
    for (const ArtSet& set : kSets)
        for (int i = 1; i <= set.count; ++i) {
            SCOPED_TRACE(Name(set, i));
            const std::vector<uint8_t>& file = files_[set.prefix][i - 1];
            ASSERT_EQ(CheckPictureBytes(file, set.capacity), "");
            EXPECT_EQ(file[5] | (file[6] << 8), static_cast<int>(set.blockBytes));
            EXPECT_EQ(file.size(), 7 + set.blockBytes);
            const ImageBlock& b = Block(set, i);
            ASSERT_EQ(BlockWidth(b), set.width);
            ASSERT_EQ(BlockHeight(b), set.height);
            std::set<int> colours;
            for (char c : Pixels(b)) colours.insert(c - '0');
            EXPECT_TRUE(colours.count(3)) << "no colour-3 pixel";
            if (set.twoColour) {
                EXPECT_EQ(colours, (std::set<int>{0, 3}));
            }
        }
}

// A copy-and-paste slip in the art would show two signs alike.
TEST_F(ArtFiles, NoTwoPicturesOfASetAreAlike) {
    std::set<std::string> glyphs;   // letters and signs share the small text
    for (const ArtSet& set : kSets) {
        std::set<std::string> seen;
        for (int i = 1; i <= set.count; ++i) {
            std::string p = Pixels(Block(set, i));
            EXPECT_TRUE(seen.insert(p).second) << Name(set, i) << " repeats an earlier picture";
            if (set.width == 3) {
                EXPECT_TRUE(glyphs.insert(p).second) << Name(set, i) << " looks like another glyph";
            }
        }
    }
}

// "%" is drawn as "/" plus dots at its top-left and bottom-right corners, so
// "/" must run from the bottom left to the top right and leave those free.
TEST_F(ArtFiles, SlashLeavesRoomForThePercentDots) {
    const ImageBlock& slash = Block(kSets[1], 11);
    EXPECT_EQ(BlockPixel(slash, 2, 0), 3);
    EXPECT_EQ(BlockPixel(slash, 0, 4), 3);
    EXPECT_EQ(BlockPixel(slash, 0, 0), 0);
    EXPECT_EQ(BlockPixel(slash, 2, 4), 0);
}

// The circle letters are shown inverted as tiles side by side: each keeps a
// clear frame one pixel wide and a letter that reaches its full height.
TEST_F(ArtFiles, CircleLettersKeepAClearFrame) {
    for (int i = 1; i <= 26; ++i) {
        const ImageBlock& b = Block(kSets[3], i);
        SCOPED_TRACE(Name(kSets[3], i));
        for (int x = 0; x < 8; ++x) EXPECT_EQ(BlockPixel(b, x, 0) + BlockPixel(b, x, 11), 0);
        for (int y = 0; y < 12; ++y) EXPECT_EQ(BlockPixel(b, 0, y) + BlockPixel(b, 7, y), 0);
        int top = 0, bottom = 0;
        for (int x = 1; x < 7; ++x) top += BlockPixel(b, x, 1), bottom += BlockPixel(b, x, 10);
        EXPECT_GT(top, 0);
        EXPECT_GT(bottom, 0);
    }
}

bool Lit(const uint8_t* g, int x, int y) { return (g[y] & (0x80 >> x)) != 0; }

TEST(CharacterSet, PrintableCharactersAndTheMarksAreDrawnAndNothingElse) {
    const std::set<int> marks = {1, 3, 4, 14, 16, 17};
    std::set<std::string> seen;
    for (int code = 0; code < 256; ++code) {
        const uint8_t* g = Glyph8x8(static_cast<uint8_t>(code));
        std::string rows(reinterpret_cast<const char*>(g), 8);
        bool blank = rows == std::string(8, '\0');
        bool drawn = (code > 32 && code < 127) || marks.count(code);
        EXPECT_EQ(blank, !drawn) << "code " << code;
        if (drawn) {
            EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " looks like another";
        }
    }
}

// Text is set cell against cell with no gap: the right column and, but for
// descenders and the underline, the bottom row stay clear.
TEST(CharacterSet, CellsKeepTheirSpacing) {
    const std::string reachDown = "_,gjpqy";
    for (int code = 33; code < 127; ++code) {
        const uint8_t* g = Glyph8x8(static_cast<uint8_t>(code));
        SCOPED_TRACE(std::string("character ") + static_cast<char>(code));
        if (code != '_') {
            for (int y = 0; y < 8; ++y) EXPECT_FALSE(Lit(g, 7, y));
        }
        if (reachDown.find(static_cast<char>(code)) == std::string::npos) {
            EXPECT_EQ(g[7], 0);
        }
    }
    for (const char* s : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"})
        for (const char* c = s; *c; ++c) {
            const uint8_t* g = Glyph8x8(static_cast<uint8_t>(*c));
            EXPECT_NE(g[0], 0) << *c << " should stand the full height";
            EXPECT_NE(g[6], 0) << *c << " should stand the full height";
        }
}

// The menu pointer points right and its partner left: each has a single
// pixel at the tip, on the middle row.
TEST(CharacterSet, PointersPointTheirWay) {
    const uint8_t* right = Glyph8x8(16);
    const uint8_t* left = Glyph8x8(17);
    int rightTip = -1, leftTip = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            if (Lit(right, x, y) && x > rightTip) rightTip = x;
            if (Lit(left, x, y) && x < leftTip) leftTip = x;
        }
    int rightRows = 0, leftRows = 0;
    for (int y = 0; y < 8; ++y) rightRows += Lit(right, rightTip, y), leftRows += Lit(left, leftTip, y);
    EXPECT_EQ(rightRows, 1);
    EXPECT_EQ(leftRows, 1);
    EXPECT_TRUE(Lit(right, rightTip, 3));
    EXPECT_TRUE(Lit(left, leftTip, 3));
    EXPECT_GT(rightTip, 4);
    EXPECT_LT(leftTip, 2);
}

}  // namespace
