/*
 * Turns a collection's marks into the figures shown for it, and draws small text and paging labels
 * in the plain or the coloured look. The figures work on mark arrays counted from 1, and the
 * drawing keeps no state beyond the look setting it reads.
 */
#include "library/collection_common.h"

#include <cmath>

#include "machine/keyboard.h"
#include "machine/screen.h"
#include "render/text_renderers.h"
#include "state/settings.h"

int16_t CountDone(const std::string* marks, int16_t size) {
    int16_t done = 0;
    for (int i = 1; i <= size; ++i)
        if (marks[i] == "#") ++done;
    return done;
}

int16_t ProgressPercent(int16_t done, int16_t size) {
    // Keeps an empty collection from dividing by zero. Rounding down makes 2 of 3 give 66, and 100
    // appears only when every puzzle is done.
    if (size <= 0) return 0;
    float share = static_cast<float>(done) / static_cast<float>(size);
    return static_cast<int16_t>(std::floor(share * 100.0f));
}

// The test for i == 1 comes first so that marks[0], which is no puzzle's mark, is not consulted.
bool PuzzleOpen(const std::string* marks, int16_t i) { return i == 1 || marks[i] == "#" || marks[i - 1] == "#"; }

void DrawLookText(std::string text, float x, float y, float fg, float bg) {
    if (gSettings.FancyColorsOff == 1) DrawSmallText(text, x, y);
    else DrawColorText(text, x, y, fg, bg);
}

void DrawPageLabels(bool plain, float plainUpY, float plainDownY, float upY, float downY) {
    if (plain) {
        std::string up = "PGUP", down = "PGDN";
        DrawSmallText(up, 298, plainUpY);
        DrawSmallText(down, 298, plainDownY);
        return;
    }
    DrawColorText("PGUP", 298, upY, 2, 3);
    DrawBox(297, upY - 1, 313, upY + 5, 3);
    DrawColorText("PGDN", 298, downY, 2, 3);
    DrawBox(297, downY - 1, 313, downY + 5, 3);
}

void AddPageTaps(TapAreas& areas, float upY, float downY) {
    // Reaches past the drawn box to make it easier to hit: at upY 62 the box covers rows 61 to 67,
    // the tap area 56 to 72.
    areas.push_back(ItemArea(292, static_cast<int>(upY) - 6, 319, static_cast<int>(upY) + 10, 0, ExtKey(kScanPgUp)));
    areas.push_back(ItemArea(292, static_cast<int>(downY) - 6, 319, static_cast<int>(downY) + 10, 0, ExtKey(kScanPgDn)));
}
