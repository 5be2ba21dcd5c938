// Reading the bitmaps that tindrel converts: uncompressed Windows bitmaps of
// one byte a pixel, as drawing programs write them (a palette of up to 256
// entries, rows padded to four bytes, stored bottom-up or top-down).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BitmapLayout {
    int width = 0;             // pixels
    int height = 0;            // pixels, always positive
    bool topDown = false;      // first stored row is the top one
    size_t pixelOffset = 0;    // where the pixel rows start
    size_t rowBytes = 0;       // stored bytes a row, padding included
    size_t paletteOffset = 0;  // where the palette starts
    int paletteEntries = 0;    // entries the file holds (4 bytes each: blue, green, red, reserved)
};

struct ColorRgb {
    uint8_t red = 0, green = 0, blue = 0;
};

// Works out the layout of a bitmap file's bytes.  Returns "" when the file is
// a bitmap tindrel can draw, else what is wrong with it (a phrase that follows
// the file's name: "is not a bitmap", ...).
std::string ReadBitmapLayout(const std::vector<uint8_t>& file, BitmapLayout& layout);

// Palette entry i (0 .. paletteEntries - 1).
ColorRgb PaletteEntry(const std::vector<uint8_t>& file, const BitmapLayout& layout, int i);

// The pixel byte at (x, y), y counted from the top of the picture.
uint8_t BitmapPixel(const std::vector<uint8_t>& file, const BitmapLayout& layout, int x, int y);
