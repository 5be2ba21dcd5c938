// A collection puzzle's message, shown over the progress screen before the
// puzzle starts.
#include "library/collection_common.h"
#include "library/collection_screens.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "render/helpers.h"
#include "state/fields.h"
#include "state/puzzle_record.h"
#include "render/text_renderers.h"
#include "state/settings.h"

namespace {

// The lines start at x 90 and stay inside the box, whose right side is x 236.
constexpr float kLineX = 90, kLineRight = 235;

void MessageLine(const std::string& text, float y) {
    std::string line = FitSmallText(UpperCase(text), kLineX, kLineRight);
    DrawSmallText(line, kLineX, y);
}

}  // namespace

void PrePuzzleMessage() {
    std::string message = fieldBuffer[3];
    for (int k = 1; k <= 4; ++k) fieldBuffer[k].clear();
    std::string first = SplitField(1, "[", message);
    if (first.empty() && fieldBuffer[2].empty() && fieldBuffer[3].empty() && fieldBuffer[4].empty()) return;

    FillBox(62, 42, 258, 154, 0);
    DrawBox(84, 64, 236, 132, 2);
    DrawColorText("KEY...", 190, 140, 2, 3);
    DrawBox(189, 139, 212, 145, 3);
    std::string heading = FitSmallText("MESSAGE - " + gCollection.CollectionName, kLineX, kLineRight);
    DrawLookText(heading, kLineX, 70, 2, 0);
    MessageLine(first, 90);
    MessageLine(fieldBuffer[2], 100);
    MessageLine(fieldBuffer[3], 110);
    MessageLine(fieldBuffer[4], 120);
    WaitKey();
}
