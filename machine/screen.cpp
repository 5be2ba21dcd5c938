/*
 * Keeps the display in gScreen and draws into it: a picture of colour numbers 0-3 in graphics
 * mode, a grid of 80-column text in text mode. Drawing calls round their real coordinates, change
 * pixels and then raise the version count. Colours stay numbers until ShownRow hands out a row
 * with its RGB values, worked out from the colour registers or from a mapping that overrides them.
 * Text printed in graphics mode is both drawn and recorded in grid40, so clearing and scrolling
 * must change the two together.
 */
#include "machine/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/program_end.h"

ScreenState gScreen;

const uint32_t kDisplayRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Reals are taken to the nearest whole number, halves to the even one.  A
// value too far off the screen for any drawing to reach it (a NaN too) is
// kept at a distance, so that no conversion overflows.
constexpr float kFarAway = 1e6f;
// Every comparison with a NaN is false, so the negated range test catches it and it becomes
// -1000000. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
static int Round(float v) {
    if (!(v > -kFarAway && v < kFarAway)) return v > 0 ? static_cast<int>(kFarAway) : -static_cast<int>(kFarAway);
    return static_cast<int>(std::nearbyint(v));
}

// Lines and circles whose points all lie within this margin of the screen are
// walked as they are; farther ones are first cut down to the screen.
constexpr int kWalkMargin = 512;

static bool NearScreen(int x, int y) {
    return x >= -kWalkMargin && x < kScreenW + kWalkMargin && y >= -kWalkMargin && y < kScreenH + kWalkMargin;
}

static void Touch() { ++gScreen.version; }

// Points off the screen are dropped here, so callers may walk shapes that hang over an edge. A
// colour keeps its low two bits: 5 draws as 1.
static void Plot(int x, int y, int c) {
    if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) return;
    gScreen.pixels[y][x] = static_cast<uint8_t>(c & 3);
}

// Characters of the text grid whose cells an erase or a PSET put covers wholly are
// gone from the screen, so they leave the record of printed text too.
static void ForgetCells(int ax, int ay, int bx, int by) {
    // The bounds are rounded inward to whole cells: x from 3 to 20 gives c1 = 1 and c2 = 1, so
    // only the cell at pixels 8-15 is forgotten. Callers pass coordinates that are already on the
    // screen.
    int c1 = (ax + 7) / 8, c2 = (bx + 1) / 8 - 1, r1 = (ay + 7) / 8, r2 = (by + 1) / 8 - 1;
    for (int r = r1; r <= r2 && r < 25; ++r)
        for (int c = c1; c <= c2 && c < 40; ++c) gScreen.grid40[r][c] = 0;
}

void OpenGraphics() {
    std::memset(gScreen.continued, 0, sizeof gScreen.continued);
    std::memset(gScreen.printedTo, 0, sizeof gScreen.printedTo);
    std::memset(gScreen.pixels, 0, sizeof gScreen.pixels);
    std::memset(gScreen.grid40, 0, sizeof gScreen.grid40);
    gScreen.textMode = false;
    gScreen.cursorRow = gScreen.cursorCol = 1;
    // With these two register values ShownColor gives background 0 and the colours 3, 5 and 7.
    gScreen.colorSelect = 0x20;
    gScreen.modeControl = 0x2A;
    gScreen.mapped = false;
    Touch();
}

void OpenTextScreen() {
    std::memset(gScreen.continued, 0, sizeof gScreen.continued);
    std::memset(gScreen.printedTo, 0, sizeof gScreen.printedTo);
    std::memset(gScreen.text80, ' ', sizeof gScreen.text80);
    gScreen.textMode = true;
    gScreen.cursorRow = gScreen.cursorCol = 1;
    Touch();
}

void ClearScreen() {
    std::memset(gScreen.continued, 0, sizeof gScreen.continued);
    std::memset(gScreen.printedTo, 0, sizeof gScreen.printedTo);
    if (gScreen.textMode) {
        std::memset(gScreen.text80, ' ', sizeof gScreen.text80);
    } else {
        std::memset(gScreen.pixels, 0, sizeof gScreen.pixels);
        std::memset(gScreen.grid40, 0, sizeof gScreen.grid40);
    }
    gScreen.cursorRow = gScreen.cursorCol = 1;
    Touch();
}

void SetPoint(float x, float y, float colour) {
    Plot(Round(x), Round(y), Round(colour));
    Touch();
}

