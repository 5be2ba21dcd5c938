// contact_sheet: renders every picture file of a game directory onto one PNG.
//
//   contact_sheet GAMEDIR OUT.png [ZOOM]
//
// ZOOM (default 1) enlarges the whole sheet, for looking at pixels.
// Each picture is shown in the palette the game shows it in: the celebration
// and quick-help pictures in palette 2 on black, everything else in the
// game's own palette 6 on blue.  Pieces smaller than 100x100 are enlarged
// twice; pattern tiles are also shown tiled.  Labels are written with the
// game's own 3x5 glyphs when they are present.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "machine/image_block.h"
#include "machine/png_write.h"
#include "picture/picture_file.h"

namespace fs = std::filesystem;

// Builds the sheet in three passes: main collects the pictures as Pieces and sorts them by folder
// and name, lays out one Cell for each, then draws them all into a single Sheet and writes it as a
// PNG. The sheet's size is known only after the layout, so nothing is drawn before that. Drawing
// goes through Dot, which clips, and picture colours through Shown, which maps a piece's colours 0
// to 3 by way of kPalette into this table of 0xRRGGBB values.
static const uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Display colours of colours 1..3 in palettes 1..6.
static const int kPalette[7][3] = {{0, 0, 0}, {2, 4, 6}, {10, 12, 14}, {3, 5, 7}, {11, 13, 15}, {3, 4, 7}, {11, 12, 15}};

// Pixels lie row by row, (x, y) at y * w + x, so rgb must hold w * h entries before Dot is called.
struct Sheet {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
};

// The palette is a row of kPalette and the background an index into kRgb; the defaults stand
// unless main finds one of the special names.
struct Piece {
    std::string label;   // path below the game directory
    ImageBlock block;
    int palette = 6, background = 1;
    bool tile = false;
};

// The cast to unsigned char matters: toupper is undefined for negative values, which a plain char
// can hold.
static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

static bool IsPictureName(const fs::path& p) {
    std::string ext = Upper(p.extension().string());
    return ext == ".PIC" || ext == ".CGA" || ext == ".CGF" || ext == ".CG3";
}

// An empty answer from CheckPictureBytes means the file passed, and only then are the header bytes
// read. The block's length is in bytes 5 and 6, low byte first (0x84 0x3E is 16004), and the block
// itself starts at byte 7. Blocks without width or height are refused, which the tiling loops in
// main rely on.
static bool ReadBlock(const fs::path& p, ImageBlock& block) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!CheckPictureBytes(bytes, 65535).empty()) return false;
    size_t length = bytes[5] | (bytes[6] << 8);
    block.bytes.assign(bytes.begin() + 7, bytes.begin() + 7 + length);
    return BlockWidth(block) > 0 && BlockHeight(block) > 0;
}

// Orders names so that 3x5A_2 comes before 3x5A_10.
static bool NaturalLess(const std::string& a, const std::string& b) {
    // Walks both names at once, each with its own index, because digit runs of different length
    // may stand at the same place.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            // Whole digit runs compare as numbers, so 2 comes before 10 although "1" sorts before
            // "2". Equal numbers are skipped in both names, leading zeros included.
            long x = std::stol(a.substr(i, i2 - i)), y = std::stol(b.substr(j, j2 - j));
            if (x != y) return x < y;
            i = i2;
            j = j2;
            continue;
        }
        char ca = static_cast<char>(std::toupper(static_cast<unsigned char>(a[i])));
        char cb = static_cast<char>(std::toupper(static_cast<unsigned char>(b[j])));
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // One name has run out with no difference found: the one with less left comes first, and equal
    // remainders make neither smaller, as std::sort requires.
    return a.size() - i < b.size() - j;
}

// Points outside the sheet are dropped, so callers needn't clip.
static void Dot(Sheet& s, int x, int y, uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < s.w && y < s.h) s.rgb[static_cast<size_t>(y) * s.w + x] = rgb;
}

// Colour 0 is the background and has no entry in kPalette, hence the minus 1. Colour 2 in palette
// 6 is kPalette[6][1] = 12, shown as 0xFF5555.
static uint32_t Shown(const Piece& p, int colour) {
    return colour == 0 ? kRgb[p.background] : kRgb[kPalette[p.palette][colour - 1]];
}

