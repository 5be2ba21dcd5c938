// Board pictures: quiet scenes put (OR) behind the board.  They are drawn
// in outline and sparse dots of colour 1 with a few touches of colour 2, and
// everything outside the board area stays colour 0, because the picture is
// put over the whole screen after the side panels are drawn.
#include <cmath>
#include <string>

#include "art/gen/art.h"
#include "art/gen/canvas.h"

namespace {

constexpr float kPi = 3.14159265f;
// The board area the picture may show in, kept a pixel inside its frame.
constexpr int kLeft = 2, kTop = 2, kRight = 248, kBottom = 174;

void KeepToBoard(Canvas& c) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (x < kLeft || x > kRight || y < kTop || y > kBottom) Put(c, x, y, 0);
}

// Scattered single stars in colour 1 above a given line.
void Stars(Canvas& c, uint32_t seed, int count, int lowest) {
    Dice d{seed};
    for (int i = 0; i < count; ++i) Put(c, kLeft + Roll(d, kRight - kLeft), kTop + Roll(d, lowest - kTop), 1);
}

// The crest line of a range of hills.
float Crest(float x, float base, float a1, float f1, float a2, float f2, float phase) {
    return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + phase * 2.3f);
}

void SaveBoard(Canvas& c, const std::string& name) {
    KeepToBoard(c);
    SaveCanvas(c, ".\\PICDATA\\" + name + ".pic");
}

void Hills() {
    Canvas c = MakeCanvas(320, 200);
    Stars(c, 7u, 26, 60);
    Ring(c, 196, 40, 13, 14, 2);
    for (int a = 0; a < 360; a += 30) {
        float r = a * kPi / 180;
        Line(c, 196 + 18 * std::cos(r), 40 + 18 * std::sin(r), 196 + 22 * std::cos(r), 40 + 22 * std::sin(r), 2);
    }
    // Three ranges, the nearer ones lower and more densely dotted.
    struct Range {
        float base, a1, f1, a2, f2, phase;
        int step;
    };
    const Range ranges[3] = {{92, 14, 0.021f, 5, 0.07f, 0.4f, 0}, {118, 12, 0.027f, 4, 0.09f, 2.0f, 8}, {146, 10, 0.033f, 3, 0.11f, 4.1f, 4}};
    for (const Range& r : ranges) {
        for (int x = kLeft; x <= kRight; ++x) {
            int top = static_cast<int>(std::lround(Crest(static_cast<float>(x), r.base, r.a1, r.f1, r.a2, r.f2, r.phase)));
            for (int y = top + 1; y <= kBottom; ++y) Put(c, x, y, 0);
            Put(c, x, top, 1);
            if (r.step)
                for (int y = top + 3; y <= kBottom; ++y)
                    if (x % r.step == (y * 3) % r.step && y % 2 == 0) Put(c, x, y, 1);
        }
    }
    // A few birds.
    const int birds[4][2] = {{60, 40}, {74, 34}, {86, 44}, {140, 28}};
    for (const auto& b : birds) {
        Line(c, b[0] - 3, b[1] - 2, b[0], b[1], 1);
        Line(c, b[0], b[1], b[0] + 3, b[1] - 2, 1);
    }
    SaveBoard(c, "HILLS");
}

void Sea() {
    Canvas c = MakeCanvas(320, 200);
    Stars(c, 11u, 30, 66);
    // Moon and its path on the water.
    Disc(c, 180, 34, 10, 2);
    Disc(c, 185, 31, 9, 0);
    for (int x = kLeft; x <= kRight; ++x)
        if (x % 2 == 0) Put(c, x, 74, 1);
    // Wave marks, closer together nearer the viewer.
    Dice d{23u};
    for (int row = 0; row < 12; ++row) {
        int y = 80 + row * row / 2 + row * 5;
        if (y > kBottom - 2) break;
        int len = 3 + row / 2, gap = 22 - row;
        for (int x = kLeft + Roll(d, gap); x <= kRight - len; x += gap + Roll(d, 9)) {
            for (int i = 0; i < len; ++i) Put(c, x + i, y - static_cast<int>(std::lround(std::sin(i * kPi / (len - 1)) * (1 + row / 5))), 1);
            if (x > 166 && x < 194 && row < 8) Put(c, x + len / 2, y + 1, 2);
        }
    }
    // A small sailing boat on the horizon.
    Polyline(c, {{70, 72}, {92, 72}, {88, 76}, {76, 76}, {72, 72}}, 1);
    Line(c, 81, 71, 81, 48, 1);
    Polyline(c, {{82, 50}, {92, 70}, {82, 70}, {82, 50}}, 2);
    Polyline(c, {{80, 54}, {72, 70}, {80, 70}}, 1);
    SaveBoard(c, "SEA");
}

void City() {
    Canvas c = MakeCanvas(320, 200);
    Stars(c, 31u, 34, 90);
    Disc(c, 40, 32, 9, 2);
    Disc(c, 44, 29, 8, 0);
    Dice d{41u};
    int x = kLeft;
    while (x < kRight) {
        int w = 14 + Roll(d, 18), top = 96 + Roll(d, 52);
        int right = std::min(x + w, kRight);
        Frame(c, x, top, right, kBottom + 4, 1);
        if (Roll(d, 3) == 0) {
            Line(c, (x + right) / 2.0f, top, (x + right) / 2.0f, top - 8 - Roll(d, 8), 1);
        }
        for (int wy = top + 4; wy < kBottom - 4; wy += 6)
            for (int wx = x + 3; wx < right - 2; wx += 4) {
                int lit = Roll(d, 13);
                if (lit == 0) Put(c, wx, wy, 2);
                else if (lit < 3) Put(c, wx, wy, 1);
            }
        x = right + 1 + Roll(d, 3);
    }
    SaveBoard(c, "CITY");
}

void Pine(Canvas& c, float x, float base, float h) {
    float w = h * 0.42f;
    for (int tier = 0; tier < 3; ++tier) {
        float top = base - h + tier * h * 0.22f, bottom = base - h * 0.55f + tier * h * 0.2f;
        float half = w * (0.55f + 0.22f * tier);
        Line(c, x, top, x - half, bottom, 1);
        Line(c, x, top, x + half, bottom, 1);
        Line(c, x - half, bottom, x - half * 0.4f, bottom, 1);
        Line(c, x + half, bottom, x + half * 0.4f, bottom, 1);
    }
    Line(c, x, base - h * 0.15f, x, base, 1);
}

void Forest() {
    Canvas c = MakeCanvas(320, 200);
    Stars(c, 53u, 22, 50);
    Dice d{61u};
    const float rows[3] = {96, 136, 176};
    const float heights[3] = {34, 46, 60};
    for (int r = 0; r < 3; ++r)
        for (float x = kLeft + 8 + Roll(d, 14) + r * 9; x < kRight - 4; x += heights[r] * 0.9f + Roll(d, 12)) {
            Fill(c, static_cast<int>(x - heights[r] * 0.4f), static_cast<int>(rows[r] - heights[r]),
                 static_cast<int>(x + heights[r] * 0.4f), static_cast<int>(rows[r]), 0);
            Pine(c, x, rows[r], heights[r] - Roll(d, 8));
        }
    // Fireflies.
    for (int i = 0; i < 9; ++i) Put(c, kLeft + 10 + Roll(d, 226), 60 + Roll(d, 110), 2);
    SaveBoard(c, "FOREST");
}

}  // namespace

void MakeBoardPictures() {
    Hills();
    Sea();
    City();
    Forest();
}
