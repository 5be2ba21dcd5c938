// Shared by the converter's tests: bitmaps made byte by byte, a fresh folder
// to convert in, the text screen as the user reads it and the CGA palettes.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "converter/tindrel.h"
#include "machine/headless.h"
#include "machine/image_block.h"
#include "machine/screen.h"
#include "render/picture_file.h"
#include "tests/test_support.h"

namespace tindrelfix {

using Pixels = std::function<int(int x, int y)>;

// The six CGA palettes as the report knows them: black, colours 1 to 3.
inline std::vector<ColorRgb> CgaColors(int p) {
    static const ColorRgb k[7][4] = {
        {},
        {{0, 0, 0}, {0, 191, 0}, {191, 0, 0}, {191, 191, 0}},
        {{0, 0, 0}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}},
        {{0, 0, 0}, {0, 191, 191}, {191, 0, 191}, {191, 191, 191}},
        {{0, 0, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}},
        {{0, 0, 0}, {0, 191, 191}, {191, 0, 0}, {191, 191, 191}},
        {{0, 0, 0}, {0, 255, 255}, {255, 0, 0}, {255, 255, 255}},
    };
    return {k[p][0], k[p][1], k[p][2], k[p][3]};
}

// A palette of `entries` entries: the given colours first, black after them.
inline std::vector<ColorRgb> Padded(std::vector<ColorRgb> colours, size_t entries = 256) {
    colours.resize(entries, ColorRgb{});
    return colours;
}

// How a made bitmap is stored.
struct BmpShape {
    bool topDown = false;
    int bits = 8;
    int compression = 0;
    bool clrUsedZero = false;   // colours-used field 0 (meaning 256) instead of the count
    int infoSize = 40;
};

inline void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An 8-bit bitmap of w x h pixels as drawing programs store it: rows padded
// to four bytes, bottom-up unless shape.topDown.
inline std::string MakeBmp(int w, int h, const std::vector<ColorRgb>& palette, const Pixels& pixel,
                           const BmpShape& shape = {}) {
    size_t rowBytes = (static_cast<size_t>(w) + 3) / 4 * 4;
    size_t paletteAt = 14 + shape.infoSize;
    size_t pixelsAt = paletteAt + 4 * palette.size();
    std::string s(pixelsAt + rowBytes * h, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    Put32(s, 10, static_cast<uint32_t>(pixelsAt));
    Put32(s, 14, shape.infoSize);
    Put32(s, 18, w);
    Put32(s, 22, static_cast<uint32_t>(shape.topDown ? -h : h));
    s[26] = 1;
    s[28] = static_cast<char>(shape.bits);
    Put32(s, 30, shape.compression);
    Put32(s, 34, static_cast<uint32_t>(rowBytes * h));
    Put32(s, 46, shape.clrUsedZero ? 0 : static_cast<uint32_t>(palette.size()));
    // Later header kinds carry colour masks and a colour space here.
    for (size_t i = 54; i < paletteAt; ++i) s[i] = static_cast<char>(0x40 + i % 32);
    for (size_t i = 0; i < palette.size(); ++i) {
        s[paletteAt + 4 * i] = static_cast<char>(palette[i].blue);
        s[paletteAt + 4 * i + 1] = static_cast<char>(palette[i].green);
        s[paletteAt + 4 * i + 2] = static_cast<char>(palette[i].red);
    }
    for (int y = 0; y < h; ++y) {
        int row = shape.topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) s[pixelsAt + row * rowBytes + x] = static_cast<char>(pixel(x, y));
    }
    return s;
}

// A busy picture in the four colours, different in every row and column.
inline int Busy(int x, int y) { return (x * 7 + y * 3 + (x * y) / 11) % 4; }

// Palettes to detect: the colours stand in palette order black, 1, 2, 3 at
// indexes 0 to 3 unless a case says otherwise.
struct PaletteCase {
    const char* what;
    std::vector<ColorRgb> palette;
    int want;   // 0: no palette detected
};

