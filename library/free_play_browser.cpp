#include "library/free_play_browser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "library/collection_common.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "render/ceil_div.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "state/fields.h"
#include "state/library_tables.h"
#include "state/settings.h"

namespace {

constexpr int kCardsPerPage = 6;
constexpr float kCardW = 80, kCardH = 60;
// A card's texts stay left of its inner frame line at dx = 78; every small
// character takes four pixels (a space clears all four).
constexpr int kCardInnerRight = 78;
constexpr float kTrackTop = 76, kTrackSpan = 88;

struct Browser {
    bool plain = false;
    int16_t page = 0, pages = 0;
    int16_t first = 1, last = 1;
    int16_t slot = 1, previous = 0;
    float thumb = 0;
};

float CardX(int16_t slot) {
    static const float xs[3] = {18, 107, 196};
    return xs[(slot - 1) % 3];
}

float CardY(int16_t slot) { return slot <= 3 ? 58 : 132; }

// A number read from a data field, as the cards show it: no blanks.  A
// number too large for single precision shows as the largest one.
std::string NumberText(float value) {
    if (!std::isfinite(value)) value = std::copysign(FLT_MAX, value);
    return DecimalText(value);
}

// The card's texts are cut at the inner frame, so that a long name or number
// from a puzzle file cannot run into the next card or off the screen.
std::string FitFrom(float dx, const std::string& text) {
    size_t room = static_cast<size_t>((kCardInnerRight - static_cast<int>(dx)) / 4);
    return text.size() > room ? text.substr(0, room) : text;
}

// One card text at (dx, dy) of the card at (x, y).
void CardText(const Browser& b, std::string text, float x, float y, float dx, float dy, float colour) {
    if (b.plain) DrawSmallText(text, x + dx, y + dy);
    else DrawColorText(text, x + dx, y + dy, colour, 0);
}

void DrawFrame(int16_t slot, float outer, float inner) {
    float x = CardX(slot), y = CardY(slot);
    DrawBox(x, y, x + kCardW - 1, y + kCardH - 1, outer);
    DrawBox(x + 1, y + 1, x + kCardW - 2, y + kCardH - 2, inner);
}

void DrawHighlight(const Browser& b) {
    DrawFrame(b.slot, 2, 2);
    if (b.previous > 0) DrawFrame(b.previous, 3, 1);
}

// The empty card with its labels, drawn at the first card's place, saved into
// textScratch and cleared again.
void MakeCardTemplate() {
    const float x = CardX(1), y = CardY(1);
    DrawBox(x, y, x + kCardW - 1, y + kCardH - 1, 3);
    DrawBox(x + 1, y + 1, x + kCardW - 2, y + kCardH - 2, 1);
    DrawBox(x + 5, y + 12, x + 15, y + 20, 1);
    std::string labels[4] = {"TIME:", "INVALID:", "BOARD WORDS:", "BAG WORDS:"};
    for (int i = 0; i < 4; ++i) DrawSmallText(labels[i], x + 6, y + 26 + 8 * i);
    ResizeBlock(textScratch, kTextScratchEnlarged);
    GetBlock(x, y, x + kCardW - 1, y + kCardH - 1, textScratch);
    FillBox(x, y, x + kCardW - 1, y + kCardH - 1, 0);
}

void DrawCard(const Browser& b, int16_t slot, const std::string& header) {
    const float x = CardX(slot), y = CardY(slot);
    PutBlock(x, y, textScratch, PUT_PSET);

    float difficulty = LeadingNumber(SplitField(1, "|", header));
    std::string word = "EASY";
    float colour = 3;
    if (difficulty > 65) {
        word = "COMPLEX";
        colour = 2;
    } else if (difficulty > 25) {
        word = "NORMAL";
        colour = 1;
    }
    // The number is written whole, after the word: one of four characters or
    // more covers the word's start rather than lose its own last digit.  Only
    // the card's frame cuts it.
    CardText(b, word, x, y, 21, 14, colour);
    CardText(b, FitFrom(7, NumberText(difficulty)), x, y, 7, 14, colour);
    CardText(b, FitFrom(3, SplitField(2, "|", header)), x, y, 3, 4, colour);

    // The summary ends with the two word counts; a pattern name holding "|"
    // adds fields before them, so they are taken from the end.
    size_t bagBar = header.rfind('|');
    size_t boardBar = bagBar == std::string::npos || bagBar == 0 ? std::string::npos : header.rfind('|', bagBar - 1);
    std::string bag = bagBar == std::string::npos ? "" : header.substr(bagBar + 1);
    std::string board = boardBar == std::string::npos ? "" : header.substr(boardBar + 1, bagBar - boardBar - 1);
    CardText(b, FitFrom(53, NumberText(LeadingNumber(board))), x, y, 53, 42, 1);
    CardText(b, FitFrom(45, NumberText(LeadingNumber(bag))), x, y, 45, 50, 1);

    float secs = LeadingNumber(SplitField(4, "|", header));
    if (!std::isfinite(secs)) secs = std::copysign(FLT_MAX, secs);
    std::string time = "UNLIMITED";
    if (secs != 0) {
        float rest = std::fmod(secs, 60.0f);
        time = NumberText((secs - rest) / 60) + "MIN" + NumText(rest) + "SEC";
    }
    CardText(b, FitFrom(25, time), x, y, 25, 26, secs > 0 && secs < 120 ? 2 : 1);

    float invalid = LeadingNumber(SplitField(5, "|", header));
    std::string limit = invalid == 0 ? "UNLIMITED" : NumberText(invalid);
    CardText(b, FitFrom(38, limit), x, y, 38, 34, invalid >= 1 && invalid <= 10 ? 2 : 1);
}

void DrawPage(Browser& b) {
    FillBox(0, 45, 280, 199, 0);
    if (b.pages > 1) {
        FillBox(302, kTrackTop, 308, kTrackTop + kTrackSpan, 0);
        FillBox(302, kTrackTop + b.page * b.thumb, 308, kTrackTop + (b.page + 1) * b.thumb, 2);
    }
    b.first = static_cast<int16_t>(kCardsPerPage * b.page + 1);
    b.last = std::min<int16_t>(static_cast<int16_t>(b.first + kCardsPerPage - 1), gLibrary.PuzzleCount);
    MakeCardTemplate();
    for (int16_t i = b.first; i <= b.last; ++i)
        DrawCard(b, static_cast<int16_t>(i - b.first + 1), gLibrary.PuzzleHeaders[i]);
    DrawHighlight(b);
}

void DrawTrack(const Browser& b) {
    DrawBox(300, 75, 310, 165, 1);
    DrawPageLabels(b.plain, 66, 170, 68, 168);
}

void Move(Browser& b, int16_t to) {
    b.previous = b.slot;
    b.slot = to;
    DrawHighlight(b);
}

}  // namespace

