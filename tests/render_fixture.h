// A temporary game folder with small made-up glyph sets, so renderer tests do
// not depend on how the real art looks.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine/case_and_blanks.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "machine/image_block.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/assets.h"
#include "shell/game_reset.h"
#include "tests/test_support.h"

namespace renderfix {

inline std::string MakeGameRoot() {
    std::string pattern = MakeTempGameDir();
    EXPECT_FALSE(pattern.empty());
    std::filesystem::create_directories(pattern + "/assets");
    std::filesystem::create_directories(pattern + "/patdata");
    return pattern;
}

inline std::string Num(int n) { return TrimBlanks(NumText(static_cast<float>(n))); }

// A w x h block whose pixel (x, y) is colourAt(x, y).
template <class F>
ImageBlock Shape(int w, int h, F colourAt) {
    ImageBlock b = MakeBlock(BlockBytes(w, h));
    InitBlock(b, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetBlockPixel(b, x, y, colourAt(x, y));
    return b;
}

// Glyph k of a set: colour 3 on colour 0, different for every k, never blank
// and never full.  The "/" glyph (symbol 11) keeps its top-left and
// bottom-right pixels clear so the dots of "%" show.
inline ImageBlock GlyphShape(int k) {
    return Shape(3, 5, [k](int x, int y) {
        if (k == 111 && ((x == 0 && y == 0) || (x == 2 && y == 4))) return 0;
        unsigned bits = (static_cast<unsigned>(k) * 7919u + 12345u) & 0x7FFFu;
        return ((bits >> (y * 3 + x)) & 1u) ? 3 : 0;
    });
}

// Writes the 67 glyph and icon files (letters k = 1..26, symbols k = 101..120,
// tiny icons and icons coloured by their number).
inline void WriteGlyphSets() {
    for (int i = 1; i <= 26; ++i) SavePicture(".\\assets\\3x5A_" + Num(i) + ".cgf", GlyphShape(i));
    for (int i = 1; i <= 20; ++i) SavePicture(".\\assets\\3x5N_" + Num(i) + ".cgf", GlyphShape(100 + i));
    for (int i = 1; i <= 6; ++i)
        SavePicture(".\\assets\\5x5_" + Num(i) + ".cgf", Shape(5, 5, [i](int x, int y) { return (x + y + i) % 4; }));
    for (int i = 1; i <= 15; ++i)
        SavePicture(".\\assets\\16x16_" + Num(i) + ".cg3",
                    Shape(16, 16, [i](int x, int y) { return (x * y + i) % 4; }));
}

// Fresh headless machine on a new game folder with the glyph sets loaded and
// the graphics screen open.
class RenderTest : public testing::Test {
protected:
    void SetUp() override {
        root = MakeGameRoot();
        StartHeadless(root);
        ResetGameState();
        CreateAssetBlocks();
        WriteGlyphSets();
        LoadGlyphSets();
        OpenGraphics();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Fills the whole screen with a busy pattern of all four colours.
    static void BusyScreen() {
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) gScreen.pixels[y][x] = static_cast<uint8_t>((x / 2 + y * 3) % 4);
    }

    std::string root;
};

}  // namespace renderfix
