// The play screen's side panel, (259,1)-(319,91): frame and icons, title,
// puzzle name and difficulty, time gauge and text, invalid-word gauge and
// text, board-word and bag-word gauges and counts.
#pragma once
#include <cstdint>
#include <string>

// Draws item 0..11 (any other item draws nothing).  Items 2, 5 and 7 may
// rewrite the caller's text.
void DrawHudItem(int16_t item, std::string& text);
// For a text the caller does not keep (a literal, a number just formed).
inline void DrawHudItem(int16_t item, std::string&& text) { DrawHudItem(item, text); }
