#include "screens/pause_screens.h"

#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "render/assets.h"
#include "render/palette.h"
#include "render/taps.h"
#include "render/text_renderers.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"

namespace {

bool PlainLook() { return gSettings.FancyColorsOff == 1; }

// Text-grid text from (row, col), cut at the grid's right edge: printed in
// the plain look, in fg on bg in the coloured one.
void CellLine(std::string text, int row, int col, float fg, float bg) {
    text = FitCells(text, col);
    if (PlainLook()) {
        Locate(row, col);
        PrintText(text, false);
    } else {
        DrawCellText(text, row, col, fg, bg);
    }
}

// A statistics label: plain small glyphs, or 1 on 0 in the coloured look.
void Label(std::string text, float x, float y, float fg = 1) {
    if (PlainLook()) DrawSmallText(text, x, y);
    else DrawColorText(text, x, y, fg, 0);
}

// A value on the plate of frame style 3 in the coloured look.
void PlateValue(std::string text, float x, float y) {
    if (PlainLook()) DrawSmallText(text, x, y);
    else DrawFramedText(text, x, y, 3, 3);
}

// A count shown 2 on 0 when it is not 0 in the coloured look.
void CountValue(int16_t count, float x, float y) {
    std::string text = DecimalText(count);
    if (PlainLook()) DrawSmallText(text, x, y);
    else DrawColorText(text, x, y, count != 0 ? 2 : 1, 0);
}

std::string MinutesSeconds(int32_t secs) { return DecimalText(secs / 60) + "M " + DecimalText(secs % 60) + "S"; }

std::string ElapsedText(int32_t secs) {
    if (secs / 60 > 0) return MinutesSeconds(secs);
    return DecimalText(secs % 60) + " SEC";
}

void DrawPauseTitle() {
    if (PlainLook()) {
        CellLine("! Game Paused !", 2, 14, 3, 0);
        return;
    }
    DrawCellText("!", 2, 14, 1, 0);
    DrawCellText("Game Paused", 2, 16, 2, 0);
    DrawCellText("!", 2, 28, 1, 0);
}

void DrawCollectionBlock() {
    std::string title = SplitField(1, "|", gCollection.CollectionInfo);
    std::string author = SplitField(2, "|", gCollection.CollectionInfo);
    if (PlainLook()) {
        DrawBox(166, 38, 313, 49, 3);
        CellLine("Playing Collection", 6, 22, 3, 0);
    } else {
        DrawCellText("Playing Collection", 6, 22, 0, 3);
        DrawBox(167, 39, 312, 48, 3);
    }
    CellLine(title, 8, 23, 1, 0);
    CellLine("By " + author, 9, 23, 1, 0);
}

// Whether the key word has been entered (also within the first second,
// when KeyWordSecs is still 0).
bool KeyWordFound() {
    const PuzzleRecord& p = gPuzzle;
    for (int i = 0; i < p.WordCount; ++i)
        if (p.WordType[i] == "K" && p.WordFound[i] != 0) return true;
    return false;
}

void DrawStatistics() {
    const PuzzleRecord& p = gPuzzle;
    Label("PUZZLE TIME ELAPSED: ", 30, 40);
    std::string elapsed = ElapsedText(gPlay.ElapsedSecs);
    DrawSmallText(elapsed, 119, 40);

    if (KeyWordFound()) {
        Label("KEYWORD FOUND: ", 30, 50);
        PlateValue(MinutesSeconds(gPlay.KeyWordSecs), 90, 50);
    } else {
        Label("KEYWORD NOT FOUND YET", 30, 50, 2);
    }

    Label("PUZZLE WORDS: ", 30, 60);
    PlateValue(DecimalText(p.BoardWordsFound) + "/" + DecimalText(p.BoardWordsTotal), 94, 60);

    std::string uncommon = DecimalText(p.UncommonFound) + "/" + DecimalText(p.UncommonTotal);
    std::string duplicates = DecimalText(p.DuplicateCount);
    if (PlainLook()) {
        std::string line = "UNCOMMON WORDS: " + uncommon;
        DrawSmallText(line, 30, 70);
        Label("INVALID WORDS: ", 30, 80);
        CountValue(p.InvalidCount, 95, 80);
        line = "DUPLICATE WORD ATTEMPTS:  " + duplicates;
        DrawSmallText(line, 30, 90);
        return;
    }
    Label("UNCOMMON WORDS:", 30, 70);
    PlateValue(uncommon, 102, 70);
    Label("INVALID WORDS: ", 30, 80);
    CountValue(p.InvalidCount, 95, 80);
    Label("DUPLICATE WORD ATTEMPTS: ", 30, 90);
    CountValue(p.DuplicateCount, 135, 90);
}

struct KeyGroup {
    float x;
    const char* key;
    const char* line1;
    const char* line2;
    float linesAt;   // offset of the two lines from x
    int icon;
};

const KeyGroup kKeyGroups[4] = {
    {35, "ESC", "GO", "BACK", 16, 2},
    {110, "B", "VIEW", "BAG", 8, 3},
    {180, "S", "SWITCH", "PUZZLE", 8, 8},
    {255, "X", "EXIT", "TO DOS", 8, 13},
};

void DrawKeyLegend() {
    const PuzzleRecord& p = gPuzzle;
    DrawBox(20, 130, 300, 185, p.FrameColor);
    for (const KeyGroup& g : kKeyGroups) {
        float kx = g.x - 4, ky = 168;
        DrawFramedText(g.key, kx, ky, 3, 2);
        std::string line = g.line1;
        DrawSmallText(line, g.x + g.linesAt, 168);
        line = g.line2;
        DrawSmallText(line, g.x + g.linesAt, 174);
        if (PlainLook()) {
            DrawBox(g.x, 135, g.x + 30, 160, p.BoardColor);
            PutBlock(g.x + 7, 140, gAssets.iconImage[g.icon], PUT_PRESET);
        } else {
            DrawBox(g.x, 135, g.x + 30, 160, p.FrameColor);
            FillBox(g.x + 2, 137, g.x + 28, 158, p.BoardColor);
            PutBlock(g.x + 7, 140, gAssets.iconImage[g.icon], PUT_AND);
        }
    }
}

}  // namespace