static void DrawBlock(Sheet& s, const Piece& p, int x0, int y0, int scale) {
    for (int y = 0; y < BlockHeight(p.block); ++y)
        for (int x = 0; x < BlockWidth(p.block); ++x)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    Dot(s, x0 + x * scale + dx, y0 + y * scale + dy, Shown(p, BlockPixel(p.block, x, y)));
}

// The game's 3x5 glyphs, looked up by character.
struct LabelFont {
    std::map<char, ImageBlock> glyphs;
};

// Glyphs that can't be read are left out of the map, and DrawLabel then leaves a gap for them.
static LabelFont LoadLabelFont(const fs::path& game) {
    LabelFont f;
    fs::path assets = game / "assets";
    for (int i = 1; i <= 26; ++i) {
        ImageBlock b;
        if (ReadBlock(assets / ("3x5A_" + std::to_string(i) + ".cgf"), b)) f.glyphs[static_cast<char>('A' + i - 1)] = b;
    }
    // The order must match the file numbers: 3x5N_1 is "1", 3x5N_10 is "0" and 3x5N_11 is "/".
    const std::string symbols = "1234567890/-_#<>.,:?";
    for (size_t i = 0; i < symbols.size(); ++i) {
        ImageBlock b;
        if (ReadBlock(assets / ("3x5N_" + std::to_string(i + 1) + ".cgf"), b)) f.glyphs[symbols[i]] = b;
    }
    return f;
}

// Text is put in upper case because the font holds no small letters. Each set glyph pixel becomes
// a 2x2 square, with d running over its four dots.
static void DrawLabel(Sheet& s, const LabelFont& f, const std::string& text, int x, int y) {
    for (char c : Upper(text)) {
        auto it = f.glyphs.find(c);
        if (it != f.glyphs.end())
            for (int gy = 0; gy < BlockHeight(it->second); ++gy)
                for (int gx = 0; gx < BlockWidth(it->second); ++gx)
                    if (BlockPixel(it->second, gx, gy) != 0)
                        for (int d = 0; d < 4; ++d) Dot(s, x + gx * 2 + d % 2, y + gy * 2 + d / 2, 0xE0E0E0);
        // A doubled 3-pixel glyph takes 6, leaving 2 between letters. The step is the same for a
        // missing glyph, and main's labelW counts on these 8 pixels a character.
        x += 8;
    }
}

static bool WriteSheetPng(const Sheet& s, const std::string& path, int zoom) {
    int w = s.w * zoom, h = s.h * zoom;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division repeats each sheet pixel zoom times both ways: at zoom 3, output
            // columns 0 to 2 all read column 0.
            uint32_t c = s.rgb[static_cast<size_t>(y / zoom) * s.w + x / zoom];
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
    }
    return WritePng(path, w, h, 3, rgb);
}

