// The board: the crossword cells of the puzzle's words, hidden or revealed,
// the playfield drawn at set-up and the F3 word listing.
#pragma once
#include <cstdint>

constexpr int16_t kBoardCols = 19;   // columns 1..19 and rows 1..11 lie inside the board area
constexpr int16_t kBoardRows = 11;

// Draws word i (0-based): mode 1 hidden, 2 revealed.  A word without a
// direction draws nothing.
void DrawWord(int16_t i, int16_t mode);
// All cells hidden, the result box and the rack background.
void DrawPlayfield();
// The words of the puzzle on the text screen; returns after a key.
void PuzzleListing();