const TapAreas& PauseTapAreas() {
    static const TapAreas kAreas = [] {
        const char* labels[4] = {"Back to game", "Bag", "Switch puzzle", "Exit"};
        TapAreas areas;
        for (int i = 0; i < 4; ++i) {
            const KeyGroup& g = kKeyGroups[i];
            std::string key = g.key == std::string("ESC") ? "\x1b" : g.key;
            areas.push_back({static_cast<int16_t>(g.x - 5), 133, static_cast<int16_t>(g.x + 38), 182, key, labels[i]});
        }
        return areas;
    }();
    return kAreas;
}

void GamePaused(int16_t mode) {
    int16_t palette = 6, background = 1;
    SetPalette(palette, background);
    DrawPauseTitle();
    if (mode == kPausedCollection) {
        CellLine("If you switch or exit", 14, 10, 2, 3);
        CellLine("Progress will not be saved!", 15, 8, 2, 3);
        DrawCollectionBlock();
    } else if (mode == kPausedFreePlay) {
        CellLine("Progress is not saved in Free Play", 15, 4, 2, 0);
    }
    float x = 10, y = 25;
    DrawFramedText("PUZZLE STATS", x, y, 2, 1);
    DrawStatistics();
    DrawKeyLegend();
}

namespace {

constexpr float kListLeft = 10;
constexpr float kListTop = 30;
constexpr float kRowHeight = 9;
constexpr float kLastStart = 290;   // a row takes words starting up to here
constexpr float kLastRow = 190;     // the last row inside the frame
constexpr float kListRight = 314;   // the frame is at x 315

void DrawBagHeader() {
    const PuzzleRecord& p = gPuzzle;
    DrawBox(4, 4, 315, 195, p.FrameColor);
    DrawBox(5, 5, 315, 25, p.FrameColor);
    PutBlock(7, 7, gAssets.iconImage[3], PUT_PSET);
    Label("BAG WORDS", 25, 13);
    Label("TOTAL BAG WORDS:" + DecimalText(p.BagWordsTotal), 100, 10);
    Label("BAG WORDS FOUND:" + DecimalText(p.BagWordsFound), 100, 17);
    float kx = 230, ky = 10;
    DrawFramedText("KEY", kx, ky, 3, 2);
    std::string text = "RETURN TO GAME";
    DrawSmallText(text, 252, 13);
    if (p.BagWordsTotal <= 0) text = "THIS PUZZLE DOES NOT CONTAIN ANY BAG WORDS";
    else if (p.BagWordsFound <= 0) text = "NO BAG WORDS HAVE BEEN FOUND";
    else return;
    DrawSmallText(text, 10, 30);
}

// The found bag words, row after row; uncommon ones in 1 on 0.  The list
// stays inside the frame: a word that would cross its right side starts a
// new row, one longer than a whole row is cut, and words with no row left
// are not drawn.  The beep tells that the list has run past the last row.
void DrawBagList() {
    const PuzzleRecord& p = gPuzzle;
    float x = kListLeft, y = kListTop;
    auto nextRow = [&] {
        x = kListLeft;
        y += kRowHeight;
        if (y > kLastRow && gSettings.SoundOn == 1) Beep();
    };
    for (int i = 0; i < p.WordCount && i < kMaxWords; ++i) {
        if (p.WordType[i] != "O" || p.WordFound[i] != 1) continue;
        std::string word = p.Words[i];
        if (x > kListLeft && x + 4 * static_cast<float>(word.size()) - 2 > kListRight) nextRow();
        if (y > kLastRow) break;
        word = FitSmallText(word, x, kListRight);
        if (p.WordRarity[i] == 2) DrawColorText(word, x, y, 1, 0);
        else DrawSmallText(word, x, y);
        x += 4 * static_cast<float>(word.size()) + 3;
        if (x > kLastStart) nextRow();
    }
}

}  // namespace

void BagWordsViewer() {
    int16_t palette = 6, background = 1;
    SetPalette(palette, background);
    DrawBagHeader();
    DrawBagList();
    TapAreas areas = {AnyTap("\r", "Back to game")};
    ShowTapKeys(areas);
    while (InKeyOrTap(areas).empty()) {
    }
    SetBackgroundColor(gPuzzle.PuzzleBackColor);
    ClearScreen();
}
