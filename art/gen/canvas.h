// A small drawing surface for the picture generators: a grid of colours
// 0..3 with the shapes the art needs (thick strokes, filled discs and
// polygons, dithers), and the step that turns a canvas into a picture file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

struct Pt {
    float x, y;
};

Canvas MakeCanvas(int w, int h, int colour = 0);
int At(const Canvas& c, int x, int y);          // -1 outside
void Put(Canvas& c, int x, int y, int colour);  // ignores points outside
void Fill(Canvas& c, int x1, int y1, int x2, int y2, int colour);
void Frame(Canvas& c, int x1, int y1, int x2, int y2, int colour);
void Line(Canvas& c, float x1, float y1, float x2, float y2, int colour);
// Lines joining the points in turn.
void Polyline(Canvas& c, const std::vector<Pt>& pts, int colour);
// A line drawn with a round pen of radius r.
void ThickLine(Canvas& c, float x1, float y1, float x2, float y2, float r, int colour);
void Disc(Canvas& c, float cx, float cy, float r, int colour);
void Ring(Canvas& c, float cx, float cy, float r1, float r2, int colour);   // r1 <= d <= r2
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, int colour);
void FillPolygon(Canvas& c, const std::vector<Pt>& poly, int colour);
// Every second pixel of a box (a 50% checker), for soft shading.
void Checker(Canvas& c, int x1, int y1, int x2, int y2, int colour, int phase = 0);
// Sets only where the canvas holds colour `where`.
void Recolour(Canvas& c, int x1, int y1, int x2, int y2, int from, int to);

// Strokes: polylines rendered by distance, so that an outline and a drop
// shadow can be laid around the same skeleton.
struct Stroke {
    std::vector<Pt> pts;
};
float StrokeDistance(const std::vector<Stroke>& strokes, float x, float y);
// Points along an elliptic arc (angles in degrees, 0 = right, 90 = down).
std::vector<Pt> Arc(float cx, float cy, float rx, float ry, float a0, float a1, int steps = 24);

// A fixed-seed generator, so every run draws the same picture.
struct Dice {
    uint32_t state;
};
int Roll(Dice& d, int n);   // 0 .. n-1

// Copies a canvas into an image block and saves it as a picture file.
void SaveCanvas(const Canvas& c, const std::string& dosName);
