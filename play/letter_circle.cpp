/*
 * Places the key word's letters round the hub, permutes them, and paints or clears the rack cells.
 * DrawCircle picks the layout by word length and stores the slot corners in gPlay; RedrawCircle
 * and the touch code read them, so it must run first. ShuffleLetters changes CirclePerm without
 * drawing, and RedrawCircle then shows the result. The rack routines follow RackStyle, and style 2
 * needs the cell pictures saved by DrawPlayfield.
 */
#include "play/letter_circle.h"

#include "machine/screen.h"
#include "machine/timer.h"
#include "render/assets.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/trace_log.h"

namespace {

struct Slot {
    int16_t x, y;
};

// Top-left corners of the letter images, by key-word length 4..7.
const Slot kSlots[4][7] = {
    {{281, 119}, {263, 133}, {299, 133}, {281, 149}},
    {{276, 116}, {256, 134}, {272, 152}, {298, 148}, {302, 126}},
    {{282, 115}, {261, 124}, {261, 143}, {303, 124}, {303, 143}, {282, 153}},
    {{282, 114}, {265, 122}, {257, 138}, {272, 153}, {299, 122}, {307, 138}, {292, 153}},
};
const int16_t kHubRadius[4] = {26, 33, 33, 33};
// The order the slots are drawn in.
const int16_t kDrawOrder[4][7] = {
    {1, 2, 3, 4},
    {1, 2, 3, 5, 4},
    {1, 2, 3, 4, 5, 6},
    {1, 2, 3, 5, 6, 4, 7},
};

}  // namespace

std::string ShuffleLetters(const std::string& w) {
    int n = static_cast<int>(w.size());
    if (n > kKeyLetters) n = kKeyLetters;
    // Zero marks a place as free, so the old permutation has to be cleared or the search below
    // would never find one.
    for (int j = 1; j <= n; ++j) gPlay.CirclePerm[j] = 0;
    std::string result;
    TraceLog("Disable RANDOMIZE TIMER");
    if (gGame.TraceOn != 1) RandomizeTimer();   // traced runs shuffle the same way every time
    for (int i = 1; i <= n; ++i) {
        int j;
        do {
            j = static_cast<int>(Rnd() * n) + 1;
        } while (gPlay.CirclePerm[j] != 0);
        // For "ABCD" with draws 3, 1, 4, 2 the result is "CADB", and CirclePerm[1..4] becomes 2,
        // 4, 1, 3.
        gPlay.CirclePerm[j] = static_cast<int16_t>(i);
        result += w[j - 1];
    }
    return result;
}

void DrawCircle() {
    int len = static_cast<int>(gPlay.CircleLetters.size());
    // The tables have rows for 4 to 7 letters; for other lengths nothing is drawn and the slot
    // positions keep their old values.
    if (len < 4 || len > 7) return;
    int row = len - 4;
    for (int n = 0; n < len; ++n) {
        int k = kDrawOrder[row][n];
        gPlay.SlotX[k] = kSlots[row][k - 1].x;
        gPlay.SlotY[k] = kSlots[row][k - 1].y;
        // Set-up puts image k in slot k without looking at CirclePerm, which RedrawCircle does
        // consult.
        PutBlock(gPlay.SlotX[k], gPlay.SlotY[k], gAssets.keyLetterImage[k], PUT_PRESET);
    }
    DrawCircle(285, 140, kHubRadius[row], 3);
    Paint(285, 140, gPuzzle.AccentColor, gPuzzle.AccentColor);
}

void RedrawCircle() {
    int len = static_cast<int>(gPlay.CircleLetters.size());
    for (int b = 1; b <= len && b <= 7; ++b) {
        int d = gPlay.CirclePerm[b];
        if (d >= 1 && d <= 7) PutBlock(gPlay.SlotX[b], gPlay.SlotY[b], gAssets.keyLetterImage[d], PUT_PRESET);
    }
}

void ClearRack() {
    if (gPuzzle.RackStyle == 1) {
        FillBox(215, 181, 319, 199, gPuzzle.FrameColor);
    } else if (gPuzzle.RackStyle == 2) {
        for (int k = 0; k < kKeyLetters; ++k) PutBlock(221 + 13 * k, 183, gPlay.RackCellSave[k], PUT_PSET);
    }
}

void EraseRackCell(int16_t p) {
    // Cell 1 spans x 221 to 232 and cell 7 spans 299 to 310, the same places DrawPlayfield saved.
    if (gPuzzle.RackStyle == 1) FillBox(13 * p + 208, 183, 13 * p + 219, 197, gPuzzle.FrameColor);
    else if (gPuzzle.RackStyle == 2) PutBlock(13 * p + 208, 183, gPlay.RackCellSave[p - 1], PUT_PSET);
}

void DrawRackLetter(int16_t p, int16_t g) {
    FillBox(13 * p + 208, 183, 13 * p + 219, 197, 3);
    // An image number outside 1 to 7 leaves the plate blank.
    if (g >= 1 && g <= 7) PutBlock(13 * p + 210, 184, gAssets.keyLetterImage[g], PUT_PRESET);
}
