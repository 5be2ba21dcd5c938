// The game's asset image blocks and the routines that fill and draw them:
// the small glyphs, icons, circle letters, whole pictures and board patterns.
#pragma once
#include <cstdint>
#include <string>

#include "machine/image_block.h"
#include "state/puzzle_record.h"

constexpr int kLetterGlyphs = 26;   // A..Z
constexpr int kSymbolGlyphs = 20;   // 1..9, 0, / - _ # < > . , : ?
constexpr int kTinyIcons = 6;
constexpr int kIcons = 15;

// The blocks are numbered from 1; entry 0 of each array is unused.
struct AssetBlocks {
    ImageBlock smallLetterGlyph[kLetterGlyphs + 1];
    ImageBlock smallSymbolGlyph[kSymbolGlyphs + 1];
    ImageBlock tinyIcon[kTinyIcons + 1];
    ImageBlock iconImage[kIcons + 1];
    ImageBlock keyLetterImage[kKeyLetters + 1];
    ImageBlock pictureBuffer;
};

extern AssetBlocks gAssets;

// Creates every asset block (and the text renderers' scratch block) empty,
// with its fixed capacity; start-up calls it once.
void CreateAssetBlocks();
// Enlarges pictureBuffer to its full-screen-save size; its contents are lost.
void EnlargePictureBuffer();

// Loads the 3x5 letter and symbol glyphs, the tiny icons and the 16x16 icons
// from .\assets\.  A missing file ends the program ("File not found").
void LoadGlyphSets();
// Loads the 8x12 letter image of each circle letter (the first seven of the
// shuffled key word) into keyLetterImage 1..7.
void LoadKeyLetters(const std::string& circleLetters);
// Draws one strip of the backdrop: 1 puts GS1.CGA at the top of the screen,
// 2 puts GS2.CGA at the foot; pictureBuffer is enlarged first.  Any other
// strip draws nothing.
void DrawBackdrop(int16_t strip);
// Tiles the puzzle's pattern over the board area (board styles 3 and 6).
void DrawPattern();
