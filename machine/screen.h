// The 320x200 four-colour CGA graphics screen, its 40x25 text grid, the
// 80x25 text screen and the adapter's colour state.  Coordinates and colours
// arrive as reals and are taken to the nearest whole number.
#pragma once
#include <cstdint>
#include <string>

#include "machine/image_block.h"

enum PutMode : int16_t { PUT_PSET = 0, PUT_PRESET, PUT_AND, PUT_OR, PUT_XOR };

constexpr int kScreenW = 320;
constexpr int kScreenH = 200;

struct ScreenState {
    uint8_t pixels[kScreenH][kScreenW] = {};
    bool textMode = false;          // 80-column text screen showing
    char text80[25][80] = {};       // the text screen's characters
    char grid40[25][40] = {};       // characters printed in the graphics text grid
    bool continued[25] = {};        // the row goes on from the row above (printing wrapped)
    uint8_t printedTo[25] = {};     // columns of the row that printing reached
    int cursorRow = 1, cursorCol = 1;
    uint8_t colorSelect = 0x20;     // CGA port 3D9h
    uint8_t modeControl = 0x2A;     // CGA port 3D8h
    bool mapped = false;            // palette mapping in use (EGA/VGA path)
    int map[4] = {0, 3, 5, 7};      // display colour of each colour when mapped
    uint64_t version = 0;           // bumps on every visible change
};

extern ScreenState gScreen;

extern const uint32_t kDisplayRgb[16];   // the IBM colour display's sixteen colours

void OpenGraphics();                      // 320x200x4, all 0, palette as the mode starts
void OpenTextScreen();                    // 80-column text mode, cleared
void ClearScreen();                       // all 0, cursor to row 1, column 1
void SetPoint(float x, float y, float colour);
int GetPoint(float x, float y);           // colour at a point, -1 off the screen
void DrawLine(float x1, float y1, float x2, float y2, float colour);
void DrawBox(float x1, float y1, float x2, float y2, float colour);
void FillBox(float x1, float y1, float x2, float y2, float colour);
void DrawCircle(float x, float y, float r, float colour = 3);
void Paint(float x, float y, float paint, float border);
void GetBlock(float x1, float y1, float x2, float y2, ImageBlock& block);
void PutBlock(float x, float y, const ImageBlock& block, int mode);

void Locate(int row, int col);
void PrintText(const std::string& text, bool lineEnd);
int CursorRow();
int CursorCol();

void SetBackgroundColor(int n);            // colour 0 shows CGA colour n
void SelectColorSet(int set, int background);
void MapColor(int attribute, int displayColour);
void WriteColorSelect(int value);          // port 3D9h
void WriteModeControl(int value);          // port 3D8h

// Resets the graphics mode (the screen is cleared and the adapter's palette
// starts afresh) and shows CGA palette 1..6 on background colour 0..15, both
// clamped and handed back.  With mapping, the colours are set through palette
// mapping (EGA/VGA adapters); otherwise through the colour-select and
// mode-control registers.
void OpenWithCgaPalette(int16_t& paletteNo, int16_t& background, bool mapping);

// The display colour (0..15) each of colours 0..3 shows now.
int ShownColor(int colour);
uint32_t ShownRgb(int colour);
// The display colour (0..15) that colour 0..3 shows under CGA palette 1..6 on
// background colour 0..15 (both clamped as OpenWithCgaPalette does).
int PaletteDisplayColor(int paletteNo, int background, int colour);

// One row of what the screen shows: 320 pixels of the graphics screen or 640
// of the text screen, as indexes into `rgb` (the colours they show).  Returns
// the row's width.
int ShownRow(int y, uint8_t* indexes, uint32_t rgb[4]);

// The 8x8 character set: 8 rows of a character, bit 7 leftmost.
const uint8_t* Glyph8x8(uint8_t code);
