// The board: the crossword cells of the puzzle's words, hidden or revealed,
// the playfield drawn at set-up and the F3 word listing.
#pragma once
#include <cstdint>

constexpr int16_t kBoardCols = 19;   // columns 1..19 and rows 1..11 lie inside the board area
constexpr int16_t kBoardRows = 11;

constexpr int16_t kWordHidden = 1;     // blank cells with their marks
constexpr int16_t kWordRevealed = 2;   // the letters shown
// Draws word i (0-based) as kWordHidden or kWordRevealed.  A word without a
// direction draws nothing.
void DrawWord(int16_t i, int16_t mode);
// All cells hidden, the result box and the rack background.
void DrawPlayfield();
// The words of the puzzle on the text screen; returns after a key.
void PuzzleListing();
