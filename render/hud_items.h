// The play screen's side panel, (259,1)-(319,91): frame and icons, title,
// puzzle name and difficulty, time gauge and text, invalid-word gauge and
// text, board-word and bag-word gauges and counts.
#pragma once
#include <cstdint>
#include <string>

// The panel's items.
constexpr int16_t kHudFrame = 0;          // frame and the four row icons
constexpr int16_t kHudTitle = 1;          // collection title or "FREE PLAY"
constexpr int16_t kHudPuzzleName = 2;     // puzzle name and difficulty word
constexpr int16_t kHudNameIcon = 3;       // the icon beside the name
constexpr int16_t kHudTimeGauge = 4;      // "INIT" or the percentage used
constexpr int16_t kHudTimeText = 5;       // seconds
constexpr int16_t kHudInvalidGauge = 6;   // percentage of the limit used
constexpr int16_t kHudInvalidText = 7;
constexpr int16_t kHudBoardGauge = 8;     // "" for found/total, or a percentage
constexpr int16_t kHudBoardCount = 9;
constexpr int16_t kHudBagGauge = 10;      // "" for found/total, or a percentage
constexpr int16_t kHudBagCount = 11;

// Draws item 0..11 (any other item draws nothing).  Items 2, 5 and 7 may
// rewrite the caller's text.
void DrawHudItem(int16_t item, std::string& text);
// For a text the caller does not keep (a literal, a number just formed).
inline void DrawHudItem(int16_t item, std::string&& text) { DrawHudItem(item, text); }
