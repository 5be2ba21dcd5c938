// Small routines many screens share: palette selection, the file-exists test,
// waiting for a key and rounding a quotient up.
#pragma once
#include <cstdint>
#include <string>

// Clamps (palette 1..6, background 0..15, both handed back), resets the
// graphics screen (clearing it) and applies the palette the way CGAMode says.
void SetPalette(int16_t& paletteNo, int16_t& background);
void FileExists(const std::string& name, int16_t& result);
int16_t FileExists(const std::string& name);
std::string WaitKey();
int16_t CeilDiv(float a, float b);
