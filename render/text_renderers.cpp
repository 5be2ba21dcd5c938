/*
 * Draws text either as 8x8 cells printed on the text grid or as small glyphs put one by one, four
 * pixels apart. To colour it, text in colour 3 on colour 0 is captured, its rectangle is filled,
 * and the capture is put back in a bitwise mode that mixes the two. FindColorPair supplies the
 * fill and mode to both DrawCellText and DrawColorText. The grid text is captured in the shared
 * textScratch, whose earlier contents are lost.
 */
#include "render/text_renderers.h"

#include <cmath>
#include <cstring>

#include "machine/screen.h"
#include "render/assets.h"
#include "state/puzzle_record.h"

ImageBlock textScratch = MakeBlock(kTextScratchCapacity);

// In every row, text pixels end in the foreground colour and all others in
// the background colour.
const ColorPair kColorPairTable[kColorPairs] = {
    {0, 1, 1, PUT_AND, false, 1, PUT_AND},
    {0, 2, 2, PUT_AND, false, 2, PUT_AND},
    {1, 0, 2, PUT_OR, true, 2, PUT_OR},
    {1, 2, 1, PUT_XOR, false, 1, PUT_XOR},
    {1, 3, 1, PUT_OR, false, 1, PUT_OR},
    {2, 0, 1, PUT_OR, true, 1, PUT_OR},
    {2, 1, 2, PUT_XOR, false, 2, PUT_XOR},
    {2, 3, 2, PUT_OR, false, 2, PUT_OR},
    {3, 0, 3, PUT_XOR, false, 1, PUT_PRESET},
    {3, 1, 2, PUT_AND, true, 2, PUT_AND},
    {3, 2, 1, PUT_AND, true, 1, PUT_AND},
};

// The reals are compared exactly, so 1.5 matches no row. For foreground 0 on background 1 the row
// has fill 2 and mode OR: text becomes 3 OR 2 = 3, the rest 0 OR 2 = 2, and the last PRESET step
// inverts these to 0 and 1.
const ColorPair* FindColorPair(float fg, float bg) {
    for (const ColorPair& pair : kColorPairTable)
        if (bg == pair.bg && fg == pair.fg) return &pair;
    return nullptr;
}

const ImageBlock* SmallGlyph(char c) {
    if (c >= 'A' && c <= 'Z') return &gAssets.smallLetterGlyph[c - 'A' + 1];
    if (c >= '1' && c <= '9') return &gAssets.smallSymbolGlyph[c - '0'];
    if (c == '0') return &gAssets.smallSymbolGlyph[10];
    static const char kSymbols[] = "/-_#<>.,:?";   // symbol glyphs 11..20
    // strchr also finds the string's closing zero, which would give glyph 11 + 10 = 21, beyond the
    // ten symbols, so a zero character is turned away first.
    if (c == '\0') return nullptr;
    const char* at = std::strchr(kSymbols, c);
    return at ? &gAssets.smallSymbolGlyph[11 + (at - kSymbols)] : nullptr;
}

static int Whole(float v) { return static_cast<int>(std::nearbyint(v)); }

// "%" is the "/" glyph with a dot at its top left and its bottom right.
static void DrawPercent(float x, float y) {
    PutBlock(x, y, gAssets.smallSymbolGlyph[11], PUT_PSET);
    SetPoint(x, y, 3);
    SetPoint(x + 2, y + 4, 3);
}

static void ClearSpace(float x, float y) { FillBox(x, y, x + 3, y + 5, 0); }

// The text is printed first because the capture reads it back off the screen. Row 10, column 5
// starts at pixel (32, 72), and three characters end at x 55. An empty text still moves the cursor
// but has no rectangle to capture.
void PutCellText(const std::string& text, float row, float col, float fill, int mode) {
    Locate(Whole(row), Whole(col));
    PrintText(text, false);
    if (text.empty()) return;
    float x = 8 * (Whole(col) - 1), y = 8 * (Whole(row) - 1);
    float right = x + 8 * static_cast<float>(text.size()) - 1;
    GetBlock(x, y, right, y + 7, textScratch);
    FillBox(x, y, right, y + 7, fill);
    PutBlock(x, y, textScratch, mode);
}

void DrawCellText(const std::string& text, float row, float col, float fg, float bg) {
    const ColorPair* pair = FindColorPair(fg, bg);
    if (!pair) return;
    PutCellText(text, row, col, pair->cellFill, pair->cellPut);
    if (!pair->lastStep || text.empty()) return;
    float x = 8 * (Whole(col) - 1), y = 8 * (Whole(row) - 1);
    GetBlock(x, y, x + 8 * static_cast<float>(text.size()) - 1, y + 7, textScratch);
    PutBlock(x, y, textScratch, PUT_PRESET);
}

