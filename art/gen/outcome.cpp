// Pictures of the outcome screens: the stop and time-out backgrounds, the
// collection celebration and the puzzle-complete garland.
#include <cmath>
#include <vector>

#include "art/gen/art.h"
#include "art/gen/canvas.h"
#include "art/gen/lettering.h"

namespace {

// Both corners belong to the box, as Fill and Inside treat them.
struct Box {
    int x1, y1, x2, y2;
};

constexpr float kPi = 3.14159265f;

// Where the stop and time-out screens write their texts: the title band,
// rows 10 to 16 from column 25 and rows 22 to 23 from column 27.
const std::vector<Box> kOutcomeTextAreas = {{45, 5, 275, 17}, {192, 72, 319, 135}, {208, 168, 319, 183}};

// Where the collection-complete screen writes, in either look.
const std::vector<Box> kCelebrationTextAreas = {
    {60, 4, 251, 19}, {156, 44, 319, 114}, {172, 28, 307, 42}, {180, 180, 319, 199}};

// The margin widens each box on all four sides: with 3, the box (60,4)-(251,19) also rejects
// points from (57,1) to (254,22).
bool Inside(const std::vector<Box>& areas, int x, int y, int margin) {
    for (const Box& b : areas)
        if (x >= b.x1 - margin && x <= b.x2 + margin && y >= b.y1 - margin && y <= b.y2 + margin) return true;
    return false;
}

void ClearAreas(Canvas& c, const std::vector<Box>& areas) {
    for (const Box& b : areas) Fill(c, b.x1, b.y1, b.x2, b.y2, 0);
}

// Corner brackets and a faint diagonal dot lattice: the quiet ground of the
// two failure screens.
void OutcomeGround(Canvas& c) {
    // Each row keeps every fourth grid point and the next row shifts by one, which forms the
    // diagonals: row 4 has x 12, 28, 44 and row 8 has x 8, 24, 40.
    for (int y = 4; y < 196; y += 4)
        for (int x = 4; x < 316; x += 4)
            if ((x + y) % 16 == 0) Put(c, x, y, 1);
    for (int corner = 0; corner < 4; ++corner) {
        // The low bit of corner picks right, the high bit bottom. sx and sy point inwards, so the
        // same offsets serve all four corners.
        int x = corner % 2 ? 316 : 3, y = corner / 2 ? 196 : 3;
        int sx = corner % 2 ? -1 : 1, sy = corner / 2 ? -1 : 1;
        for (int i = 0; i < 24; ++i) {
            Put(c, x + sx * i, y, 3);
            Put(c, x, y + sy * i, 3);
            // The inner bracket starts 3 pixels in on both axes and is shorter, covering offsets 3
            // to 20.
            if (i < 18) {
                Put(c, x + sx * (i + 3), y + sy * 3, 1);
                Put(c, x + sx * 3, y + sy * (i + 3), 1);
            }
        }
        // On mirrored corners the second point lies before the first, as in (311,191) to
        // (310,190); Fill accepts that.
        Fill(c, x + sx * 5, y + sy * 5, x + sx * 6, y + sy * 6, 2);
    }
}

std::vector<Pt> Octagon(float cx, float cy, float r) {
    std::vector<Pt> pts;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts flat sides at top, bottom, left and right. r reaches the
        // corners, so the flats lie at about 0.92 r: 61 pixels from the centre for r 66.
        float a = (22.5f + 45.0f * i) * kPi / 180.0f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// A raised open hand, palm to the viewer.
void RaisedHand(Canvas& c, float x, float y) {
    std::vector<Stroke> hand;
    // Offsets of the fingertips from y; a smaller one makes a longer finger, since they all end at
    // y + 30.
    const float tips[4] = {10, 2, 3, 11};
    for (int f = 0; f < 4; ++f) hand.push_back({{{x + 6 + f * 8.0f, y + tips[f]}, {x + 6 + f * 8.0f, y + 30}}});
    // Strokes 3 apart under a pen of radius 3.4 merge into a solid palm, which starts above the
    // finger ends so that no gap shows.
    for (float yy = y + 26; yy <= y + 44; yy += 3) hand.push_back({{{x + 6, yy}, {x + 30, yy}}});
    hand.push_back({{{x - 6, y + 22}, {x + 2, y + 34}, {x + 6, y + 42}}});
    // The hand is painted as one set, so the outline follows the whole shape. Fingers are 8 apart,
    // so a point midway is 4 from each: outside the 3.4 pen but within 4.6, hence a thin
    // outline-coloured line between them.
    PaintLetters(c, hand, {3.4f, 3, 1, 1.2f, -1, 0, 0});
    // Carries the dividing lines between the fingers down into the palm, whose strokes would
    // otherwise cover them.
    for (int f = 1; f < 4; ++f) Line(c, x + 2 + f * 8.0f, y + 22, x + 2 + f * 8.0f, y + 27, 1);
    Line(c, x + 8, y + 40, x + 26, y + 40, 1);
}

void Burst(Canvas& c, float cx, float cy, float r, int colour, int rays, float turn) {
    for (int i = 0; i < rays; ++i) {
        float a = (turn + 360.0f * i / rays) * kPi / 180.0f;
        float ca = std::cos(a), sa = std::sin(a);
        // Stopping at 0.85 r leaves a gap before the spark at the tip. For r 24 the dots run from
        // 7.2 to 19.2 and the spark sits at 24.
        for (float d = r * 0.3f; d <= r * 0.85f; d += 2.0f)
            Put(c, static_cast<int>(std::lround(cx + ca * d)), static_cast<int>(std::lround(cy + sa * d)), colour);
        int ex = static_cast<int>(std::lround(cx + ca * r)), ey = static_cast<int>(std::lround(cy + sa * r));
        Put(c, ex, ey, 3);
        Put(c, ex + 1, ey, 3);
        Put(c, ex, ey + 1, 3);
        // The fourth pixel of the spark takes the ray colour, or 2 when that is 3, so that it
        // differs from the other three.
        Put(c, ex + 1, ey + 1, colour == 3 ? 2 : colour);
    }
    Disc(c, cx, cy, 1.5f, 3);
}

// A four-pointed sparkle.
void Sparkle(Canvas& c, int x, int y, int arm, int colour) {
    for (int i = -arm; i <= arm; ++i) {
        Put(c, x + i, y, colour);
        Put(c, x, y + i, colour);
    }
    // Set last, because both arms have just crossed the centre in their own colour.
    Put(c, x, y, 3);
}

}  // namespace

void MakeStopScreen() {
    Canvas c = MakeCanvas(320, 200);
    OutcomeGround(c);
    const float cx = 100, cy = 94;
    // Post, with its shadow on the ground.
    for (int y = 186; y <= 194; ++y) Checker(c, 62, y, 138, y, 1, y);
    // The post is drawn before the sign and starts at row 150, above the sign's lower edge near
    // row 155, so the two join without a gap.
    Fill(c, 94, 150, 106, 192, 1);
    Line(c, 97, 150, 97, 191, 3);
    // The octagons go from largest to smallest, each covering the middle of the one before, which
    // leaves a rim, a band and a thin line round the face. Any other order would hide the smaller
    // ones.
    FillPolygon(c, Octagon(cx, cy, 66), 3);
    FillPolygon(c, Octagon(cx, cy, 62), 2);
    FillPolygon(c, Octagon(cx, cy, 57), 3);
    FillPolygon(c, Octagon(cx, cy, 55), 2);
    const float w = 19, h = 28, gap = 5;
    // Half of the 89.48 word width is taken from the centre at 100, so the first letter starts at
    // x 55.26.
    float x = cx - WordWidth("STOP", w, gap) / 2;
    PaintLetters(c, WordStrokes("STOP", x, cy - h / 2, w, h, gap), {3.3f, 3, -1, 0, 1, 1.5f, 1.5f});
    // The painted hand spans about rows 20 to 70, between the text areas that end at row 17 and
    // begin at row 72. Moved or enlarged, it would be cut by ClearAreas.
    RaisedHand(c, 250, 22);
    // Must follow all drawing, since it blanks the text boxes whatever lies in them, the dot
    // lattice included.
    ClearAreas(c, kOutcomeTextAreas);
    SaveCanvas(c, ".\\assets\\STOP.PIC");
}

void MakeTimerScreen() {
    Canvas c = MakeCanvas(320, 200);
    OutcomeGround(c);
    const float cx = 100, top = 40, neck = 104, bottom = 168;
    // Half the inner width of the glass at a row: t is 0 at the neck and 1 at either plate, giving
    // 3 to 39. The 0.7 power makes the bulbs widen faster near the neck; row 72, halfway up, gives
    // about 31.
    auto halfWidth = [&](float y) {
        float t = y < neck ? (neck - y) / (neck - top) : (y - neck) / (bottom - neck);
        return 3.0f + 36.0f * std::pow(std::sin(t * kPi / 2), 0.7f);
    };
    // Sand: what is left above, the thin stream and the heap below.
    for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
        // Two pixels less than the glass, whose wall is two pixels thick, so the sand stays inside
        // it.
        float hw = halfWidth(static_cast<float>(y)) - 2;
        for (int xx = static_cast<int>(cx - hw); xx <= static_cast<int>(cx + hw); ++xx) {
            bool upper = y >= 76 && y < neck;
            // The heap's surface falls 0.55 rows per pixel from the centre: it is at row 136 in
            // the middle and at 147 twenty pixels out.
            float heap = 136 + std::fabs(xx - cx) * 0.55f;
            bool lower = y > neck && y >= heap;
            if (upper || lower) Put(c, xx, y, 3);
        }
    }
    // Every third row is blanked to make the stream look broken. It runs to row 137, just into the
    // heap, and the rows it shares with the heap are not blanked.
    for (int y = static_cast<int>(neck); y < 138; ++y) Put(c, static_cast<int>(cx), y, (y % 3) ? 3 : 0);
    // Glass outline and its gleam.
    for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
        float hw = halfWidth(static_cast<float>(y));
        Put(c, static_cast<int>(std::lround(cx - hw)), y, 1);
        Put(c, static_cast<int>(std::lround(cx + hw)), y, 1);
        Put(c, static_cast<int>(std::lround(cx - hw)) + 1, y, 1);
        Put(c, static_cast<int>(std::lround(cx + hw)) - 1, y, 1);
        // One gleam per bulb, five pixels inside the left wall, drawn after the sand so that it is
        // not covered.
        if ((y > 50 && y < 80) || (y > 128 && y < 150)) Put(c, static_cast<int>(std::lround(cx - hw)) + 5, y, 3);
    }
    // Frame: two plates and turned posts.
    for (int side = 0; side < 2; ++side) {
        float px = side ? cx + 46 : cx - 46;
        Fill(c, static_cast<int>(px) - 2, static_cast<int>(top) - 2, static_cast<int>(px) + 2, static_cast<int>(bottom) + 2, 3);
        // Beads at rows 50, 82, 114 and 146, a pixel wider on each side than the five-pixel post.
        for (float y = top + 10; y < bottom; y += 32) FillEllipse(c, px, y, 4, 3, 3);
        Line(c, px + 1, top, px + 1, bottom, 1);
    }
    for (int plate = 0; plate < 2; ++plate) {
        // The plates cover rows 30 to 38 and 170 to 178, overlapping the post ends at 38 and 170;
        // the line at y + 9 shades the row below each.
        int y = plate ? static_cast<int>(bottom) + 2 : static_cast<int>(top) - 10;
        Fill(c, static_cast<int>(cx) - 56, y, static_cast<int>(cx) + 56, y + 8, 2);
        Line(c, cx - 56, y, cx + 56, y, 3);
        Fill(c, static_cast<int>(cx) - 52, y + 9, static_cast<int>(cx) + 52, y + 9, 1);
    }
    // A small clock face above the texts.
    const float kx = 262, ky = 44;
    // Blanks the dot lattice under the dial before anything is drawn on it.
    Disc(c, kx, ky, 21, 0);
    Ring(c, kx, ky, 19, 21.5f, 3);
    for (int i = 0; i < 12; ++i) {
        float a = i * 30.0f * kPi / 180.0f;
        // Every third tick is longer and brighter, marking the quarters; all of them end at radius
        // 17, inside the ring.
        float r0 = (i % 3 == 0) ? 13.5f : 15.5f;
        Line(c, kx + r0 * std::cos(a), ky + r0 * std::sin(a), kx + 17 * std::cos(a), ky + 17 * std::sin(a), i % 3 ? 1 : 3);
    }
    ThickLine(c, kx, ky, kx, ky - 13, 0.9f, 3);
    ThickLine(c, kx, ky, kx + 9, ky + 4, 0.9f, 2);
    Disc(c, kx, ky, 1.5f, 2);
    ClearAreas(c, kOutcomeTextAreas);
    SaveCanvas(c, ".\\assets\\TIMER1.PIC");
}

