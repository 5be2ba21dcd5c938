// Taps beside the keys.  A screen names the places on it where a tap stands
// for one of its keys, and reads keys and taps as one; the same list tells
// the host which keys the screen reads (for the page's pad).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TapArea {
    int16_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive screen pixels; none when x1 < x0
    std::string key;                           // the key a tap here stands for
    std::string label;                         // its name on the host's pad; "" keeps it off
    int16_t item = 0;                          // a list's item: the screen moves to it first
};
using TapAreas = std::vector<TapArea>;

// A key the screen reads with no place on the screen (the arrows of a menu).
TapArea PadKey(const std::string& key, const std::string& label);
// The whole screen as one place: a screen that waits for any key.
TapArea AnyTap(const std::string& key, const std::string& label);

// A list item's place: a tap there moves to the item and chooses it.
TapArea ItemArea(int x0, int y0, int x1, int y1, int16_t item, const std::string& key = "\r");
// An item on text row `row` (1-based), across the screen, with the gap to
// its neighbours rows shared out.
TapArea RowArea(int row, int16_t item, const std::string& key = "\r");
// Adds the keys that move about a list and choose: Up and Down, Left and
// Right when sideways, Page up and Page down when pages, Enter, and Esc
// (named back) unless back is "".
void AddListKeys(TapAreas& areas, bool sideways, bool pages, const std::string& back);

// The first area holding (x, y), or nullptr.
const TapArea* TapAreaAt(const TapAreas& areas, int x, int y);
// Tells the host the keys of the areas that have a label (once each).
void ShowTapKeys(const TapAreas& areas, const std::string& letters = "", const std::vector<bool>& used = {});
// The next key without waiting: a typed key's text, else the key of an area
// tapped (a press and its release in the same area), with the area's item in
// *item when asked; "" when neither.
std::string InKeyOrTap(const TapAreas& areas, int16_t* item = nullptr);
// Throws away the taps already made (a press and its release); a press still
// held stays, so that its release can make a tap.
void DropPendingTaps();
