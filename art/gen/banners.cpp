// The title banner across the top of the menus and the band along their
// foot.
#include <cmath>

#include "art/gen/art.h"
#include "art/gen/canvas.h"
#include "art/gen/lettering.h"

// The game's letter circle in small: a ring with seven letter tiles.
static void LetterWheel(Canvas& c, float cx, float cy, float r) {
    Ring(c, cx, cy, r - 0.6f, r + 0.6f, 1);
    for (int i = 0; i < 7; ++i) {
        float a = (-90.0f + i * 360.0f / 7) * 3.14159265f / 180.0f;
        int tx = static_cast<int>(std::lround(cx + r * std::cos(a))), ty = static_cast<int>(std::lround(cy + r * std::sin(a)));
        Fill(c, tx - 2, ty - 2, tx + 2, ty + 2, 0);
        Frame(c, tx - 2, ty - 2, tx + 2, ty + 2, 3);
        Put(c, tx, ty, i == 0 ? 2 : 1);
    }
    Disc(c, cx, cy, 2.2f, 2);
}

void MakeTitleBanner() {
    Canvas c = MakeCanvas(320, 40);
    const float w = 25, h = 23, gap = 10;
    float x = (320 - WordWidth("QUORVEL", w, gap)) / 2;
    PaintLetters(c, WordStrokes("QUORVEL", x, 4, w, h, gap), {2.6f, 3, 1, 1.2f, 2, 2, 2});
    LetterWheel(c, 22, 18, 11);
    LetterWheel(c, 297, 18, 11);
    // A fine rule beneath the name, ending in two diamonds.
    // It starts right of x 62: the collections screen clears (2,33)-(62,48).
    const int left = 68, right = 319 - left;
    for (int xx = left + 4; xx <= right - 4; ++xx) Put(c, xx, 37, (xx % 6 == 0) ? 3 : 1);
    for (int side = 0; side < 2; ++side) {
        float dx = side == 0 ? left : right;
        FillPolygon(c, {{dx - 3.5f, 37.5f}, {dx + 0.5f, 34.0f}, {dx + 4.5f, 37.5f}, {dx + 0.5f, 41.0f}}, 2);
    }
    SaveCanvas(c, ".\\assets\\GS1.CGA");
}

// Bead garland along the band's foot: a wave with diamonds at its crests.
static void BeadGarland(Canvas& c, int x1, int x2, int y) {
    for (int x = x1; x <= x2; ++x) {
        float v = std::sin((x - x1) * 3.14159265f / 12.0f);
        Put(c, x, y + static_cast<int>(std::lround(v * 3)), 1);
    }
    for (int x = x1 + 6, i = 0; x <= x2 - 3; x += 12, ++i) {
        float cy = y + ((i % 2 == 0) ? 3.0f : -3.0f);
        FillPolygon(c, {{x - 2.5f, cy + 0.5f}, {x + 0.5f, cy - 2.5f}, {x + 3.5f, cy + 0.5f}, {x + 0.5f, cy + 3.5f}}, i % 2 ? 2 : 3);
    }
}

void MakeMenuBand() {
    Canvas c = MakeCanvas(320, 35);
    // Rows 0..17 between x 40 and 282 stay clear for the menu texts and
    // the pointer column.
    for (int x = 40; x <= 282; ++x) Put(c, x, 20, (x % 6 == 0) ? 3 : 1);
    BeadGarland(c, 40, 282, 27);
    for (int x = 40; x <= 282; ++x) Put(c, x, 34, 1);
    LetterWheel(c, 20, 17, 11);
    LetterWheel(c, 301, 17, 11);
    SaveCanvas(c, ".\\assets\\GS2.CGA");
}
