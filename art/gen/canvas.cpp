/*
 * Rasterises shapes into a grid of one byte per pixel and hands the finished grid over to be saved
 * as a picture. All drawing ends in Put, which drops points outside the canvas, so shapes may hang
 * over the edges without checks of their own. Round shapes test the pixels of a bounding box,
 * while polygons are filled row by row between edge crossings. StrokeDistance and Arc only compute
 * and leave the painting to their callers.
 */
#include "art/gen/canvas.h"

#include <algorithm>
#include <cmath>

#include "machine/files.h"
#include "machine/image_block.h"
#include "picture/picture_file.h"

Canvas MakeCanvas(int w, int h, int colour) {
    Canvas c;
    c.w = w;
    c.h = h;
    c.px.assign(static_cast<size_t>(w) * h, static_cast<uint8_t>(colour));
    return c;
}

int At(const Canvas& c, int x, int y) {
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return -1;
    return c.px[static_cast<size_t>(y) * c.w + x];
}

void Put(Canvas& c, int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return;
    // The mask would turn -1, which the lettering uses for "none", into colour 3, so that value
    // must be tested before calling.
    c.px[static_cast<size_t>(y) * c.w + x] = static_cast<uint8_t>(colour & 3);
}

void Fill(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    // Either corner may come first; OutcomeGround relies on this when it mirrors its corner
    // squares.
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Put(c, x, y, colour);
}

// Unlike Fill, this needs x1 <= x2 and y1 <= y2: a reversed pair skips its loop and leaves out two
// sides.
void Frame(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    for (int x = x1; x <= x2; ++x) {
        Put(c, x, y1, colour);
        Put(c, x, y2, colour);
    }
    for (int y = y1; y <= y2; ++y) {
        Put(c, x1, y, colour);
        Put(c, x2, y, colour);
    }
}

void Line(Canvas& c, float x1, float y1, float x2, float y2, int colour) {
    float dx = x2 - x1, dy = y2 - y1;
    // One step per pixel of the longer axis leaves no gaps. From (0,0) to (4,2), n is 4 and the
    // rows are 0, 1, 1, 2, 2, as lround takes halves away from zero.
    int n = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    // A line of no length would divide 0 by 0 below; one step draws its single point.
    if (n == 0) n = 1;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        Put(c, static_cast<int>(std::lround(x1 + dx * t)), static_cast<int>(std::lround(y1 + dy * t)), colour);
    }
}

void Polyline(Canvas& c, const std::vector<Pt>& pts, int colour) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) Line(c, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, colour);
}

static float SegmentDistance(float px, float py, Pt a, Pt b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    // Holding t to 0..1 measures to the nearer end for points beyond the segment, which gives
    // thick lines and letters their round ends.
    t = std::clamp(t, 0.0f, 1.0f);
    float ex = a.x + t * dx - px, ey = a.y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

void ThickLine(Canvas& c, float x1, float y1, float x2, float y2, float r, int colour) {
    int xa = static_cast<int>(std::floor(std::min(x1, x2) - r)), xb = static_cast<int>(std::ceil(std::max(x1, x2) + r));
    int ya = static_cast<int>(std::floor(std::min(y1, y2) - r)), yb = static_cast<int>(std::ceil(std::max(y1, y2) + r));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x)
            if (SegmentDistance(static_cast<float>(x), static_cast<float>(y), {x1, y1}, {x2, y2}) <= r)
                Put(c, x, y, colour);
}

void Ring(Canvas& c, float cx, float cy, float r1, float r2, int colour) {
    int xa = static_cast<int>(std::floor(cx - r2)), xb = static_cast<int>(std::ceil(cx + r2));
    int ya = static_cast<int>(std::floor(cy - r2)), yb = static_cast<int>(std::ceil(cy + r2));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            float d = std::hypot(x - cx, y - cy);
            if (d >= r1 && d <= r2) Put(c, x, y, colour);
        }
}

void Disc(Canvas& c, float cx, float cy, float r, int colour) { Ring(c, cx, cy, -1, r, colour); }

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, int colour) {
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            float u = (x - cx) / rx, v = (y - cy) / ry;
            // The small allowance keeps single pixels off the four extremes.
            if (u * u + v * v <= 1.0f - 1.0f / (rx + ry)) Put(c, x, y, colour);
        }
}

void FillPolygon(Canvas& c, const std::vector<Pt>& poly, int colour) {
    if (poly.size() < 3) return;
    float top = poly[0].y, bottom = poly[0].y;
    for (const Pt& p : poly) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
        float sy = y + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < poly.size(); ++i) {
            Pt a = poly[i], b = poly[(i + 1) % poly.size()];
            // Counting only one end of each edge makes a corner on the sample line count once
            // where the outline passes through it, so crossings pair up. Level edges never pass
            // the test, which also keeps the division from a zero height.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Sets the pixels whose centres lie between a pair of crossings: 10.2 and 13.6 give x 10
        // to 13.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5f)); x + 0.5f <= xs[i + 1]; ++x) Put(c, x, y, colour);
    }
}

// Passing the row number as phase to a one-row box cancels y, so successive rows line up as
// columns of even x.
void Checker(Canvas& c, int x1, int y1, int x2, int y2, int colour, int phase) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (((x + y + phase) & 1) == 0) Put(c, x, y, colour);
}

void Recolour(Canvas& c, int x1, int y1, int x2, int y2, int from, int to) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (At(c, x, y) == from) Put(c, x, y, to);
}

float StrokeDistance(const std::vector<Stroke>& strokes, float x, float y) {
    // With no strokes this large value is returned, which reads as far from everything.
    float best = 1e9f;
    for (const Stroke& s : strokes) {
        if (s.pts.size() == 1) best = std::min(best, std::hypot(x - s.pts[0].x, y - s.pts[0].y));
        for (size_t i = 0; i + 1 < s.pts.size(); ++i) best = std::min(best, SegmentDistance(x, y, s.pts[i], s.pts[i + 1]));
    }
    return best;
}

std::vector<Pt> Arc(float cx, float cy, float rx, float ry, float a0, float a1, int steps) {
    std::vector<Pt> pts;
    for (int i = 0; i <= steps; ++i) {
        float a = (a0 + (a1 - a0) * i / steps) * 3.14159265f / 180.0f;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

int Roll(Dice& d, int n) {
    // The product wraps at 32 bits by design. The result comes from the upper half because the low
    // bits of such a generator repeat quickly. n must be above 0, and an added or dropped call
    // shifts every later roll.
    d.state = d.state * 1103515245u + 12345u;
    return static_cast<int>((d.state >> 16) % static_cast<uint32_t>(n));
}

void SaveCanvas(const Canvas& c, const std::string& dosName) {
    ImageBlock b = MakeBlock(BlockBytes(c.w, c.h));
    InitBlock(b, c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) SetBlockPixel(b, x, y, At(c, x, y));
    auto slash = dosName.rfind('\\');
    // A slash at index 1 means a name such as .\X.PIC, which needs no folder; .\assets\X.PIC has
    // it at 8 and yields .\assets.
    if (slash != std::string::npos && slash > 1) MakeFolder(dosName.substr(0, slash));
    SavePicture(dosName, b);
}
