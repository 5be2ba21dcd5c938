#include "converter/bitmap.h"

#include <cstdlib>

#include "machine/numform.h"
#include "machine/screen.h"

static uint32_t Word32(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}

static uint16_t Word16(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] | (f[at + 1] << 8)); }

static std::string Num(long n) { return TrimBlanks(NumText(static_cast<float>(n))); }

std::string ReadBitmapLayout(const std::vector<uint8_t>& file, BitmapLayout& layout) {
    // File header (14 bytes): "BM", file size, two reserved words, pixel offset.
    // Then the info header, 40 bytes or more: its size, width, height, planes,
    // bits a pixel, compression, image size, two resolutions, colours used,
    // colours important.  Later header kinds only add fields after these.
    if (file.size() < 18 || file[0] != 'B' || file[1] != 'M') return "is not a bitmap";
    uint32_t infoSize = Word32(file, 14);
    if (infoSize < 40) return "is not an uncompressed 8-bit bitmap (its header is of the old OS/2 kind)";
    if (file.size() < 14 + static_cast<size_t>(infoSize)) return "is shorter than its header says";
    uint32_t fileSize = Word32(file, 2);
    if (fileSize > file.size()) return "is shorter than its header says";
    int bits = Word16(file, 28);
    if (bits != 8) return "is not an uncompressed 8-bit bitmap (it has " + Num(bits) + " bits a pixel)";
    if (Word32(file, 30) != 0) return "is not an uncompressed 8-bit bitmap (its pixels are compressed)";

    int64_t width = static_cast<int32_t>(Word32(file, 18));
    int64_t height = static_cast<int32_t>(Word32(file, 22));
    if (width <= 0 || height == 0) return "is not a bitmap (it holds no pixels)";
    layout.topDown = height < 0;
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
    if (used > 256) return "is not a sound bitmap (its palette claims " + Num(static_cast<long>(used)) + " entries)";
    // A count of 0 means the full 256; either way only the entries stored
    // before the pixels are the file's.
    size_t entries = used == 0 ? 256 : used;
    size_t stored = (layout.pixelOffset - layout.paletteOffset) / 4;
    layout.paletteEntries = static_cast<int>(entries < stored ? entries : stored);

    layout.rowBytes = (static_cast<size_t>(layout.width) + 3) / 4 * 4;
    // The last row's padding is not needed to draw it.
    size_t end = layout.pixelOffset + layout.rowBytes * (layout.height - 1) + layout.width;
    if (end > file.size()) return "is shorter than its header says";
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

uint8_t BitmapPixel(const std::vector<uint8_t>& file, const BitmapLayout& layout, int x, int y) {
    int row = layout.topDown ? y : layout.height - 1 - y;
    return file[layout.pixelOffset + layout.rowBytes * row + x];
}