ScreenChoice FreePlayBrowser() {
    Browser b;
    b.plain = gSettings.FancyColorsOff == 1;
    const std::string heart(1, '\x03'), title = "Free Play!";
    if (b.plain) {
        Locate(5, 20);
        PrintText(heart, false);
        PrintText(title, false);
    } else {
        DrawCellText(heart + title, 5, 20, 2, 0);
    }
    FillBox(0, 160, 319, 199, 0);
    b.pages = CeilDiv(gLibrary.PuzzleCount, kCardsPerPage);
    if (b.pages > 1) {
        b.thumb = kTrackSpan / b.pages;
        DrawTrack(b);
    }
    DrawPage(b);

    for (;;) {
        const int16_t cards = static_cast<int16_t>(b.last - b.first + 1);
        TapAreas areas;
        for (int16_t slot = 1; slot <= cards; ++slot)
            areas.push_back(ItemArea(CardX(slot), CardY(slot), CardX(slot) + kCardW - 1, CardY(slot) + kCardH - 1, slot));
        if (b.pages > 1) AddPageTaps(areas, b.plain ? 66 : 68, b.plain ? 170 : 168);
        AddListKeys(areas, true, b.pages > 1, "Back");
        int16_t tapped = 0;
        const std::string key = WaitKey(areas, &tapped);
        if (tapped) Move(b, tapped);   // a tap moves to its card and chooses it
        if (key == "\r") return ChoseEntry(static_cast<int16_t>(b.first - 1 + b.slot));
        if (key == "\x1b") return WentBack();
        if (key.size() != 2 || key[0] != '\0') continue;
        const int scan = static_cast<unsigned char>(key[1]);
        if (scan == kScanUp && b.slot > 3) Move(b, static_cast<int16_t>(b.slot - 3));
        else if (scan == kScanDown && b.slot < 4 && b.slot + 3 <= cards) Move(b, static_cast<int16_t>(b.slot + 3));
        else if (scan == kScanLeft && b.slot > 1) Move(b, static_cast<int16_t>(b.slot - 1));
        else if (scan == kScanRight && b.slot < 6 && b.slot < cards) Move(b, static_cast<int16_t>(b.slot + 1));
        else if (scan == kScanPgUp && b.page > 0) {
            --b.page;
            b.previous = 0;
            DrawPage(b);
        } else if (scan == kScanPgDn && b.page < b.pages - 1) {
            ++b.page;
            b.previous = 0;
            b.slot = 1;
            DrawPage(b);
        }
    }
}
