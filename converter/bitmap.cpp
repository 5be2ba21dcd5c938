#include "converter/bitmap.h"

#include <cstdlib>

#include "machine/case_and_blanks.h"
#include "machine/numform.h"
#include "machine/screen.h"

static uint32_t Word32(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}

static uint16_t Word16(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] | (f[at + 1] << 8)); }

static std::string Num(long n) { return TrimBlanks(NumText(static_cast<float>(n))); }

static const char* const kNotPalette = "is not a 1-, 4- or 8-bit palette bitmap";
static const char* const kShort = "is shorter than its header says";

std::string ReadBitmapLayout(const std::vector<uint8_t>& file, BitmapLayout& layout) {
    // File header (14 bytes): "BM", file size, two reserved words, pixel offset.
    // Then the info header, 40 bytes or more: its size, width, height, planes,
    // bits a pixel, compression, image size, two resolutions, colours used,
    // colours important.  Later header kinds only add fields after these.
    if (file.size() < 18 || file[0] != 'B' || file[1] != 'M') return "is not a bitmap";
    uint32_t infoSize = Word32(file, 14);
    if (infoSize < 40) return std::string(kNotPalette) + " (its header is of the old OS/2 kind)";
    if (file.size() < 14 + static_cast<size_t>(infoSize)) return kShort;
    uint32_t fileSize = Word32(file, 2);
    if (fileSize > file.size()) return kShort;
    int bits = Word16(file, 28);
    if (bits != 1 && bits != 4 && bits != 8) return std::string(kNotPalette) + " (it has " + Num(bits) + " bits a pixel)";
    uint32_t compression = Word32(file, 30);
    bool runLength = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (compression != 0 && !runLength)
        return std::string(kNotPalette) + " (its pixels are compressed in a way tindrel cannot read)";
    layout.bitsPerPixel = bits;
    layout.compression = static_cast<int>(compression);

    int64_t width = static_cast<int32_t>(Word32(file, 18));
    int64_t height = static_cast<int32_t>(Word32(file, 22));
    if (width <= 0 || height == 0) return "is not a bitmap (it holds no pixels)";
    layout.topDown = height < 0;
    if (layout.topDown && runLength) return "is not a sound bitmap (a top-down bitmap cannot be run-length encoded)";
    height = std::llabs(height);
    if (width > kScreenW || height > kScreenH)
        return "is " + Num(static_cast<long>(width)) + "x" + Num(static_cast<long>(height)) +
               " pixels, larger than the 320x200 screen";
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);

    layout.paletteOffset = 14 + static_cast<size_t>(infoSize);
    layout.pixelOffset = Word32(file, 10);
    if (layout.pixelOffset < layout.paletteOffset) return "is not a sound bitmap (its pixels start inside its header)";
    uint32_t used = Word32(file, 46);
    size_t most = size_t(1) << bits;
    if (used > most) return "is not a sound bitmap (its palette claims " + Num(static_cast<long>(used)) + " entries)";
    // A count of 0 means the full palette of the pixel size; either way only
    // the entries stored before the pixels are the file's.
    size_t entries = used == 0 ? most : used;
    size_t stored = (layout.pixelOffset - layout.paletteOffset) / 4;
    layout.paletteEntries = static_cast<int>(entries < stored ? entries : stored);

    layout.rowBytes = (static_cast<size_t>(layout.width) * bits + 31) / 32 * 4;
    if (runLength) return layout.pixelOffset < file.size() ? "" : kShort;
    // The last row's padding is not needed to draw it.
    size_t end = layout.pixelOffset + layout.rowBytes * (layout.height - 1) + (static_cast<size_t>(layout.width) * bits + 7) / 8;
    if (end > file.size()) return kShort;
    return "";
}

ColorRgb PaletteEntry(const std::vector<uint8_t>& file, const BitmapLayout& layout, int i) {
    size_t at = layout.paletteOffset + 4 * static_cast<size_t>(i);
    ColorRgb c;
    c.blue = file[at];
    c.green = file[at + 1];
    c.red = file[at + 2];
    return c;
}

// Index x of a row of packed pixels, leftmost in the high bits.
static uint8_t Packed(const uint8_t* row, int bits, int x) {
    if (bits == 8) return row[x];
    int perByte = 8 / bits;
    int shift = 8 - bits * (x % perByte + 1);
    return static_cast<uint8_t>((row[x / perByte] >> shift) & ((1 << bits) - 1));
}

// Run-length data, rows from the bottom up: pairs of a count and a value
// (the value's one index, or for 4 bits its two alternating ones), or 0 and
// an escape: 0 ends the row, 1 the picture, 2 moves right and up by the next
// two bytes, a larger number n is followed by n indexes as they are, padded
// to an even number of bytes.
static std::string DecodeRunLength(const std::vector<uint8_t>& file, const BitmapLayout& layout,
                                   std::vector<uint8_t>& pixels) {
    bool four = layout.compression == 2;
    int w = layout.width, h = layout.height;
    int x = 0, up = 0;   // up: rows from the bottom
    auto put = [&](uint8_t v) {
        if (x < w && up < h) pixels[static_cast<size_t>(h - 1 - up) * w + x] = v;
        ++x;
    };
    size_t at = layout.pixelOffset, end = file.size();
    while (up < h) {
        if (at + 2 > end) return kShort;
        int count = file[at], value = file[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++up;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > end) return kShort;
            x += file[at];
            up += file[at + 1];
            at += 2;
        } else {
            size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > end) return kShort;
            for (int i = 0; i < value; ++i) put(four ? Packed(&file[at], 4, i) : file[at + i]);
            at += bytes + (bytes & 1);
        }
    }
    return "";
}

std::string DecodePixels(const std::vector<uint8_t>& file, const BitmapLayout& layout, std::vector<uint8_t>& pixels) {
    pixels.assign(static_cast<size_t>(layout.width) * layout.height, 0);
    if (layout.compression != 0) return DecodeRunLength(file, layout, pixels);
    for (int y = 0; y < layout.height; ++y) {
        int row = layout.topDown ? y : layout.height - 1 - y;
        const uint8_t* bytes = &file[layout.pixelOffset + layout.rowBytes * row];
        for (int x = 0; x < layout.width; ++x)
            pixels[static_cast<size_t>(y) * layout.width + x] = Packed(bytes, layout.bitsPerPixel, x);
    }
    return "";
}