int GetPoint(float x, float y) {
    int ix = Round(x), iy = Round(y);
    if (ix < 0 || iy < 0 || ix >= kScreenW || iy >= kScreenH) return -1;
    return gScreen.pixels[iy][ix];
}

// Walks from end to end with one error term for all directions, dy being held negative. Both ends
// are plotted, so equal ends give one point. From (0,0) to (2,1) it plots (0,0), (1,1) and (2,1).
static void LineInt(int x1, int y1, int x2, int y2, int c) {
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Plot(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        // Taken once, before either step changes err, so that both tests judge the same position.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

// Cuts the segment down to the screen and one pixel around it (Liang and
// Barsky's way); false when none of it is there.
static bool ClipToScreen(int& x1, int& y1, int& x2, int& y2) {
    // t runs from 0 at the first end to 1 at the second, and t0 and t1 close in on the part inside
    // all four edges. From (-1000,100) to (1000,100) they become 0.4995 and 0.66, which gives x =
    // -1 and x = 320.
    double ax = x1, ay = y1, dx = double(x2) - x1, dy = double(y2) - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - (-1), double(kScreenW) - ax, ay - (-1), double(kScreenH) - ay};
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this edge, so it lies wholly beyond it or is not cut by it;
        // dividing by p would fail.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    int nx1 = static_cast<int>(std::lround(ax + t0 * dx)), ny1 = static_cast<int>(std::lround(ay + t0 * dy));
    int nx2 = static_cast<int>(std::lround(ax + t1 * dx)), ny2 = static_cast<int>(std::lround(ay + t1 * dy));
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

// A line is cut only when an end is far away. Cutting rounds the new ends, which can shift points
// in between by a pixel, so nearer lines keep their exact path.
static void ClippedLine(int x1, int y1, int x2, int y2, int c) {
    if (!NearScreen(x1, y1) || !NearScreen(x2, y2))
        if (!ClipToScreen(x1, y1, x2, y2)) return;
    LineInt(x1, y1, x2, y2, c);
}

void DrawLine(float x1, float y1, float x2, float y2, float colour) {
    ClippedLine(Round(x1), Round(y1), Round(x2), Round(y2), Round(colour));
    Touch();
}

static void Order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// An edge whose own row or column is off the screen is still walked, but Plot drops its points, so
// a box partly in view shows no false border along the screen's edge.
void DrawBox(float x1, float y1, float x2, float y2, float colour) {
    int ax = Round(x1), ay = Round(y1), bx = Round(x2), by = Round(y2), c = Round(colour);
    Order(ax, bx);
    Order(ay, by);
    // Only the part of each edge that is on the screen is walked.
    for (int x = std::max(ax, 0); x <= std::min(bx, kScreenW - 1); ++x) { Plot(x, ay, c); Plot(x, by, c); }
    for (int y = std::max(ay, 0); y <= std::min(by, kScreenH - 1); ++y) { Plot(ax, y, c); Plot(bx, y, c); }
    Touch();
}

void FillBox(float x1, float y1, float x2, float y2, float colour) {
    int ax = Round(x1), ay = Round(y1), bx = Round(x2), by = Round(y2), c = Round(colour);
    Order(ax, bx);
    Order(ay, by);
    // The fill writes to the pixels without Plot's bounds check, so the limits must be cut first.
    // A box wholly off the screen ends with an empty range, which the loops and the test after
    // them skip.
    if (ax < 0) ax = 0;
    if (ay < 0) ay = 0;
    if (bx >= kScreenW) bx = kScreenW - 1;
    if (by >= kScreenH) by = kScreenH - 1;
    for (int y = ay; y <= by; ++y)
        for (int x = ax; x <= bx; ++x) gScreen.pixels[y][x] = static_cast<uint8_t>(c & 3);
    if ((c & 3) == 0 && ax <= bx && ay <= by) ForgetCells(ax, ay, bx, by);
    Touch();
}

// An ellipse too large to walk: each column and each row of the screen
// that it crosses gets the points where it crosses.
static void HugeEllipse(int cx, int cy, double rx, double ry, int c) {
    // One pass is not enough: where the outline is steep, neighbouring columns cross it several
    // rows apart, and the pass over the rows fills those gaps. The divisions need radii above
    // zero, which DrawCircle ensures by drawing flat ellipses as lines.
    for (int x = 0; x < kScreenW; ++x) {
        double u = (x - cx) / rx;
        if (u < -1 || u > 1) continue;
        double h = ry * std::sqrt(1 - u * u);
        for (double y : {cy - h, cy + h})
            if (y > -1 && y < kScreenH) Plot(x, static_cast<int>(std::lround(y)), c);
    }
    for (int y = 0; y < kScreenH; ++y) {
        double v = (y - cy) / ry;
        if (v < -1 || v > 1) continue;
        double w = rx * std::sqrt(1 - v * v);
        for (double x : {cx - w, cx + w})
            if (x > -1 && x < kScreenW) Plot(static_cast<int>(std::lround(x)), y, c);
    }
}

// Midpoint ellipse: an 8-connected outline, so a 4-connected paint from
// inside cannot slip through it.
void DrawCircle(float x, float y, float r, float colour) {
    int cx = Round(x), cy = Round(y), c = Round(colour);
    float far = std::fabs(r);
    if (!(far < kFarAway)) far = kFarAway;   // NaN and huge radii alike
    // The vertical radius is five sixths of the horizontal one, so r = 60 gives a = 60 and b = 50.
    // A negative radius draws like its positive value.
    double rx = far, ry = far * 5.0 / 6.0;
    int a = static_cast<int>(std::lround(rx)), b = static_cast<int>(std::lround(ry));
    // Wholly off the screen: nothing to walk.
    if (double(cx) + a < 0 || double(cx) - a >= kScreenW || double(cy) + b < 0 || double(cy) - b >= kScreenH) {
        Touch();
        return;
    }
    if (!NearScreen(cx - a, cy - b) || !NearScreen(cx + a, cy + b)) {
        if (a == 0 || b == 0) ClippedLine(cx - a, cy - b, cx + a, cy + b, c);
        else HugeEllipse(cx, cy, a, b, c);
        Touch();
        return;
    }
    auto plot4 = [&](int px, int py) {
        Plot(cx + px, cy + py, c);
        Plot(cx - px, cy + py, c);
        Plot(cx + px, cy - py, c);
        Plot(cx - px, cy - py, c);
    };
    // A radius that rounds to zero leaves a line or a point: r = 0.5 gives a = 1 and b = 0, three
    // points side by side.
    if (a == 0 || b == 0) {
        LineInt(cx - a, cy - b, cx + a, cy + b, c);
        Touch();
        return;
    }
    // Kept as doubles because their product outgrows a 32-bit int: radii of 300 and 250 make
    // 5,625,000,000.
    double a2 = double(a) * a, b2 = double(b) * b;
    int px = 0, py = b;
    // In the flat part near the top and bottom x moves on each step. d1 is the ellipse equation at
    // the midpoint between the two candidate rows; below zero that point is inside the outline and
    // y stays, otherwise y moves in by one.
    double d1 = b2 - a2 * b + 0.25 * a2;
    while (b2 * px < a2 * py) {
        plot4(px, py);
        if (d1 < 0) {
            d1 += b2 * (2 * px + 3);
        } else {
            d1 += b2 * (2 * px + 3) + a2 * (-2 * py + 2);
            --py;
        }
        ++px;
    }
    // In the steep part y moves on each step instead, and d2 tests the midpoint between two
    // columns. Above zero it is outside the outline, so x stays; otherwise x moves out by one. d2
    // is computed anew from where the first part stopped.
    double d2 = b2 * (px + 0.5) * (px + 0.5) + a2 * (py - 1.0) * (py - 1.0) - a2 * b2;
    while (py >= 0) {
        plot4(px, py);
        if (d2 > 0) {
            d2 += a2 * (-2 * py + 3);
        } else {
            d2 += b2 * (2 * px + 2) + a2 * (-2 * py + 3);
            ++px;
        }
        --py;
    }
    Touch();
}

void Paint(float x, float y, float paint, float border) {
    int sx = Round(x), sy = Round(y), p = Round(paint) & 3, b = Round(border) & 3;
    if (sx < 0 || sy < 0 || sx >= kScreenW || sy >= kScreenH) return;
    // A start on the border colour paints nothing.
    if (gScreen.pixels[sy][sx] == b) return;
    // The colours alone cannot tell which pixels are done, since the area may already hold the
    // paint colour. Without this record such an area would be walked for ever.
    std::vector<uint8_t> seen(kScreenW * kScreenH, 0);
    std::vector<int> stack;
    stack.push_back(sy * kScreenW + sx);
    seen[sy * kScreenW + sx] = 1;
    while (!stack.empty()) {
        int at = stack.back();
        stack.pop_back();
        int px = at % kScreenW, py = at / kScreenW;
        gScreen.pixels[py][px] = static_cast<uint8_t>(p);
        const int nx[4] = {px - 1, px + 1, px, px};
        const int ny[4] = {py, py, py - 1, py + 1};
        for (int i = 0; i < 4; ++i) {
            if (nx[i] < 0 || ny[i] < 0 || nx[i] >= kScreenW || ny[i] >= kScreenH) continue;
            int n = ny[i] * kScreenW + nx[i];
            if (seen[n] || gScreen.pixels[ny[i]][nx[i]] == b) continue;
            // Marked when stacked, not when painted, so a pixel reached from two neighbours is
            // stacked once.
            seen[n] = 1;
            stack.push_back(n);
        }
    }
    Touch();
}

[[noreturn]] static void Illegal() { FatalError("Illegal function call"); }

// The corners may come in either order and both belong to the block, so x from 10 to 12 is three
// pixels wide. Nothing is clipped: a corner off the screen or a block too small ends the program
// before any byte is written.
void GetBlock(float x1, float y1, float x2, float y2, ImageBlock& block) {
    int ax = Round(x1), ay = Round(y1), bx = Round(x2), by = Round(y2);
    Order(ax, bx);
    Order(ay, by);
    if (ax < 0 || ay < 0 || bx >= kScreenW || by >= kScreenH) Illegal();
    int w = bx - ax + 1, h = by - ay + 1;
    if (BlockBytes(w, h) > block.bytes.size()) Illegal();
    int bits = w * 2;
    uint8_t* out = block.bytes.data();
    out[0] = bits & 0xFF;
    out[1] = (bits >> 8) & 0xFF;
    out[2] = h & 0xFF;
    out[3] = (h >> 8) & 0xFF;
    // Five pixels are 10 bits, and (10 + 7) / 8 gives 2 bytes.
    size_t rowBytes = (bits + 7) / 8;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = out + 4 + y * rowBytes;
        // The pixels are ORed in, so what the block held before must go first; this also leaves
        // the padding bits at the row's end zero.
        std::memset(row, 0, rowBytes);
        const uint8_t* src = gScreen.pixels[ay + y] + ax;
        for (int x = 0; x < w; ++x) row[x >> 2] |= static_cast<uint8_t>(src[x] << (6 - 2 * (x & 3)));
    }
}

void PutBlock(float x, float y, const ImageBlock& block, int mode) {
    int px = Round(x), py = Round(y);
    // The header's four bytes must exist before they are read. The size they give is then held
    // against the block's capacity and the place against the screen, because the loops below read
    // and write without further checks.
    if (block.bytes.size() < 4) Illegal();
    int bits = block.bytes[0] | (block.bytes[1] << 8);
    int w = bits / 2, h = block.bytes[2] | (block.bytes[3] << 8);
    size_t rowBytes = (bits + 7) / 8;
    if (4 + h * rowBytes > block.bytes.size()) Illegal();
    if (px < 0 || py < 0 || px + w - 1 >= kScreenW || py + h - 1 >= kScreenH) Illegal();
    for (int yy = 0; yy < h; ++yy) {
        const uint8_t* row = block.bytes.data() + 4 + yy * rowBytes;
        uint8_t* dst = gScreen.pixels[py + yy] + px;
        for (int xx = 0; xx < w; ++xx) {
            // A byte 0x1B holds the pixels 0, 1, 2, 3 from left to right; for xx = 2 the shift is
            // 2 and the result 2.
            int b = (row[xx >> 2] >> (6 - 2 * (xx & 3))) & 3;
            int s = dst[xx];
            int r;
            switch (mode) {
                case PUT_PRESET: r = 3 - b; break;
                case PUT_AND: r = s & b; break;
                case PUT_OR: r = s | b; break;
                // Putting the same block twice restores the screen: 2 ^ 3 = 1, then 1 ^ 3 = 2.
                case PUT_XOR: r = s ^ b; break;
                default: r = b; break;
            }
            dst[xx] = static_cast<uint8_t>(r);
        }
    }
    if (mode == PUT_PSET) ForgetCells(px, py, px + w - 1, py + h - 1);
    Touch();
}

void Locate(int row, int col) {
    int rows = 25, cols = gScreen.textMode ? 80 : 40;
    if (row < 1 || row > rows || col < 1 || col > cols) FatalError("Illegal function call");
    gScreen.cursorRow = row;
    gScreen.cursorCol = col;
}

// Wrap flags, printed widths and the row contents all move up together, so that one row index
// keeps meaning the same line in each. In graphics mode a text row is eight pixel rows. The ranges
// overlap, hence memmove.
static void ScrollUp() {
    std::memmove(gScreen.continued, gScreen.continued + 1, 24 * sizeof(bool));
    gScreen.continued[24] = false;
    std::memmove(gScreen.printedTo, gScreen.printedTo + 1, 24);
    gScreen.printedTo[24] = 0;
    if (gScreen.textMode) {
        std::memmove(gScreen.text80[0], gScreen.text80[1], 24 * 80);
        std::memset(gScreen.text80[24], ' ', 80);
    } else {
        std::memmove(gScreen.pixels[0], gScreen.pixels[8], (kScreenH - 8) * kScreenW);
        std::memset(gScreen.pixels[kScreenH - 8], 0, 8 * kScreenW);
        std::memmove(gScreen.grid40[0], gScreen.grid40[1], 24 * 40);
        std::memset(gScreen.grid40[24], 0, 40);
    }
}

static void NextLine(bool wrapped = false) {
    gScreen.cursorCol = 1;
    if (gScreen.cursorRow >= 25) {
        ScrollUp();
        gScreen.cursorRow = 25;
    } else {
        ++gScreen.cursorRow;
    }
    // Set after any scroll, so the flag lands on the row the cursor is on now; true means that row
    // carries on the one above.
    gScreen.continued[gScreen.cursorRow - 1] = wrapped;
}

static void PutChar(uint8_t code) {
    int cols = gScreen.textMode ? 80 : 40;
    // The cursor may rest one past the last column, and the wrap waits for the next character. So
    // 40 characters and a line end in graphics mode move down one row, not two.
    if (gScreen.cursorCol > cols) NextLine(true);
    int r = gScreen.cursorRow, c = gScreen.cursorCol;
    if (gScreen.textMode) {
        gScreen.text80[r - 1][c - 1] = static_cast<char>(code);
    } else {
        gScreen.grid40[r - 1][c - 1] = static_cast<char>(code);
        const uint8_t* g = Glyph8x8(code);
        int x0 = 8 * (c - 1), y0 = 8 * (r - 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) gScreen.pixels[y0 + y][x0 + x] = (g[y] & (0x80 >> x)) ? 3 : 0;
    }
    // Holds the furthest column printed on the row, counted from 1; printing again further left
    // does not lower it.
    if (c > gScreen.printedTo[r - 1]) gScreen.printedTo[r - 1] = static_cast<uint8_t>(c);
    ++gScreen.cursorCol;
}

void PrintText(const std::string& text, bool lineEnd) {
    // No code is treated as a control: 10 and 13 are put in a cell like any other character.
    for (char ch : text) PutChar(static_cast<uint8_t>(ch));
    if (lineEnd) NextLine();
    Touch();
}

int CursorRow() { return gScreen.cursorRow; }
int CursorCol() { return gScreen.cursorCol; }

void SetBackgroundColor(int n) {
    gScreen.colorSelect = static_cast<uint8_t>((gScreen.colorSelect & 0xF0) | (n & 15));
    // While a mapping is on, ShownColor reads the map and not the register, so the background must
    // be set in both.
    if (gScreen.mapped) gScreen.map[0] = n & 15;
    Touch();
}

void SelectColorSet(int set, int background) {
    gScreen.colorSelect = static_cast<uint8_t>((background & 15) | ((set & 1) ? 0x20 : 0));
    // Left set, this bit would make ShownColor use kMode5 whichever set is asked for.
    gScreen.modeControl = static_cast<uint8_t>(gScreen.modeControl & ~0x04);
    gScreen.mapped = false;
    Touch();
}

void MapColor(int attribute, int displayColour) {
    if (!gScreen.mapped) {
        // The first mapping starts from the colours now shown, so the other three stay as they
        // are. They must be read before mapped is set, or ShownColor would return the old map.
        for (int i = 0; i < 4; ++i) gScreen.map[i] = ShownColor(i);
        gScreen.mapped = true;
    }
    gScreen.map[attribute & 3] = displayColour & 15;
    Touch();
}

void WriteColorSelect(int value) {
    gScreen.colorSelect = static_cast<uint8_t>(value);
    gScreen.mapped = false;
    Touch();
}

void WriteModeControl(int value) {
    gScreen.modeControl = static_cast<uint8_t>(value);
    gScreen.mapped = false;
    Touch();
}

// A mapping wins over the registers, and the mode bit 0x04 wins over the set bit 0x20. With that
// mode bit clear, a colour select of 0x31 shows background 1 and the colours 11, 13 and 15.
int ShownColor(int colour) {
    colour &= 3;
    if (gScreen.mapped) return gScreen.map[colour];
    if (colour == 0) return gScreen.colorSelect & 15;
    int bright = (gScreen.colorSelect & 0x10) ? 8 : 0;
    static const int kSet0[3] = {2, 4, 6}, kSet1[3] = {3, 5, 7}, kMode5[3] = {3, 4, 7};
    const int* set = (gScreen.modeControl & 0x04) ? kMode5 : (gScreen.colorSelect & 0x20) ? kSet1 : kSet0;
    return set[colour - 1] + bright;
}

uint32_t ShownRgb(int colour) { return kDisplayRgb[ShownColor(colour)]; }

namespace {

struct CgaPalette {
    int colours[3];     // display colours of colours 1, 2, 3 (palette mapping)
    int selectOffset;   // added to the background for the colour-select register
    bool mode5;         // mode-control 2Eh: the cyan, red and white set
};

// Indexed by the palette number itself; both users hold it to 1-6, so row 0 only fills the gap.
// The two ways of stating a palette must agree: in row 4 the offset 48 sets 0x20 and 0x10, from
// which ShownColor makes 11, 13 and 15.
const CgaPalette kCgaPalettes[7] = {
    {{0, 0, 0}, 0, false},     {{2, 4, 6}, 0, false},   {{10, 12, 14}, 16, false}, {{3, 5, 7}, 32, false},
    {{11, 13, 15}, 48, false}, {{3, 4, 7}, 32, true},   {{11, 12, 15}, 16, true},
};

}  // namespace

// The limited palette and background are written back to the caller's variables. The screen is
// cleared as well, since this opens it anew.
void OpenWithCgaPalette(int16_t& paletteNo, int16_t& background, bool mapping) {
    if (background < 0) background = 0;
    if (background > 15) background = 15;
    if (paletteNo < 1) paletteNo = 1;
    if (paletteNo > 6) paletteNo = 6;
    // As switching to the two-colour mode and back does.
    OpenGraphics();
    const CgaPalette& row = kCgaPalettes[paletteNo];
    if (mapping) {
        MapColor(0, background);
        for (int i = 0; i < 3; ++i) MapColor(i + 1, row.colours[i]);
    } else {
        // OpenGraphics has left the mode bit 0x04 clear, so only the mode5 rows need the second
        // write.
        WriteColorSelect(background + row.selectOffset);
        if (row.mode5) WriteModeControl(0x2E);
    }
}

int PaletteDisplayColor(int paletteNo, int background, int colour) {
    if (background < 0) background = 0;
    if (background > 15) background = 15;
    if (paletteNo < 1) paletteNo = 1;
    if (paletteNo > 6) paletteNo = 6;
    colour &= 3;
    return colour == 0 ? background : kCgaPalettes[paletteNo].colours[colour - 1];
}

int ShownRow(int y, uint8_t* indexes, uint32_t rgb[4]) {
    if (gScreen.textMode) {
        rgb[0] = 0x000000;
        rgb[1] = rgb[2] = rgb[3] = 0xAAAAAA;   // light grey text on black
        const char* chars = gScreen.text80[y / 8];
        for (int c = 0; c < 80; ++c) {
            uint8_t bits = Glyph8x8(static_cast<uint8_t>(chars[c]))[y % 8];
            for (int x = 0; x < 8; ++x) indexes[c * 8 + x] = (bits & (0x80 >> x)) ? 1 : 0;
        }
        return 640;
    }
    for (int i = 0; i < 4; ++i) rgb[i] = ShownRgb(i);
    std::memcpy(indexes, gScreen.pixels[y], kScreenW);
    return kScreenW;
}
