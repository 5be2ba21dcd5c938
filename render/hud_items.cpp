#include "render/hud_items.h"

#include <algorithm>
#include <cmath>

#include "machine/case_and_blanks.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "render/text_renderers.h"
#include "state/puzzle_record.h"

namespace {

constexpr float kGaugeLength = 37;
constexpr float kPanelInnerRight = 318;   // the frame is at x 319
constexpr float kCountsLeft = 276;        // the icons end at x 275
constexpr float kLinesRight = 316;        // ten characters from x 278

// Erases a rectangle of the panel to its inner colour.
void Erase(float x1, float y1, float x2, float y2) { FillBox(x1, y1, x2, y2, 0); }

// Small text at (x, y), drawn only as far as it fits before `right`.  A text
// that fits is drawn as itself, so the renderer's rewrites reach the caller.
void DrawSmallFitted(std::string& text, float x, float y, float right = kPanelInnerRight) {
    std::string cut = FitSmallText(text, x, right);
    if (cut.size() == text.size()) {
        DrawSmallText(text, x, y);
        return;
    }
    DrawSmallText(cut, x, y);
}

int16_t Gauge(float fraction) { return static_cast<int16_t>(std::floor(fraction * kGaugeLength)); }

// found / total, or nothing at all while there is nothing to count.
float Share(int16_t found, int16_t total) {
    return total == 0 ? 0.0f : static_cast<float>(found) / static_cast<float>(total);
}

// A found-of-total count.  Short counts sit at the count place; a count of
// ten or more characters moves left, over a line cleared for it, to end where
// the panel's other lines end, and is cut at the icons' edge and the panel's
// inner edge if it is longer still.
void DrawCount(int16_t found, int16_t total, float y, float bottom, bool none) {
    std::string t = none ? "NONE" : DecimalText(found) + " OF " + DecimalText(total);
    float len = static_cast<float>(t.size());
    float x = 288 - std::floor(len / 2);
    if (t.size() >= 10) {
        Erase(kCountsLeft, y, kPanelInnerRight, bottom);
        x = std::max(kCountsLeft, kLinesRight - (4 * len - 2));
    }
    DrawSmallFitted(t, x, y);
}

void GaugeBox(float x1, float y1, float x2, float y2, float fraction) {
    DrawBox(x1, y1, x2, y2, gPuzzle.BoardColor);
    int16_t p = Gauge(fraction);
    if (p > 0) FillBox(x1 + 1, y1 + 1, x1 + 1 + p, y2, gPuzzle.BoardColor);
}

// Every difficulty has a word: NA up to 0, EASY below 34, NORMAL from 34 to
// below 66, COMPLEX from 66 on.
std::string DifficultyWord(float d) {
    if (d <= 0) return "NA";
    if (d < 34) return "EASY";
    if (d < 66) return "NORMAL";
    return "COMPLEX";
}

// The puzzle name on the first line and the difficulty word on the second.
// A name too long for its line gets the word appended (the caller sees the
// longer name); its first ten characters stand on the first line, and the
// second line goes on with the rest of the name when that fits beside the
// word, else it shows the word alone.
void DrawNameAndDifficulty(std::string& name) {
    std::string w = DifficultyWord(LeadingNumber(gPuzzle.PuzzleDifficulty));
    constexpr size_t kLine = 10;
    if (name.size() <= kLine) {
        DrawSmallText(name, 278, 12);
        DrawSmallText(w, 278, 19);
        return;
    }
    std::string first = name.substr(0, kLine);
    std::string rest = TrimBlanks(name.substr(kLine));
    name = name + " " + w;
    std::string second = w;
    if (!rest.empty() && rest.size() + 1 + w.size() <= kLine) second = rest + " " + w;
    DrawSmallText(first, 278, 12);
    DrawSmallText(second, 278, 19);
}

// Seconds as "59" or, from a minute on, "2:05".
void DrawTimeText(std::string& text) {
    size_t skip = text.find_first_not_of(' ');
    text = skip == std::string::npos ? "" : text.substr(skip);
    float v = LeadingNumber(text);
    float m = std::trunc(std::nearbyint(v) / 60);
    float s = v - 60 * m;
    std::string t;
    if (m > 0) {
        std::string sec = DecimalText(s);
        if (sec.size() < 2) sec = "0" + sec;
        t = DecimalText(m) + ":" + sec;
    } else {
        t = DecimalText(v);
    }
    float right = 278 + 4 * static_cast<float>(t.size());
    if (right <= 314) Erase(right, 35, 314, 40);
    DrawSmallFitted(t, 278, 35);
}

}  // namespace

void DrawHudItem(int16_t item, std::string& text) {
    const PuzzleRecord& p = gPuzzle;
    switch (item) {
    case kHudFrame:
        DrawBox(259, 1, 319, 91, p.FrameColor);
        Erase(260, 2, 318, 90);
        PutBlock(260, 27, gAssets.iconImage[7], PUT_PSET);
        PutBlock(260, 42, gAssets.iconImage[5], PUT_PSET);
        PutBlock(260, 57, gAssets.iconImage[2], PUT_PSET);
        PutBlock(260, 74, gAssets.iconImage[3], PUT_PSET);
        break;
    case kHudTitle: {
        std::string title = UpperCase(text);
        constexpr size_t kRoom = 15;   // from x 261 to the screen's edge
        if (title.size() > kRoom) title.resize(kRoom);
        float len = static_cast<float>(title.size());
        float a = title.size() >= 1 && title.size() <= 14 ? 2 * (14 - len) + 1 : 0;
        DrawColorText(title, 261 + a, 3, 1, 0);
        break;
    }
    case kHudPuzzleName:
        DrawNameAndDifficulty(text);
        break;
    case kHudNameIcon:
        PutBlock(260, 10, gAssets.iconImage[8], PUT_PSET);
        break;
    case kHudTimeGauge: {
        if (text == "INIT") FillBox(276, 29, 314, 33, p.FrameColor);
        int16_t left = std::max<int16_t>(1, Gauge((100 - LeadingNumber(text)) / 100));
        Erase(276 + left, 30, 313, 32);
        break;
    }
    case kHudTimeText:
        DrawTimeText(text);
        break;
    case kHudInvalidGauge: {
        FillBox(276, 44, 314, 48, p.FrameColor);
        int16_t used = Gauge(LeadingNumber(text) / 100);
        if (used > 0) FillBox(313 - used, 45, 313, 47, p.PuzzleBackColor);
        break;
    }
    case kHudInvalidText:
        Erase(278, 50, 318, 56);
        if (text == "0") text = "NONE";
        DrawSmallFitted(text, 278, 50);
        break;
    case kHudBoardGauge:
        GaugeBox(276, 59, 314, 63,
                 text.empty() ? Share(p.BoardWordsFound, p.BoardWordsTotal) : LeadingNumber(text) / 100);
        break;
    case kHudBoardCount:
        Erase(276, 65, 314, 71);
        DrawCount(p.BoardWordsFound, p.BoardWordsTotal, 65, 71, false);
        break;
    case kHudBagGauge:
        GaugeBox(276, 76, 314, 80,
                 text.empty() ? Share(p.BagWordsFound, p.BagWordsTotal) : LeadingNumber(text) / 100);
        break;
    case kHudBagCount:
        if (p.BagWordsFound == 10 || p.BagWordsFound == 100) Erase(278, 82, 308, 87);
        DrawCount(p.BagWordsFound, p.BagWordsTotal, 82, 87, p.BagWordsTotal <= 0);
        break;
    default:
        break;
    }
}