void MakeCelebration() {
    Canvas c = MakeCanvas(320, 200);
    // Confetti first, so the cup and the bursts stand over it.
    Dice dice{20240611u};
    for (int n = 0; n < 520; ++n) {
        // All four rolls are made before the text-area test, so a skipped piece uses up as many as
        // a drawn one and a change to the areas does not move the rest of the confetti.
        int x = 4 + Roll(dice, 312), y = 4 + Roll(dice, 192);
        int colour = 1 + Roll(dice, 3), shape = Roll(dice, 3);
        if (Inside(kCelebrationTextAreas, x, y, 3)) continue;
        Put(c, x, y, colour);
        if (shape == 0) Put(c, x + 1, y, colour);
        if (shape == 1) Put(c, x, y + 1, colour);
        if (shape == 2) Put(c, x + 1, y + 1, colour);
    }
    // The cup.
    const float cx = 84, rim = 66;
    // Removes confetti behind the cup. The handles depend on it, as they are drawn only where the
    // canvas holds 0.
    Fill(c, 30, 60, 140, 184, 0);
    std::vector<Pt> bowl = {{cx - 42, rim}, {cx + 42, rim}};
    // The arc runs from the right end of the rim down to row 128 and up to the left end, closing
    // the outline. Its first point repeats the rim corner, which adds no crossing in FillPolygon.
    std::vector<Pt> curve = Arc(cx, rim, 42, 62, 0, 180, 32);
    bowl.insert(bowl.end(), curve.begin(), curve.end());
    FillPolygon(c, bowl, 3);
    // The bowl's shaded side: a dither, then solid towards the edge.
    for (int y = static_cast<int>(rim); y < 128; ++y)
        for (int x = static_cast<int>(cx) + 14; x < static_cast<int>(cx) + 44; ++x)
            if (At(c, x, y) == 3 && ((x + y) % 2 == 0 || x > cx + 26)) Put(c, x, y, 2);
    for (int side = 0; side < 2; ++side) {
        float hx = side ? cx + 40 : cx - 40;
        for (int y = static_cast<int>(rim) + 4; y <= static_cast<int>(rim) + 36; ++y)
            for (int x = static_cast<int>(hx) - 15; x <= static_cast<int>(hx) + 15; ++x) {
                float d = std::hypot(x - hx, y - (rim + 20));
                bool outside = side ? x > cx + 36 : x < cx - 36;
                // Keeps the part of the ring outside the bowl, and only on blank pixels, so the
                // handle seems to go behind the cup.
                if (outside && At(c, x, y) == 0 && d >= 9 && d <= 13.5f) Put(c, x, y, side ? 2 : 3);
            }
    }
    // Drawn after the bowl and handles, so the lip lies over their upper ends.
    Fill(c, static_cast<int>(cx) - 42, static_cast<int>(rim) - 4, static_cast<int>(cx) + 42, static_cast<int>(rim), 3);
    Line(c, cx - 42, rim + 1, cx + 42, rim + 1, 2);
    // Starts at row 124, above the bowl's lowest point at 128, so stem and bowl meet without a
    // gap.
    FillPolygon(c, {{cx - 6, 124}, {cx + 6, 124}, {cx + 4, 150}, {cx - 4, 150}}, 3);
    FillEllipse(c, cx, 138, 9, 4, 3);
    Line(c, cx + 2, 126, cx + 2, 149, 2);
    FillPolygon(c, {{cx - 8, 150}, {cx + 8, 150}, {cx + 26, 162}, {cx - 26, 162}}, 3);
    Line(c, cx - 26, 162, cx + 26, 162, 2);
    Fill(c, static_cast<int>(cx) - 34, 163, static_cast<int>(cx) + 34, 178, 1);
    Frame(c, static_cast<int>(cx) - 34, 163, static_cast<int>(cx) + 34, 178, 3);
    // Opens a blank plate in the plinth for the five sparkles, which stand at x 68 to 100, eight
    // apart.
    Fill(c, static_cast<int>(cx) - 22, 167, static_cast<int>(cx) + 22, 174, 0);
    for (int i = 0; i < 5; ++i) Sparkle(c, static_cast<int>(cx) - 16 + i * 8, 170, 1, 3);
    // A star on the bowl.
    std::vector<Pt> star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between radius 12 and 5, beginning with an outer
        // point straight up.
        float a = (-90 + 36.0f * i) * kPi / 180.0f, r = (i % 2) ? 5.0f : 12.0f;
        star.push_back({cx - 4 + r * std::cos(a), 92 + r * std::sin(a)});
    }
    FillPolygon(c, star, 2);
    // Fireworks.
    Burst(c, 38, 38, 24, 1, 14, 0);
    Burst(c, 138, 34, 18, 2, 12, 10);
    Burst(c, 292, 24, 10, 1, 8, 20);
    // Reaches from about row 124 to 177, between the text areas that end at row 114 and begin at
    // row 180.
    Burst(c, 268, 150, 26, 2, 16, 5);
    Burst(c, 200, 146, 14, 1, 10, 0);
    Burst(c, 168, 178, 9, 3, 8, 12);
    Sparkle(c, 150, 80, 3, 3);
    Sparkle(c, 16, 120, 2, 2);
    Sparkle(c, 150, 118, 2, 1);
    Sparkle(c, 230, 124, 2, 3);
    Sparkle(c, 306, 124, 3, 1);
    // Trims what crosses the text boxes, such as the lower rays of the burst at (292,24), which
    // pass row 28.
    ClearAreas(c, kCelebrationTextAreas);
    SaveCanvas(c, ".\\assets\\COLFIN.PIC");
}