int main(int argc, char** argv) {
    // atoi gives 0 for text that isn't a number, which the range check below rejects.
    int zoom = argc == 4 ? std::atoi(argv[3]) : 1;
    if ((argc != 3 && argc != 4) || zoom < 1 || zoom > 8) {
        std::fprintf(stderr, "usage: contact_sheet GAMEDIR OUT.png [ZOOM 1..8]\n");
        return 2;
    }
    fs::path game = argv[1];
    std::vector<Piece> pieces;
    std::error_code ec;
    // If the folder can't be opened, ec is set and the loop doesn't start, so the run ends with
    // the "no picture files" message.
    for (auto it = fs::recursive_directory_iterator(game, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file() || !IsPictureName(it->path())) continue;
        Piece p;
        if (!ReadBlock(it->path(), p.block)) {
            std::fprintf(stderr, "contact_sheet: %s is not a sound picture file\n", it->path().c_str());
            continue;
        }
        p.label = fs::relative(it->path(), game).generic_string();
        std::string name = Upper(it->path().filename().string());
        if (name == "COLFIN.PIC" || name == "QH.CGA") {
            p.palette = 2;
            p.background = 0;
        }
        // Only the folder directly holding the file counts, in upper or lower case.
        p.tile = Upper(it->path().parent_path().filename().string()) == "PATDATA";
        pieces.push_back(p);
    }
    if (pieces.empty()) {
        std::fprintf(stderr, "contact_sheet: no picture files below %s\n", argv[1]);
        return 1;
    }
    // Folder first, then name: the layout starts a new row at each change of folder, so a folder's
    // pieces must stand together.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        std::string da = fs::path(a.label).parent_path().string(), db = fs::path(b.label).parent_path().string();
        if (Upper(da) != Upper(db)) return Upper(da) < Upper(db);
        return NaturalLess(a.label, b.label);
    });
    LabelFont font = LoadLabelFont(game);

    // Flow layout: cells left to right, a new row when the sheet width is
    // reached or the folder changes.
    const int kWidth = 1320, kGap = 10;
    // w and h cover the picture and its tiled sample but not the label. Cells are kept in the same
    // order as pieces and share their index.
    struct Cell {
        int x, y, scale, w, h;
    };
    std::vector<Cell> cells;
    int x = kGap, y = kGap, rowH = 0, usedW = 0;
    std::string folder = "";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        int bw = BlockWidth(p.block), bh = BlockHeight(p.block);
        // Both sides must be below 100: 99x99 is drawn as 198x198, while 100x50 stays as it is.
        int scale = (bw < 100 && bh < 100) ? 2 : 1;
        int w = bw * scale, h = bh * scale;
        if (p.tile) w += kGap + 64;                       // the tile, then 4x4 of it at 1x
        h = std::max(h, p.tile ? 64 : 0);
        std::string name = fs::path(p.label).filename().string();
        int labelW = static_cast<int>(name.size()) * 8;
        // The name can be wider than the picture. A 16x16 tile needs 32 + 10 + 64 = 106 pixels,
        // but a 14-character name needs 112.
        int cw = std::max(w, labelW);
        std::string dir = fs::path(p.label).parent_path().string();
        // The first piece never breaks, as there is no row before it. At x = 1200 a cell 128 wide
        // would end at 1328, past 1320, and moves down; a new folder also gets a second gap above
        // it.
        if (i > 0 && (x + cw > kWidth || dir != folder)) {
            x = kGap;
            y += rowH + kGap + (dir != folder ? kGap : 0);
            rowH = 0;
        }
        folder = dir;
        cells.push_back({x, y, scale, w, h});
        x += cw + kGap;
        usedW = std::max(usedW, x);
        // The 14 extra pixels hold the label: 2 above it, 10 for a doubled 5-pixel glyph and 2
        // below.
        rowH = std::max(rowH, h + 14);
    }
    Sheet sheet;
    sheet.w = usedW;
    sheet.h = y + rowH + kGap;
    sheet.rgb.assign(static_cast<size_t>(sheet.w) * sheet.h, 0x303030);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const Cell& c = cells[i];
        DrawBlock(sheet, p, c.x, c.y, c.scale);
        if (p.tile) {
            int bw = BlockWidth(p.block), bh = BlockHeight(p.block);
            // Repeats the tile at its own size over a 64x64 square, cutting copies at the edge: a
            // tile 24 wide starts at 0, 24 and 48, and the last copy shows 16 columns.
            for (int ty = 0; ty < 64; ty += bh)
                for (int tx = 0; tx < 64; tx += bw) {
                    int tx0 = c.x + bw * c.scale + kGap + tx;
                    for (int py = 0; py < bh && ty + py < 64; ++py)
                        for (int px = 0; px < bw && tx + px < 64; ++px)
                            Dot(sheet, tx0 + px, c.y + ty + py, Shown(p, BlockPixel(p.block, px, py)));
                }
        }
        DrawLabel(sheet, font, fs::path(p.label).filename().string(), c.x, c.y + c.h + 2);
    }
    if (!WriteSheetPng(sheet, argv[2], zoom)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    // The size printed is the sheet's before zoom; the PNG is zoom times as large each way.
    std::printf("%zu pictures on %s (%dx%d)\n", pieces.size(), argv[2], sheet.w, sheet.h);
    return 0;
}
