// Reading the bitmaps that tindrel converts: Windows palette bitmaps of 1, 4
// or 8 bits a pixel as drawing programs write them (a palette of up to 256
// entries, rows padded to four bytes, stored bottom-up or top-down, 8-bit and
// 4-bit ones also run-length encoded).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BitmapLayout {
    int width = 0;             // pixels
    int height = 0;            // pixels, always positive
    bool topDown = false;      // first stored row is the top one
    int bitsPerPixel = 8;      // 1, 4 or 8
    int compression = 0;       // 0 none, 1 run-length 8-bit, 2 run-length 4-bit
    size_t pixelOffset = 0;    // where the pixel data starts
    size_t rowBytes = 0;       // stored bytes a row, padding included (uncompressed)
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

// The picture's palette indexes, width x height, row by row from the top.
// Pixels that run-length data skips are 0.  Returns "" or, for run-length
// data cut short, what is wrong (as ReadBitmapLayout).
std::string DecodePixels(const std::vector<uint8_t>& file, const BitmapLayout& layout, std::vector<uint8_t>& pixels);
