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
#include "machine/system.h"
#include "picture/picture_file.h"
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
    int bits = 8;               // 1, 4 and 8 are packed; other sizes get zero bytes
    int compression = 0;        // 1 with 8 bits and 2 with 4 bits: run-length encoded
    bool clrUsedZero = false;   // colours-used field 0 (meaning all) instead of the count
    int infoSize = 40;
};

inline void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Run-length data of a picture, rows bottom-up, as drawing programs write
// it: runs of three or more alike as a count and value, other stretches of
// three or more as they are (padded to an even number of bytes), the rest as
// short runs; each row ends with 0 0, the picture with 0 1.
inline std::string RunLengthData(int w, int h, int bits, const std::function<int(int x, int y)>& pixel) {
    std::string out;
    auto byte = [&](int v) { out += static_cast<char>(v); };
    for (int up = 0; up < h; ++up) {
        int y = h - 1 - up;
        auto runAt = [&](int i) {
            int n = 1;
            while (i + n < w && n < 255 && pixel(i + n, y) == pixel(i, y)) ++n;
            return n;
        };
        int i = 0;
        while (i < w) {
            int run = runAt(i);
            if (run >= 3 || w - i < 3) {
                byte(run);
                byte(bits == 4 ? pixel(i, y) * 17 : pixel(i, y));
                i += run;
                continue;
            }
            int j = i;
            while (j < w && j - i < 254 && runAt(j) < 3) ++j;
            if (j - i < 3) {
                for (; i < j; ++i) {
                    byte(1);
                    byte(bits == 4 ? pixel(i, y) << 4 : pixel(i, y));
                }
                continue;
            }
            byte(0);
            byte(j - i);
            size_t start = out.size();
            for (int k = i; k < j; k += bits == 4 ? 2 : 1)
                byte(bits == 4 ? (pixel(k, y) << 4) | (k + 1 < j ? pixel(k + 1, y) : 0) : pixel(k, y));
            if ((out.size() - start) % 2) byte(0);
            i = j;
        }
        byte(0);
        byte(up + 1 < h ? 0 : 1);
    }
    return out;
}

// A bitmap of w x h pixels as drawing programs store it: rows padded to four
// bytes, bottom-up unless shape.topDown, or run-length encoded.
inline std::string MakeBmp(int w, int h, const std::vector<ColorRgb>& palette, const Pixels& pixel,
                           const BmpShape& shape = {}) {
    size_t rowBytes = (static_cast<size_t>(w) * shape.bits + 31) / 32 * 4;
    size_t paletteAt = 14 + shape.infoSize;
    size_t pixelsAt = paletteAt + 4 * palette.size();
    bool runLength = (shape.compression == 1 && shape.bits == 8) || (shape.compression == 2 && shape.bits == 4);
    std::string data = runLength ? RunLengthData(w, h, shape.bits, pixel) : std::string(rowBytes * h, '\0');
    std::string s(pixelsAt, '\0');
    s += data;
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
    Put32(s, 34, static_cast<uint32_t>(data.size()));
    Put32(s, 46, shape.clrUsedZero ? 0 : static_cast<uint32_t>(palette.size()));
    // Later header kinds carry colour masks and a colour space here.
    for (size_t i = 54; i < paletteAt; ++i) s[i] = static_cast<char>(0x40 + i % 32);
    for (size_t i = 0; i < palette.size(); ++i) {
        s[paletteAt + 4 * i] = static_cast<char>(palette[i].blue);
        s[paletteAt + 4 * i + 1] = static_cast<char>(palette[i].green);
        s[paletteAt + 4 * i + 2] = static_cast<char>(palette[i].red);
    }
    if (runLength || (shape.bits != 1 && shape.bits != 4 && shape.bits != 8)) return s;
    for (int y = 0; y < h; ++y) {
        int row = shape.topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            size_t at = pixelsAt + row * rowBytes + x * shape.bits / 8;
            int shift = 8 - shape.bits * (x % (8 / shape.bits) + 1);
            s[at] = static_cast<char>(s[at] | (pixel(x, y) << shift));
        }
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
    // The same lines as standard output carries them, trailing blanks kept.
    static std::vector<std::string> DetectedReportExact(int p) {
        return {"Detected Palette:  " + std::to_string(p) + " ", "Use the following QBasic code:" + PaletteStatement(p)};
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
