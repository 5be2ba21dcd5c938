// A collection puzzle's message, shown over the progress screen before the
// puzzle starts.
#include "library/collection_common.h"
#include "library/collection_screens.h"
#include "machine/case_and_blanks.h"
#include "machine/screen.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/settings.h"

namespace {

// The lines start at x 90 and stay inside the box, whose right side is x 236.
constexpr float kLineX = 90, kLineRight = 235;

void MessageLine(const std::string& text, float y) {
    std::string line = FitSmallText(UpperCase(text), kLineX, kLineRight);
    DrawSmallText(line, kLineX, y);
}

}  // namespace

void PrePuzzleMessage(const std::string& message) {
    // Up to four lines separated by "["; parts after the fourth are not shown.
    std::string lines[4];
    for (int k = 0; k < 4; ++k) lines[k] = LineField(message, k + 1, '[');
    if (lines[0].empty() && lines[1].empty() && lines[2].empty() && lines[3].empty()) return;

    FillBox(62, 42, 258, 154, 0);
    DrawBox(84, 64, 236, 132, 2);
    DrawColorText("KEY...", 190, 140, 2, 3);
    DrawBox(189, 139, 212, 145, 3);
    std::string heading = FitSmallText("MESSAGE - " + gCollection.CollectionName, kLineX, kLineRight);
    DrawLookText(heading, kLineX, 70, 2, 0);
    for (int k = 0; k < 4; ++k) MessageLine(lines[k], 90 + 10 * k);
    WaitKey();
}
