// Picture files: a 7-byte load header (0xFD, saved segment, saved offset,
// data length L, words little-endian) followed by L bytes of image block.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/image_block.h"

// Capacities of the game's image blocks, in bytes.
constexpr size_t kGlyphCapacity = 32;          // smallLetterGlyph, smallSymbolGlyph
constexpr size_t kTinyIconCapacity = 52;       // tinyIcon
constexpr size_t kIconCapacity = 258;          // iconImage
constexpr size_t kKeyLetterCapacity = 194;     // keyLetterImage
constexpr size_t kPictureCapacity = 20068;     // pictureBuffer as created
constexpr size_t kPictureEnlarged = 20248;     // pictureBuffer once enlarged
constexpr size_t kLocalIconCapacity = 1028;    // collection icon, pattern tile
constexpr size_t kStripCapacity = 4100;        // pattern strips
constexpr size_t kQuickHelpCapacity = 20248;   // quick-help picture

// The most a picture file holds: the header, 65 535 data bytes (the length
// is a 16-bit word) and the end-of-file mark that BSAVE writes after them.
constexpr size_t kLargestPictureFile = 7 + 65535 + 1;

// Checks a picture file's bytes against a block capacity.  Returns "" when the
// file is sound, else what is wrong with it.
std::string CheckPictureBytes(const std::vector<uint8_t>& file, size_t capacity);

// Loads a picture file into a block: the L data bytes are copied to the
// block's start.  A missing file ends the program with "File not found"; a
// file that is not a sound picture for this block ends it with a message
// naming the file.
void LoadPicture(const std::string& dosName, ImageBlock& block);

// The bytes of a picture file holding the first `length` bytes of a block
// (the block's own size when length is 0).
std::vector<uint8_t> PictureFileBytes(const ImageBlock& block, size_t length = 0);
// Saves a block as a picture file (written beside and renamed into place).
void SavePicture(const std::string& dosName, const ImageBlock& block, size_t length = 0);
