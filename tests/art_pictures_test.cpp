// The generated pictures, icons and patterns in the game directory: each is a
// sound picture file of the size its screen expects, and keeps clear the
// places where the game writes over it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/image_block.h"
#include "picture/picture_file.h"

namespace {

// Both corners belong to the rectangle: {2, 33, 62, 39} is 61 pixels wide and 7 high.
struct Rect {
    int x1, y1, x2, y2;
};

// A file that can't be opened gives an empty vector, so callers check the size or the picture
// check's result.
std::vector<uint8_t> ReadGameFile(const std::string& rel) {
    std::ifstream in(std::string(QV_GAME_DIR) + "/" + rel, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The image block of a picture file that has passed CheckPictureBytes.
ImageBlock BlockOf(const std::vector<uint8_t>& file) {
    ImageBlock b;
    // The block starts after the 7-byte file header, so the file must hold at least 7 bytes.
    b.bytes.assign(file.begin() + 7, file.end());
    return b;
}

// Pixels of a block inside r (block coordinates) that are not colour 0.
int InkIn(const ImageBlock& b, Rect r) {
    int ink = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) ink += BlockPixel(b, x, y) != 0;
    return ink;
}

// Scans the whole block, so the counts for colours 0 to 3 of a 16x16 tile add up to 256.
int CountColour(const ImageBlock& b, int colour) {
    int n = 0;
    for (int y = 0; y < BlockHeight(b); ++y)
        for (int x = 0; x < BlockWidth(b); ++x) n += BlockPixel(b, x, y) == colour;
    return n;
}

struct Expected {
    std::string file;
    int width, height;
    size_t capacity;   // the block the game loads it into
};

const std::string kIcons[] = {"ACORN", "ANCHOR", "BOOK", "CASTLE", "COMET", "CROWN",
                              "FISH", "FLOWER", "LEAF", "MOON", "SHELL", "STAR"};
const std::string kPatterns[] = {"BRICK", "WEAVE", "DOTS", "WAVES", "DIAMOND", "CHECK"};
const std::string kBoards[] = {"HILLS", "SEA", "CITY", "FOREST"};

std::vector<Expected> AllPictures() {
    std::vector<Expected> all = {
        {"assets/GS1.CGA", 320, 40, kPictureEnlarged},   {"assets/GS2.CGA", 320, 35, kPictureEnlarged},
        {"assets/STOP.PIC", 320, 200, kPictureCapacity}, {"assets/TIMER1.PIC", 320, 200, kPictureCapacity},
        {"assets/COLFIN.PIC", 320, 200, kPictureCapacity}, {"assets/lev.PIC", 120, 100, kPictureEnlarged},
    };
    for (const auto& n : kIcons) all.push_back({"icons/" + n + ".CGF", 16, 16, kLocalIconCapacity});
    for (const auto& n : kPatterns) all.push_back({"patdata/" + n + ".cgf", 16, 16, kLocalIconCapacity});
    for (const auto& n : kBoards) all.push_back({"PICDATA/" + n + ".pic", 320, 200, kPictureCapacity});
    return all;
}

// Reports a bad picture as a test failure but lets the test go on. A file of 11 bytes or fewer has
// no pixel data after its 7-byte header and the block's own 4 leading bytes, so it gives an empty
// block. The wide limit of 65535 leaves the real capacities to the test that goes through
// AllPictures.
ImageBlock LoadChecked(const std::string& rel) {
    std::vector<uint8_t> file = ReadGameFile(rel);
    EXPECT_EQ(CheckPictureBytes(file, 65535), "") << rel;
    return file.size() > 11 ? BlockOf(file) : ImageBlock{};
}

TEST(ArtPictures, EveryFileIsASoundPictureOfItsSize) {
    for (const Expected& e : AllPictures()) {
        std::vector<uint8_t> file = ReadGameFile(e.file);
        // ASSERT ends the test here, because BlockOf can't skip the header of an empty file.
        ASSERT_FALSE(file.empty()) << e.file << " is missing";
        EXPECT_EQ(CheckPictureBytes(file, e.capacity), "") << e.file;
        ImageBlock b = BlockOf(file);
        EXPECT_EQ(BlockWidth(b), e.width) << e.file;
        EXPECT_EQ(BlockHeight(b), e.height) << e.file;
        EXPECT_EQ(file.size(), 7 + BlockBytes(e.width, e.height)) << e.file;
    }
    // Fixed numbers check the size formula itself: at four pixels a byte, 320x200 takes 16000
    // bytes plus 4 leading ones, and 16x16 takes 64 plus 4.
    EXPECT_EQ(ReadGameFile("assets/STOP.PIC").size(), 7u + 16004u);
    EXPECT_EQ(ReadGameFile("icons/STAR.CGF").size(), 7u + 68u);
}

TEST(ArtPictures, MenuPicturesLeaveTheirTextAreasClear) {
    ImageBlock band = LoadChecked("assets/GS2.CGA");
    EXPECT_EQ(InkIn(band, {50, 0, 282, 15}), 0);
    EXPECT_GT(InkIn(band, {0, 16, 319, 34}), 100) << "the band should carry some decoration";
    // The collections screen clears (2,33)-(62,48) over the banner.
    ImageBlock banner = LoadChecked("assets/GS1.CGA");
    // The banner is 40 rows high, so only rows 33 to 39 of the cleared area fall on it.
    EXPECT_EQ(InkIn(banner, {2, 33, 62, 39}), 0);
    EXPECT_GT(InkIn(banner, {40, 4, 280, 32}), 2000) << "the banner should carry the name";
}

TEST(ArtPictures, FailureScreensKeepTheirTextAreasPlain) {
    const Rect areas[] = {{45, 5, 275, 17}, {192, 72, 319, 135}, {208, 168, 319, 183}};
    for (const char* file : {"assets/STOP.PIC", "assets/TIMER1.PIC"}) {
        ImageBlock b = LoadChecked(file);
        // One list serves both pictures, so moving a text area on either screen means checking the
        // two together.
        for (const Rect& r : areas) EXPECT_EQ(InkIn(b, r), 0) << file << " at " << r.x1 << "," << r.y1;
        EXPECT_GT(InkIn(b, {0, 20, 190, 199}), 2000) << file << " should show its motif";
    }
}

TEST(ArtPictures, CelebrationLeavesTheTextRowsReadable) {
    ImageBlock b = LoadChecked("assets/COLFIN.PIC");
    // The banner row, the congratulation rows and the key hint at the foot.
    const Rect areas[] = {{64, 8, 247, 15}, {160, 48, 311, 111}, {176, 32, 303, 39}, {184, 184, 303, 199}};
    // The areas follow the 8-pixel text grid: x 64 to 247 is 184 pixels, room for the 23
    // characters of "! Collection Complete !".
    for (const Rect& r : areas) EXPECT_EQ(InkIn(b, r), 0) << r.x1 << "," << r.y1;
}

// lev.PIC goes XOR at (200,0) and at (0,100) over the puzzle-complete screen;
// in neither place may it touch the heading, the frame box, the icons and
// statistics, or the next-puzzle line.
TEST(ArtPictures, GarlandStaysOffThePuzzleCompleteTexts) {
    ImageBlock b = LoadChecked("assets/lev.PIC");
    const Rect texts[] = {{96, 24, 223, 31}, {58, 38, 264, 142}, {150, 150, 262, 156}, {178, 177, 290, 190}};
    // At 120x100 the picture covers x 200-319, y 0-99 in the first place and x 0-119, y 100-199 in
    // the second.
    const int places[2][2] = {{200, 0}, {0, 100}};
    int ink = 0;
    for (const auto& p : places)
        for (int y = 0; y < BlockHeight(b); ++y)
            for (int x = 0; x < BlockWidth(b); ++x) {
                // XOR with colour 0 leaves the screen as it was, so clear pixels may lie over
                // text.
                if (BlockPixel(b, x, y) == 0) continue;
                ++ink;
                // Block to screen coordinates: pixel (23,24) in the first place lands on (223,24),
                // the heading's last column, and would fail, while (24,24) lands just right of it.
                int sx = p[0] + x, sy = p[1] + y;
                for (const Rect& r : texts)
                    EXPECT_FALSE(sx >= r.x1 && sx <= r.x2 && sy >= r.y1 && sy <= r.y2)
                        << "pixel " << x << "," << y << " lands on text at " << sx << "," << sy;
            }
    // Each inked pixel is counted once per place, so the picture needs at least 201 of them.
    EXPECT_GT(ink, 400);
}

TEST(ArtPictures, BoardPicturesAreQuietAndStayInsideTheBoard) {
    for (const auto& n : kBoards) {
        ImageBlock b = LoadChecked("PICDATA/" + n + ".pic");
        EXPECT_EQ(InkIn(b, {250, 0, 319, 199}), 0) << n << " reaches into the side panel";
        EXPECT_EQ(InkIn(b, {0, 176, 249, 199}), 0) << n << " reaches into the key-help panel";
        // The top row and left column stay clear as well. Counts can't be negative, so a sum of 0
        // means both are empty.
        EXPECT_EQ(InkIn(b, {0, 0, 249, 0}) + InkIn(b, {0, 0, 0, 175}), 0) << n;
        EXPECT_EQ(CountColour(b, 3), 0) << n;
        // One percent of the 64000 pixels: fewer than 640 may have colour 2.
        EXPECT_LT(CountColour(b, 2), 320 * 200 / 100) << n;
        // Multiplying before dividing keeps the integer result exact: more than 54400 pixels must
        // stay colour 0. With over 300 of colour 1 also required, a blank picture fails too.
        EXPECT_GT(CountColour(b, 0), 320 * 200 * 85 / 100) << n;
        EXPECT_GT(CountColour(b, 1), 300) << n << " should show a scene";
    }
}

TEST(ArtPictures, PatternTilesAreLowContrast) {
    for (const auto& n : kPatterns) {
        ImageBlock b = LoadChecked("patdata/" + n + ".cgf");
        EXPECT_EQ(CountColour(b, 3), 0) << n;
        EXPECT_LE(CountColour(b, 2), 4) << n;
        // 256 * 6 / 10 rounds down to 153, so at least 153 of the tile's 256 pixels stay colour 0.
        EXPECT_GE(CountColour(b, 0), 256 * 6 / 10) << n;
        EXPECT_GT(CountColour(b, 1), 0) << n;
    }
}

}  // namespace
