/*
 * Converts word positions in gPuzzle to screen cells and paints them, reading the puzzle but never
 * changing it. DrawPlayfield runs DrawWord over the whole word list in hidden mode, then lays the
 * rack background and copies parts of it into gPlay. The copies must be taken while the rack is
 * still empty, because ClearRack and EraseRackCell later put the style 2 cells back from them.
 * Where two words cross, the shared cell is painted for each, so the later word's colour stays.
 */
#include "play/board.h"

#include "machine/numform.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "render/wait_key.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/trace_log.h"

void DrawWord(int16_t i, int16_t mode) {
    const PuzzleRecord& p = gPuzzle;
    int16_t dir = p.WordDir[i];
    if (dir != 1 && dir != 2) return;
    const std::string& word = p.Words[i];
    const std::string& type = p.WordType[i];
    for (size_t k = 1; k <= word.size(); ++k) {
        size_t at = gPlay.GlyphLetters.find(word[k - 1]);
        int g = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
        int row = p.WordRow[i], col = p.WordCol[i];
        if (dir == 1) col += static_cast<int>(k) - 1;
        else row += static_cast<int>(k) - 1;
        // Cells repeat every 13 pixels across and 16 down: row 1, column 1 starts at (3, 2), and
        // row 11, column 19 at (237, 162).
        float x = 13.0f * col - 10, y = 16.0f * row - 14;
        // A row or column of 0 gives a negative position, which ends the whole word, not just this
        // cell.
        if (x <= 0 || y <= 0) return;
        if (mode == kWordHidden) {
            switch (p.CellBorderStyle) {
                case 2: DrawBox(x - 1, y - 1, x + 12, y + 15, p.FrameColor); break;
                case 3: DrawBox(x - 1, y - 1, x + 12, y + 15, p.BoardColor); break;
                case 4: DrawBox(x - 1, y - 1, x + 12, y + 15, 0); break;
                case 5: DrawBox(x - 1, y - 1, x + 12, y + 15, p.AccentColor); break;
                default: break;
            }
            FillBox(x, y, x + 11, y + 14, type == "P" ? p.FrameColor : p.AccentColor);
            FillBox(x + 3, y + 6, x + 7, y + 7, p.MarkColor);
        } else if (mode == kWordRevealed && g >= 1 && g <= 7) {
            if (type == "P") {
                FillBox(x, y, x + 11, y + 14, p.FrameColor);
                // The fill just before gives XOR a known background, so revealing a word twice
                // shows the letter again instead of erasing it.
                PutBlock(x + 2, y + 1, gAssets.keyLetterImage[g], PUT_XOR);
            } else {
                PutBlock(x + 2, y + 1, gAssets.keyLetterImage[g], PUT_PRESET);
            }
        }
    }
}

void DrawPlayfield() {
    const PuzzleRecord& p = gPuzzle;
    TraceLog("Drawing Playfield..");
    for (int16_t i = 0; i < p.WordCount; ++i) DrawWord(i, kWordHidden);
    DrawBox(195, 181, 213, 199, p.AccentColor);
    FillBox(196, 182, 212, 198, 0);
    if (p.RackStyle == 1) {
        FillBox(215, 181, 319, 199, p.FrameColor);
        GetBlock(201, 183, 319, 197, gPlay.PanelSave);
    } else if (p.RackStyle == 2) {
        TraceLog("GET Transparent Rack area");
        // Index k is 0-based here, while EraseRackCell counts cells from 1 and reads index p - 1.
        for (int k = 0; k < kKeyLetters; ++k) GetBlock(221 + 13 * k, 183, 232 + 13 * k, 197, gPlay.RackCellSave[k]);
        GetBlock(213, 183, 319, 197, gPlay.PanelSave);
    }
}

void PuzzleListing() {
    const PuzzleRecord& p = gPuzzle;
    OpenTextScreen();
    for (int16_t i = 0; i < p.WordCount; ++i) {
        PrintText(NumPrintText(i) + ">" + p.Words[i] + "_" + p.WordType[i] + "_" + NumPrintText(p.WordDir[i]) + "_" +
                      NumPrintText(p.WordRow[i]) + "_" + NumPrintText(p.WordCol[i]),
                  true);
    }
    PrintText("BoardStyle=" + NumPrintText(gPlay.BoardStyle), true);
    WaitKey();
}
