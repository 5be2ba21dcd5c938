// An image block: the four-colour CGA bitmap layout that every get, put and
// picture load works with.  Bytes 0-1 hold the width in bits (2 bits a pixel),
// bytes 2-3 the height in rows, both little-endian; then the rows from top to
// bottom, each starting on a byte boundary, four pixels a byte with the
// leftmost pixel in bits 7-6.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct ImageBlock {
    std::vector<uint8_t> bytes;  // its size is the block's capacity
};

ImageBlock MakeBlock(size_t capacity);
// Enlarge (or shrink) a block to a new capacity; its contents are discarded.
void ResizeBlock(ImageBlock& block, size_t capacity);

// Bytes a block of w x h pixels takes: 4 + h * ceil(2w / 8).
size_t BlockBytes(int width, int height);
int BlockWidth(const ImageBlock& block);   // in pixels
int BlockHeight(const ImageBlock& block);
int BlockPixel(const ImageBlock& block, int x, int y);
void SetBlockPixel(ImageBlock& block, int x, int y, int colour);
// Sets the header of a w x h block (capacity must suffice) and clears its pixels.
void InitBlock(ImageBlock& block, int width, int height);
