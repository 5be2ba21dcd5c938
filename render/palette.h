// Choosing the screen's palette.
#pragma once
#include <cstdint>

// Clamps (palette 1..6, background 0..15, both handed back), resets the
// graphics screen (clearing it) and applies the palette the way CGAMode says.
void SetPalette(int16_t& paletteNo, int16_t& background);
