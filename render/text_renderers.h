// The four text renderers: text-grid text in a colour pair, and the 3x5 small
// glyphs plain, in a colour pair, or on a frame with a put mode.  Colours, put
// modes and frame styles arrive as reals and select a case only when exactly
// equal to one of the whole numbers listed.
#pragma once
#include <cstdint>
#include <string>

#include "machine/image_block.h"

constexpr size_t kTextScratchCapacity = 1026;   // a text-grid strip of up to 63 characters
constexpr size_t kTextScratchEnlarged = 2050;   // as the free-play browser enlarges it
constexpr size_t kColorTextCapacity = 1028;     // DrawColorText's own capture

// The capture DrawCellText works in; the free-play browser uses it too.
extern ImageBlock textScratch;

// One colour pair: the text, drawn in colour 3 on colour 0, is captured, its
// rectangle filled with `fill` and the capture put back in `put`; with
// `lastStep` the rectangle is then got again and put back PRESET.  The text
// grid's 3-on-0 pair uses its own fill and put.
struct ColorPair {
    int16_t bg, fg;
    int16_t fill, put;
    bool lastStep;
    int16_t cellFill, cellPut;
};
constexpr int kColorPairs = 11;
extern const ColorPair kColorPairTable[kColorPairs];
// The row for (bg, fg), or nullptr when the pair is not in the table.
const ColorPair* FindColorPair(float fg, float bg);

// The small glyph that draws `c`, or nullptr for a character without one
// (" " and "%" are handled by the renderers themselves).
const ImageBlock* SmallGlyph(char c);

// Text in the 40x25 grid at (row, col), 1-based, in foreground fg on
// background bg.  A pair not in the table draws nothing.  The text cursor is
// left just after the text.
void DrawCellText(const std::string& text, float row, float col, float fg, float bg);
// Prints the text at (row, col), captures it, fills its cells with `fill` and
// puts the capture back in `mode` (a PutMode).
void PutCellText(const std::string& text, float row, float col, float fill, int mode);

// Small glyphs put PSET from (x, y), four pixels a character.  A text of more
// than three characters that starts ".99" is replaced by "9" (the caller's
// text too) and drawn as such.
void DrawSmallText(std::string& text, float x, float y);
// Small glyphs in foreground fg on background bg over the text's rectangle
// (x, y)-(x+4L-2, y+4).  A pair not in the table leaves the plain glyphs.
void DrawColorText(const std::string& text, float x, float y, float fg, float bg);
// Small glyphs on a frame (styles 1, 2: x and y are handed back moved on by
// 2) or on a plate (styles 3..6), put AND (1), OR (2), PRESET (3) or XOR (4).
void DrawFramedText(const std::string& text, float& x, float& y, float putMode, float frameStyle);

// Texts from data files are cut to what fits before they are drawn, so none
// runs past the right edge of the screen: small glyphs drawn from x, or text
// cells printed from column col of the 40-column grid.
std::string FitSmallText(const std::string& text, float x, float rightEdge = 319);
std::string FitCells(const std::string& text, int col);