inline std::vector<PaletteCase> PaletteCases() {
    std::vector<PaletteCase> cases;
    for (int p = 1; p <= 6; ++p) cases.push_back({"palette", Padded(CgaColors(p)), p});
    cases.push_back({"3 with red for magenta is 5", Padded({{0, 0, 0}, {0, 191, 191}, {191, 0, 0}, {191, 191, 191}}), 5});
    cases.push_back({"5 with magenta for red is 3", Padded({{0, 0, 0}, {0, 191, 191}, {191, 0, 191}, {191, 191, 191}}), 3});
    cases.push_back({"4 with red for magenta is 6", Padded({{0, 0, 0}, {0, 255, 255}, {255, 0, 0}, {255, 255, 255}}), 6});
    cases.push_back({"6 with magenta for red is 4", Padded({{0, 0, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}}), 4});
    cases.push_back({"magenta one short of 4", Padded({{0, 0, 0}, {0, 255, 255}, {254, 0, 255}, {255, 255, 255}}), 0});
    cases.push_back({"3 and 5 mixed: five colours", Padded({{0, 0, 0}, {0, 191, 191}, {191, 0, 191}, {191, 191, 191}, {191, 0, 0}}), 0});
    cases.push_back({"no black among the four", {{0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {255, 255, 0}}, 0});
    cases.push_back({"four colours at any indexes", {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 255, 255}, {255, 0, 0}}, 6});
    return cases;
}

// The text screen's rows as the user reads them, trailing blanks and blank
// rows at the end dropped.
inline std::vector<std::string> ScreenRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) {
        std::string line(gScreen.text80[r], 80);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        rows.push_back(line);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Lines as the 80-column text screen shows them: longer ones run on into
// the next row.
inline std::vector<std::string> OnScreen(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        size_t at = 0;
        do {
            std::string row = line.substr(at, 80);
            while (!row.empty() && row.back() == ' ') row.pop_back();
            rows.push_back(row);
            at += 80;
        } while (at < line.size());
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

inline const std::vector<std::string>& UsageLines() {
    static const std::vector<std::string> k = {
        "TINDREL v1.0",
        "",
        " Usage: TINDREL example.bmp example.pic StartX StartY EndX EndY",
        "",
        " Convert a 320x200x256 (8BPP) bitmap to CGA BSAVE format",
        "",
        " Source BMP must only contain 4 unique colors.",
        " You will need to save the 4 colors using the relevant CGA pallette.",
        "",
        "Example: To grab whole screen use TINDREL example.bmp example.pic 0 0 319 199",
        "Example: To grab the top left corner use TINDREL example.bmp example.pic 0 0 118 64",
    };
    return k;
}

// A fresh folder to convert in, on the headless machine.
class TindrelTest : public testing::Test {
protected:
    void SetUp() override {
        root = MakeTempGameDir();
        ASSERT_FALSE(root.empty());
        StartHeadless(root);
        gConverter.previewChoice = -1;
    }
    void TearDown() override {
        gConverter.previewChoice = -1;
        std::filesystem::remove_all(root);
    }

    std::string Host(const std::string& name) const { return root + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const { WriteHostFile(Host(name), bytes); }

    // Runs the converter on a command line; returns the exit status.
    int Convert(const std::string& commandLine) {
        return RunHeadless([&] { RunConverter(commandLine); });
    }

    // The report's lines for a detected palette.
    static std::vector<std::string> DetectedReport(int p) {
        return {"Detected Palette:  " + std::to_string(p), "Use the following QBasic code:" + PaletteStatement(p)};
    }

    // Loads a written picture with the game's loader and checks that it holds
    // exactly the pixels (x0 + x, y0 + y) of the bitmap, w x h of them.
    void ExpectPicture(const std::string& name, int x0, int y0, int w, int h, const Pixels& pixel) {
        ImageBlock block = MakeBlock(kPictureEnlarged);
        LoadPicture(".\\" + name, block);
        ASSERT_EQ(BlockWidth(block), w);
        ASSERT_EQ(BlockHeight(block), h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (BlockPixel(block, x, y) != pixel(x0 + x, y0 + y)) ++wrong;
        EXPECT_EQ(wrong, 0) << name << ": pixels that differ from the bitmap";
    }

    std::string root;
};

}  // namespace tindrelfix
