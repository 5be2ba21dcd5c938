// Reads small-glyph text back off the screen, by the loaded glyph sets, and
// other small screen checks shared by the screen tests.
#pragma once
#include <string>

#include "machine/image_block.h"
#include "machine/screen.h"
#include "render/text_renderers.h"

namespace screenread {

// The character whose glyph shows at (x, y) with its pixels in colour fg:
// ' ' when no pixel of the 3x5 cell is fg, '~' when nothing matches.
inline char SmallCharAt(int x, int y, int fg) {
    static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-_#<>.,:?";
    bool blank = true;
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 3; ++gx)
            if (GetPoint(x + gx, y + gy) == fg) blank = false;
    if (blank) return ' ';
    for (char c : kChars) {
        const ImageBlock* glyph = SmallGlyph(c);
        bool same = true;
        for (int gy = 0; gy < 5 && same; ++gy)
            for (int gx = 0; gx < 3 && same; ++gx)
                same = (BlockPixel(*glyph, gx, gy) == 3) == (GetPoint(x + gx, y + gy) == fg);
        if (same) return c;
    }
    // "%": the "/" glyph with dots at its top left and bottom right.
    if (GetPoint(x, y) == fg && GetPoint(x + 2, y + 4) == fg) return '%';
    return '~';
}

// n small characters from (x, y), four pixels apart.
inline std::string ReadSmall(int x, int y, int n, int fg = 3) {
    std::string s;
    for (int i = 0; i < n; ++i) s += SmallCharAt(x + 4 * i, y, fg);
    return s;
}

// How many pixels of the rectangle (edges included) are not colour c.
inline int CountNot(int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (GetPoint(x, y) != c) ++n;
    return n;
}

// How many pixels of the rectangle are colour c.
inline int CountOf(int x1, int y1, int x2, int y2, int c) {
    return (x2 - x1 + 1) * (y2 - y1 + 1) - CountNot(x1, y1, x2, y2, c);
}

// The characters printed in the graphics text grid on a row, trailing blanks
// dropped.
inline std::string GridRow(int row) {
    std::string s;
    for (int c = 0; c < 40; ++c) {
        char ch = gScreen.grid40[row - 1][c];
        s += ch ? ch : ' ';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The characters that the 8x8 text grid shows on a row from a column (both
// from 1), read off the pixels: each cell must show one character's picture in
// one colour on another (printed text is 3 on 0, DrawCellText any pair).  A
// cell of one colour reads " ", one that shows no character "~".  Trailing
// blanks are dropped.
inline std::string CellsAt(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        int x0 = 8 * (col - 1 + i), y0 = 8 * (row - 1);
        char found = '~';
        for (int code = 32; code < 127 && found == '~'; ++code) {
            const uint8_t* g = Glyph8x8(static_cast<uint8_t>(code));
            int on = -1, off = -1;
            bool same = true;
            for (int y = 0; y < 8 && same; ++y)
                for (int x = 0; x < 8 && same; ++x) {
                    int& want = (g[y] & (0x80 >> x)) ? on : off;
                    int p = GetPoint(x0 + x, y0 + y);
                    if (want < 0) want = p;
                    same = want == p;
                }
            if (same && on != off) found = static_cast<char>(code);
        }
        s += found;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace screenread