// Put at (200,0) and at (0,100) over the puzzle-complete screen, so only
// the top-left (bunting) and bottom-right (balloons) of the picture stay
// off that screen's texts in both places.
void MakeGarland() {
    // At this size the picture ends exactly at the right edge of a 320 x 200 screen when put at
    // (200,0), and at the bottom edge when put at (0,100).
    Canvas c = MakeCanvas(120, 100);
    // Bunting on a sagging string.
    for (int x = 1; x <= 56; ++x) {
        // Half a sine wave: row 2 at both ends, row 7 in the middle.
        float sag = 2 + 5 * std::sin((x - 1) * kPi / 55);
        Put(c, x, static_cast<int>(std::lround(sag)), 1);
    }
    const int flagColour[3] = {2, 3, 1};
    for (int i = 0; i < 6; ++i) {
        float fx = 4 + i * 9.0f;
        // Takes the string's height at the flag's middle, fx + 3.5, plus one row, so the flags
        // follow the sag. The first one, at fx 4, hangs from about 4.8.
        float top = 2 + 5 * std::sin((fx + 2.5f) * kPi / 55) + 1;
        FillPolygon(c, {{fx, top}, {fx + 7, top}, {fx + 3.5f, top + 9}}, flagColour[i % 3]);
    }
    // Three balloons tied together.
    struct Balloon {
        float x, y;
        int colour, gleam;
    };
    const Balloon balloons[3] = {{80, 56, 2, 3}, {104, 52, 1, 3}, {93, 68, 3, 1}};
    const float knotX = 98, knotY = 94;
    // The strings come in a loop of their own, so that every balloon is painted over every string.
    for (const Balloon& b : balloons) {
        float x0 = b.x, y0 = b.y + 11;
        for (int s = 0; s <= 20; ++s) {
            float t = s / 20.0f;
            // The sine term sways the string 1.5 pixels to one side and then the other. It is zero
            // at both ends, so the string still meets the balloon and the knot.
            float x = x0 + (knotX - x0) * t + 1.5f * std::sin(t * kPi * 2);
            float y = y0 + (knotY - y0) * t;
            Put(c, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), 3);
        }
    }
    for (const Balloon& b : balloons) {
        FillEllipse(c, b.x, b.y, 8, 10, b.colour);
        // The tip at y + 8 lies inside the ellipse, which joins the small tail to the balloon.
        FillPolygon(c, {{b.x - 2, b.y + 11}, {b.x + 2, b.y + 11}, {b.x, b.y + 8}}, b.colour);
        Put(c, static_cast<int>(b.x) - 3, static_cast<int>(b.y) - 5, b.gleam);
        Put(c, static_cast<int>(b.x) - 4, static_cast<int>(b.y) - 4, b.gleam);
        Put(c, static_cast<int>(b.x) - 4, static_cast<int>(b.y) - 3, b.gleam);
    }
    // Two triangles sharing the knot as a corner form a bow over the string ends.
    FillPolygon(c, {{knotX - 5, knotY - 3}, {knotX, knotY}, {knotX - 5, knotY + 3}}, 2);
    FillPolygon(c, {{knotX + 5, knotY - 3}, {knotX, knotY}, {knotX + 5, knotY + 3}}, 2);
    Sparkle(c, 70, 80, 2, 1);
    Sparkle(c, 114, 72, 1, 2);
    Sparkle(c, 50, 18, 1, 3);
    SaveCanvas(c, ".\\assets\\lev.PIC");
}
