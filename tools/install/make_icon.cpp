// make_icon: draws the desktop icon from the game's own art, its 8x12 key
// letters, in the game's standard palette (6 on blue), and writes it at the
// usual sizes as OUTDIR/NxN/apps/quorvel.png; with HEADER also the 64x64
// drawing as a C++ source the game builds in, the icon of its window.
//
//   make_icon ASSETS-FOLDER OUTDIR [SOURCE [MASKABLE-PNG]]
//
// Three drawings, enlarged without smoothing: the letter circle of a
// four-letter puzzle, Q, O, R and V laid out as on the play screen, for 64,
// 128, 192, 256 and 512 (the two the web page's manifest names among them); the letter "Q" on a rack tile for 32; and a plainer tile for
// 16 and 48.  MASKABLE-PNG, when named, gets the circle again as a web
// app's maskable icon: on the full square of its background, well inside the
// middle circle that every mask keeps.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/image_block.h"
#include "machine/png_write.h"
#include "picture/picture_file.h"

namespace fs = std::filesystem;

namespace {

// Palette 6 on blue: background, light cyan, light red, bright white.
const uint32_t kColour[4] = {0x0000AA, 0x55FFFF, 0xFF5555, 0xFFFFFF};
constexpr int kClear = -1;

struct Drawing {
    int size = 0;
    std::vector<int> px;   // a colour 0..3 or kClear
    int& at(int x, int y) { return px[y * size + x]; }
};

Drawing Blank(int size) {
    Drawing d;
    d.size = size;
    d.px.assign(size * size, 0);
    return d;
}

void Box(Drawing& d, int x0, int y0, int x1, int y1, int colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) d.at(x, y) = colour;
}

// Cuts the corners of the drawing round, `r` pixels deep, and draws the
// border in `border` (none when negative).
void RoundCorners(Drawing& d, int r, int border) {
    int n = d.size;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int dx = x < r ? r - x : (x >= n - r ? x - (n - 1 - r) : 0);
            int dy = y < r ? r - y : (y >= n - r ? y - (n - 1 - r) : 0);
            int dist2 = dx * dx + dy * dy;
            if (dist2 > r * r) {
                d.at(x, y) = kClear;
            } else if (border >= 0 && (x == 0 || y == 0 || x == n - 1 || y == n - 1 || dist2 > (r - 1) * (r - 1))) {
                d.at(x, y) = border;
            }
        }
}

// The rack tile: the letter put in PRESET mode on colour 3, as the game shows
// a typed letter, enlarged `scale` times with its top-left corner at (x0, y0).
void LetterTile(Drawing& d, const ImageBlock& letter, int x0, int y0, int scale) {
    for (int y = 0; y < BlockHeight(letter) * scale; ++y)
        for (int x = 0; x < BlockWidth(letter) * scale; ++x)
            d.at(x0 + x, y0 + y) = 3 - BlockPixel(letter, x / scale, y / scale);
}

// The circle of a four-letter key word: the hub and the letters in their
// slots, placed around the centre as the play screen places them.
Drawing BareCircle(const ImageBlock* letters[4]) {
    Drawing d = Blank(64);
    const int cx = 32, cy = 32, hub = 26;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (r2 <= hub * hub + hub) d.at(x, y) = r2 > (hub - 2) * (hub - 2) + hub - 2 ? 3 : 2;
        }
    const int slot[4][2] = {{-4, -21}, {-22, -7}, {14, -7}, {-4, 9}};
    for (int i = 0; i < 4; ++i) LetterTile(d, *letters[i], cx + slot[i][0], cy + slot[i][1], 1);
    return d;
}

Drawing Circle(const ImageBlock* letters[4]) {
    Drawing d = BareCircle(letters);
    RoundCorners(d, 8, 1);
    return d;
}

// The circle in the middle of a square 80 pixels wide: the hub reaches
// 0.33 of the width from the centre, inside the 0.4 that a mask keeps.
Drawing Maskable(const ImageBlock* letters[4]) {
    Drawing bare = BareCircle(letters);
    Drawing d = Blank(80);
    for (int y = 0; y < bare.size; ++y)
        for (int x = 0; x < bare.size; ++x) d.at(x + 8, y + 8) = bare.at(x, y);
    return d;
}

