/*
 * Builds and edits packed bitmaps that carry their own size in the first four bytes. InitBlock
 * writes that header, and the pixel functions work out the row length from it, so it must be set
 * before pixels are addressed. Access past the end of the buffer reads 0 or writes nothing.
 */
#include "machine/image_block.h"

#include <algorithm>

ImageBlock MakeBlock(size_t capacity) {
    ImageBlock b;
    b.bytes.assign(capacity, 0);
    return b;
}

void ResizeBlock(ImageBlock& block, size_t capacity) { block.bytes.assign(capacity, 0); }

size_t BlockBytes(int width, int height) {
    // Rounds up to whole bytes: 5 pixels are 10 bits and take 2 bytes, so 3 rows need 4 + 6 = 10.
    size_t rowBytes = (static_cast<size_t>(width) * 2 + 7) / 8;
    return 4 + static_cast<size_t>(height) * rowBytes;
}

static int Word(const ImageBlock& b, size_t at) {
    if (b.bytes.size() < at + 2) return 0;
    return b.bytes[at] | (b.bytes[at + 1] << 8);
}

int BlockWidth(const ImageBlock& block) { return Word(block, 0) / 2; }
int BlockHeight(const ImageBlock& block) { return Word(block, 2); }

static size_t RowBytes(const ImageBlock& b) { return (static_cast<size_t>(Word(b, 0)) + 7) / 8; }

int BlockPixel(const ImageBlock& block, int x, int y) {
    size_t at = 4 + y * RowBytes(block) + x / 4;
    if (at >= block.bytes.size()) return 0;
    // For x = 5 the shift is 4, which picks bits 5-4 of the row's second byte.
    int shift = 6 - 2 * (x % 4);
    return (block.bytes[at] >> shift) & 3;
}

void SetBlockPixel(ImageBlock& block, int x, int y, int colour) {
    size_t at = 4 + y * RowBytes(block) + x / 4;
    if (at >= block.bytes.size()) return;
    int shift = 6 - 2 * (x % 4);
    block.bytes[at] = static_cast<uint8_t>((block.bytes[at] & ~(3 << shift)) | ((colour & 3) << shift));
}

void InitBlock(ImageBlock& block, int width, int height) {
    size_t need = BlockBytes(width, height);
    // Only grows the block: a larger one keeps its size and its bytes past need.
    if (block.bytes.size() < need) block.bytes.resize(need);
    int bits = width * 2;
    block.bytes[0] = bits & 0xFF;
    block.bytes[1] = (bits >> 8) & 0xFF;
    block.bytes[2] = height & 0xFF;
    block.bytes[3] = (height >> 8) & 0xFF;
    std::fill(block.bytes.begin() + 4, block.bytes.begin() + need, 0);
}
