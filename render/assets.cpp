/*
 * Creates, loads and draws the image blocks held in gAssets. CreateAssetBlocks has to run before
 * the loaders, which read picture files into the blocks it made. Most blocks keep their image once
 * loaded, but the circle letters are replaced for each puzzle, and pictureBuffer is shared working
 * space whose contents last only until its next use. DrawPattern works with blocks of its own and
 * leaves pictureBuffer alone.
 */
#include "render/assets.h"

#include "machine/numform.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/file_exists.h"
#include "render/text_renderers.h"
#include "state/puzzle_record.h"

AssetBlocks gAssets;

void CreateAssetBlocks() {
    for (int i = 1; i <= kLetterGlyphs; ++i) gAssets.smallLetterGlyph[i] = MakeBlock(kGlyphCapacity);
    for (int i = 1; i <= kSymbolGlyphs; ++i) gAssets.smallSymbolGlyph[i] = MakeBlock(kGlyphCapacity);
    for (int i = 1; i <= kTinyIcons; ++i) gAssets.tinyIcon[i] = MakeBlock(kTinyIconCapacity);
    for (int i = 1; i <= kIcons; ++i) gAssets.iconImage[i] = MakeBlock(kIconCapacity);
    for (int i = 1; i <= kKeyLetters; ++i) gAssets.keyLetterImage[i] = MakeBlock(kKeyLetterCapacity);
    gAssets.pictureBuffer = MakeBlock(kPictureCapacity);
    textScratch = MakeBlock(kTextScratchCapacity);
}

void EnlargePictureBuffer() { ResizeBlock(gAssets.pictureBuffer, kPictureEnlarged); }

void LoadGlyphSets() {
    for (int i = 1; i <= kLetterGlyphs; ++i)
        LoadPicture(".\\assets\\3x5A_" + DecimalText(i) + ".cgf", gAssets.smallLetterGlyph[i]);
    for (int i = 1; i <= kSymbolGlyphs; ++i)
        LoadPicture(".\\assets\\3x5N_" + DecimalText(i) + ".cgf", gAssets.smallSymbolGlyph[i]);
    for (int i = 1; i <= kTinyIcons; ++i)
        LoadPicture(".\\assets\\5x5_" + DecimalText(i) + ".cgf", gAssets.tinyIcon[i]);
    for (int i = 1; i <= kIcons; ++i)
        LoadPicture(".\\assets\\16x16_" + DecimalText(i) + ".cg3", gAssets.iconImage[i]);
}

void LoadKeyLetters(const std::string& circleLetters) {
    int count = static_cast<int>(circleLetters.size());
    if (count > kKeyLetters) count = kKeyLetters;
    for (int i = 1; i <= count; ++i) {
        // Files are numbered from A = 1: "C" is 67, so its file number is 3. The letters must be
        // capitals, since "c" would give 35.
        int n = static_cast<unsigned char>(circleLetters[i - 1]) - 64;
        LoadPicture(".\\assets\\8X12_" + DecimalText(n) + ".CG3", gAssets.keyLetterImage[i]);
    }
}

void DrawBackdrop(int16_t strip) {
    // Happens for any strip number, so even a call that draws nothing loses a screen saved in
    // pictureBuffer.
    EnlargePictureBuffer();
    if (strip == 1) {
        LoadPicture(".\\assets\\GS1.CGA", gAssets.pictureBuffer);
        PutBlock(0, 0, gAssets.pictureBuffer, PUT_PSET);
    } else if (strip == 2) {
        LoadPicture(".\\assets\\GS2.CGA", gAssets.pictureBuffer);
        PutBlock(0, 165, gAssets.pictureBuffer, PUT_PSET);
    }
}

void DrawPattern() {
    const std::string& name = gPuzzle.PatternName;
    if (name.empty() || name == "N" || name == "n") return;

    // The tiles spill past the board's right and bottom edges; the two strips
    // beside the board are saved first and put back over the spill.
    std::string file = ".\\patdata\\" + name + ".cgf";
    bool loaded = FileExists(file) == 1;
    ImageBlock tile, rightStrip, bottomStrip;
    if (loaded) {
        tile = MakeBlock(kLocalIconCapacity);
        rightStrip = MakeBlock(kStripCapacity);
        bottomStrip = MakeBlock(kStripCapacity);
        LoadPicture(file, tile);
        GetBlock(249, 0, 270, 198, rightStrip);
        GetBlock(0, 177, 250, 198, bottomStrip);
    }
    // Done even when the pattern file is missing, so the board still gets its plain colour.
    if (gPuzzle.BoardStylePref == 1) FillBox(1, 1, 249, 175, gPuzzle.BoardColor);
    if (!loaded) return;
    int mode = gPuzzle.BoardStylePref == 2 ? PUT_XOR : PUT_PSET;
    // The last column starts at x 241 and the last row at y 177, so 16-pixel tiles reach x 256 and
    // y 192. Both lie within the saved strips, which end at 270 and 198; larger tiles would need
    // wider strips.
    for (int y = 1; y <= 180; y += 16)
        for (int x = 1; x <= 250; x += 16) PutBlock(x, y, tile, mode);
    PutBlock(249, 0, rightStrip, PUT_PSET);
    PutBlock(0, 177, bottomStrip, PUT_PSET);
}