void DrawSmallText(std::string& text, float x, float y) {
    // assign rather than = "9": GCC 12 with the sanitizers sees an overlapping
    // copy in the inlined operator= (-Wrestrict) that cannot happen.
    if (text.size() > 3 && text.compare(0, 3, ".99") == 0) text.assign(1, '9');
    for (size_t i = 0; i < text.size(); ++i) {
        float at = x + 4 * static_cast<float>(i);
        char c = text[i];
        if (const ImageBlock* glyph = SmallGlyph(c)) PutBlock(at, y, *glyph, PUT_PSET);
        else if (c == '%') DrawPercent(at, y);
        else if (c == ' ') ClearSpace(at, y);
    }
}

void DrawColorText(const std::string& text, float x, float y, float fg, float bg) {
    if (text.empty()) return;
    float right = x + 4 * static_cast<float>(text.size()) - 2;
    // The capture must hold nothing but the text in colour 3 on colour 0, so
    // the gaps between glyphs and the spaces are cleared first.
    FillBox(x, y, right, y + 4, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        float at = x + 4 * static_cast<float>(i);
        if (const ImageBlock* glyph = SmallGlyph(text[i])) PutBlock(at, y, *glyph, PUT_PSET);
        else if (text[i] == '%') DrawPercent(at, y);
    }
    ImageBlock capture = MakeBlock(kColorTextCapacity);
    GetBlock(x, y, right, y + 4, capture);
    const ColorPair* pair = FindColorPair(fg, bg);
    if (!pair) return;
    FillBox(x, y, right, y + 4, pair->fill);
    PutBlock(x, y, capture, pair->put);
    if (!pair->lastStep) return;
    GetBlock(x, y, right, y + 4, capture);
    PutBlock(x, y, capture, PUT_PRESET);
}

// Any other number gives -1, which makes DrawFramedText skip the glyphs while still drawing the
// frame or plate.
static int FramedPutMode(float putMode) {
    if (putMode == 1) return PUT_AND;
    if (putMode == 2) return PUT_OR;
    if (putMode == 3) return PUT_PRESET;
    if (putMode == 4) return PUT_XOR;
    return -1;
}

void DrawFramedText(const std::string& text, float& x, float& y, float putMode, float frameStyle) {
    float right = x + 4 * static_cast<float>(text.size());
    const PuzzleRecord& p = gPuzzle;
    if (frameStyle == 1) {
        DrawBox(x, y, right + 2, y + 8, p.AccentColor);
        DrawLine(x + 1, y + 9, right + 2, y + 9, p.FrameColor);
        DrawLine(right + 3, y + 1, right + 3, y + 9, p.FrameColor);
        x += 2;
        y += 2;
    } else if (frameStyle == 2) {
        // The fill that follows covers this box except for its right column and bottom row, which
        // remain as a shadow, so the box has to come first.
        DrawBox(x + 1, y, right + 3, y + 9, p.FrameColor);
        FillBox(x, y, right + 2, y + 8, p.AccentColor);
        DrawBox(right + 3, y + 9, right + 2, y + 9, p.FrameColor);
        x += 2;
        y += 2;
    } else if (frameStyle == 3 || frameStyle == 4 || frameStyle == 5 || frameStyle == 6) {
        // The exact tests above keep the index within 0..3. The plate leaves a one-pixel margin:
        // five characters from x 10 have glyphs over 10 to 28 and a plate over 9 to 29.
        const int16_t plate[4] = {p.AccentColor, p.FrameColor, p.BoardColor, p.PuzzleBackColor};
        FillBox(x - 1, y - 1, right - 1, y + 5, plate[static_cast<int>(frameStyle) - 3]);
    }
    int mode = FramedPutMode(putMode);
    for (size_t i = 0; i < text.size(); ++i) {
        float at = x + 4 * static_cast<float>(i);
        const ImageBlock* glyph = SmallGlyph(text[i]);
        if (glyph && mode >= 0) PutBlock(at, y, *glyph, mode);
        else if (text[i] == ' ' && frameStyle < 3) ClearSpace(at, y);
    }
}

std::string FitSmallText(const std::string& text, float x, float rightEdge) {
    // A text of L glyphs covers x .. x + 4L - 2.
    int room = static_cast<int>((rightEdge - x + 2) / 4);
    // A negative room would become a huge size_t and leave the text uncut. From x 278 to edge 318,
    // 42 / 4 gives ten characters ending at 316; an eleventh would end at 320.
    if (room < 0) room = 0;
    return text.size() > static_cast<size_t>(room) ? text.substr(0, room) : text;
}

std::string FitCells(const std::string& text, int col) {
    int room = 41 - col;
    if (room < 0) room = 0;
    return text.size() > static_cast<size_t>(room) ? text.substr(0, room) : text;
}
