#pragma once
#include <cstdint>

// The "Free Play!" cards: returns the chosen index into PuzzleFiles
// (1..PuzzleCount), or -1 when the player leaves with Escape.
int16_t FreePlayBrowser();