Drawing Small(const ImageBlock& letter) {
    Drawing d = Blank(16);
    Box(d, 3, 1, 12, 14, 3);
    LetterTile(d, letter, 4, 2, 1);
    RoundCorners(d, 1, -1);
    return d;
}

Drawing Large(const ImageBlock& letter) {
    Drawing d = Blank(32);
    Box(d, 8, 4, 25, 29, 1);    // shadow
    Box(d, 7, 3, 24, 28, 3);    // tile
    d.at(7, 3) = d.at(24, 3) = d.at(7, 28) = d.at(24, 28) = 0;
    LetterTile(d, letter, 8, 4, 2);
    RoundCorners(d, 4, 1);
    return d;
}

bool WriteIconPng(const Drawing& d, int scale, const fs::path& path) {
    fs::create_directories(path.parent_path());
    int n = d.size * scale;
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            int c = d.px[(y / scale) * d.size + x / scale];
            uint32_t rgb = c == kClear ? 0 : kColour[c];
            uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = static_cast<uint8_t>(rgb >> 16);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb);
            p[3] = c == kClear ? 0 : 255;
        }
    }
    return WritePng(path.string(), n, n, 4, rgba);
}

// The drawing as ARGB words, rows top to bottom, in a source of its own.
bool WriteIconSource(const Drawing& d, const fs::path& path) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fprintf(out, "// Made by make_icon from the game's key letters: the window's icon, %dx%d\n"
                      "//  ARGB pixels, rows top to bottom.\n#include <cstdint>\n\n"
                      "extern const int kWindowIconSize = %d;\nextern const uint32_t kWindowIcon[] = {",
                 d.size, d.size, d.size);
    for (size_t i = 0; i < d.px.size(); ++i) {
        int c = d.px[i];
        uint32_t argb = c == kClear ? 0 : 0xFF000000u | kColour[c];
        std::fprintf(out, "%s0x%08X,", i % 8 == 0 ? "\n    " : " ", argb);
    }
    std::fprintf(out, "\n};\n");
    return std::fclose(out) == 0;
}

// Reads letter `n` (1 for A) of the key-letter set.
bool ReadLetter(const fs::path& assets, int n, ImageBlock& letter) {
    fs::path path = assets / ("8X12_" + std::to_string(n) + ".CG3");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why = CheckPictureBytes(bytes, kKeyLetterCapacity);
    if (!why.empty()) {
        std::fprintf(stderr, "make_icon: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    size_t length = bytes[5] | (bytes[6] << 8);
    letter.bytes.assign(bytes.begin() + 7, bytes.begin() + 7 + length);
    if (BlockWidth(letter) != 8 || BlockHeight(letter) != 12) {
        std::fprintf(stderr, "make_icon: %s is not an 8x12 letter\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: make_icon ASSETS-FOLDER OUTDIR [SOURCE [MASKABLE-PNG]]\n");
        return 2;
    }
    ImageBlock q, o, r, v;
    if (!ReadLetter(argv[1], 'Q' - 'A' + 1, q) || !ReadLetter(argv[1], 'O' - 'A' + 1, o) ||
        !ReadLetter(argv[1], 'R' - 'A' + 1, r) || !ReadLetter(argv[1], 'V' - 'A' + 1, v))
        return 1;
    const ImageBlock* circleLetters[4] = {&q, &o, &r, &v};
    Drawing small = Small(q), large = Large(q), circle = Circle(circleLetters);
    struct Size { int pixels; const Drawing* drawing; };
    const Size sizes[] = {{16, &small}, {32, &large}, {48, &small}, {64, &circle}, {128, &circle},
                           {192, &circle}, {256, &circle}, {512, &circle}};
    for (const Size& s : sizes) {
        std::string n = std::to_string(s.pixels);
        fs::path path = fs::path(argv[2]) / (n + "x" + n) / "apps" / "quorvel.png";
        if (!WriteIconPng(*s.drawing, s.pixels / s.drawing->size, path)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (argc >= 4 && !WriteIconSource(circle, argv[3])) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    if (argc == 5 && !WriteIconPng(Maskable(circleLetters), 8, argv[4])) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
