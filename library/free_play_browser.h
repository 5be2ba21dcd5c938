#pragma once
#include "render/screen_choice.h"

// The "Free Play!" cards: the chosen puzzle (its index in PuzzleFiles,
// 1..PuzzleCount), or back when the player leaves with Escape.
ScreenChoice FreePlayBrowser();
