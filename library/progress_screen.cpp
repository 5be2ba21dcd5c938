// The progress screen of one collection: its title, its progress and its
// puzzles as locked, open and done cards, four to a page.
#include <algorithm>

#include "library/collection_common.h"
#include "library/collection_screens.h"
#include "library/progress_file.h"
#include "library/puzzle_data.h"
#include "machine/case_and_blanks.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "render/ceil_div.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/settings.h"

namespace {

constexpr int kCardsPerPage = 4;
// The title block: its boxes reach x 113 + 8 x the characters of title and
// author, which stays on the screen up to 25 characters.
constexpr size_t kTitleBlockChars = 25;

// Entries count from 1 and slots from 0, so the selected puzzle is first + slot. DrawPage derives
// first and last from page. A previous of -1 means no card on this page has to lose its highlight.
struct ProgressView {
    int16_t page = 1, pages = 1;
    int16_t first = 1, last = 1;
    int16_t slot = 0;
    int16_t previous = -1;
    // Sized for the area DrawCardTemplate captures: 71 columns (x to x + 70) by 100 rows (y - 9 to
    // y + 90), tab and shadow included. Widening the card means changing both.
    ImageBlock card = MakeBlock(BlockBytes(71, 100));
};

// Slots 0 to 3 start at x 9, 86, 163 and 240. The last outline ends at 308 and its shadow at 310,
// so a fifth slot would leave the screen.
float CardX(int slot) { return 9 + 77 * slot; }
constexpr float kCardY = 77;

// Texts from the data files end on their card, at the latest on its outline
// (where a three-digit difficulty's last letter ends).
void CardText(const std::string& text, float cardX, float dx, float dy, float fg, bool coloured) {
    std::string fitted = FitSmallText(text, cardX + dx, cardX + 68);
    if (coloured) DrawLookText(fitted, cardX + dx, kCardY + dy, fg, 0);
    else DrawSmallText(fitted, cardX + dx, kCardY + dy);
}

void Label(const char* text, float x, float y) {
    std::string t = text;
    DrawSmallText(t, x, y);
}

void TitleBlock(const std::string& info) {
    std::string title = LineField(info, 1).substr(0, kTitleBlockChars);
    // The author gets only the characters the title has left: a title of 20 leaves 5, and one of
    // 25 leaves none, which drops the " by " as well.
    std::string author = LineField(info, 2).substr(0, kTitleBlockChars - title.size());
    DrawCellText(title, 7, 11, 0, 3);
    if (!author.empty()) DrawCellText(" by " + author, 7, 11 + static_cast<float>(title.size()), 0, 3);
    float w = 8 * static_cast<float>(title.size() + author.size());
    DrawBox(79, 47, 111 + w, 56, 3);
    DrawBox(77, 45, 113 + w, 58, 3);
}

void ProgressBox() {
    const CollectionState& c = gCollection;
    int16_t done = CountDone(c.ProgressMarks, c.CollectionSize);
    int16_t p = ProgressPercent(done, c.CollectionSize);
    FillBox(2, 44, 62, 58, 0);
    // Tested before the zero case. LoadCollection refuses a collection without entries, so this
    // cannot be true with nothing done.
    if (done == c.CollectionSize) {
        DrawBox(2, 44, 62, 58, 1);
        DrawLookText("COMPLETED", 15, 48, 1, 0);
    } else if (done == 0) {
        DrawBox(2, 44, 62, 58, 2);
        if (gSettings.FancyColorsOff == 1) {
            Label("NOT STARTED", 11, 48);
        } else {
            DrawColorText("NOT STARTED", 11, 48, 2, 3);
            // The fill spreads until it meets colour 2, so the closed box must be drawn before it
            // or the colour would run out over the screen.
            Paint(3, 45, 3, 2);
        }
    } else {
        // Started: this form also when a long collection rounds down to 0 %.
        DrawBox(2, 44, 62, 58, 3);
        DrawBox(3, 44, 62, 49, 3);
        // The bar's right end runs from x 5 at 0 % to x 59 at 100 %; 50 % gives 5 + 27 = 32. A
        // started collection therefore shows a sliver even at 0 %.
        FillBox(3, 44, 5 + static_cast<float>(p) * 54 / 100, 48, 3);
        DrawLookText("PROGRESS: " + DecimalText(p) + "%", 4, 52, 1, 0);
    }
}

void CardIcon(int icon, float dy) {
    float x = CardX(0), y = kCardY + dy;
    if (gSettings.FancyColorsOff == 1) {
        PutBlock(x + 3, y, gAssets.iconImage[icon], PUT_PSET);
    } else {
        // ANDing the icon over a colour 1 square leaves colour 1 where the icon's pixel is 1 or 3
        // and colour 0 where it is 0 or 2.
        FillBox(x + 3, y, x + 18, y + 15, 1);
        PutBlock(x + 3, y, gAssets.iconImage[icon], PUT_AND);
    }
}

// Draws the parts all unlocked cards share once, at slot 0, and keeps them in v.card for DrawCard
// to stamp. The drawing stays on the screen until the first DrawPage clears the area, so this has
// to run before that call.
void DrawCardTemplate(ProgressView& v) {
    float x = CardX(0), y = kCardY;
    DrawBox(x, y, x + 68, y + 88, 3);
    DrawBox(x, y - 9, x + 39, y - 1, 3);
    DrawBox(x + 5, y + 89, x + 70, y + 90, 1);
    DrawBox(x + 69, y + 5, x + 70, y + 90, 1);
    Label("PUZZLE ", x + 2, y - 7);
    CardIcon(8, 2);
    CardIcon(7, 19);
    Label("TIME LIMIT", x + 20, y + 22);
    CardIcon(5, 37);
    Label("INVALID", x + 37, y + 39);
    Label("LIMIT", x + 40, y + 45);
    CardIcon(2, 53);
    Label("PUZZLE", x + 39, y + 56);
    Label("WORDS", x + 40, y + 62);
    CardIcon(3, 71);
    Label("BAG", x + 44, y + 74);
    Label("WORDS", x + 40, y + 80);
    GetBlock(x, y - 9, x + 70, y + 90, v.card);
}

std::string DifficultyText(const std::string& field, int& colour) {
    float d = LeadingNumber(field);
    std::string word = "EASY";
    colour = 3;
    if (d >= 25) {
        word = "NORMAL";
        colour = 1;
    }
    // Overrides the NORMAL set just above, so the order of the two tests matters: 24 is EASY, 25
    // to 65 NORMAL, 66 and up COMPLEX.
    if (d >= 66) {
        word = "COMPLEX";
        colour = 2;
    }
    // A one-character number gets a leading blank so that its word lines up with those after two
    // digits: " 7-EASY" above "40-NORMAL".
    return (field.size() == 1 ? " " : "") + field + "-" + word;
}

std::string TimeLimitText(const std::string& field) {
    // Fractions of a second are dropped. 90 becomes "1MIN 30SEC" and 45 becomes "45SEC"; a zero
    // part is left out, so 120 shows minutes only.
    int s = static_cast<int>(LeadingNumber(field));
    if (s == 0) return "UNLIMITED";
    std::string text;
    if (s / 60 > 0) text += DecimalText(static_cast<float>(s / 60)) + "MIN ";
    if (s % 60 > 0) text += DecimalText(static_cast<float>(s % 60)) + "SEC";
    return text;
}

void DrawCard(const ProgressView& v, int16_t i, int slot) {
    const CollectionState& c = gCollection;
    float x = CardX(slot), y = kCardY;
    bool done = c.ProgressMarks[i] == "#";
    // A locked card is a plain block without tab, shadow or puzzle details. It returns before the
    // template is stamped, relying on DrawPage having cleared the space around it.
    if (!done && !PuzzleOpen(c.ProgressMarks, i)) {
        FillBox(x, y, x + 68, y + 88, 2);
        if (gSettings.FancyColorsOff == 1) {
            FillBox(x + 23, y + 43, x + 47, y + 49, 0);
            Label("LOCKED", x + 24, y + 44);
        } else {
            DrawColorText("LOCKED", x + 24, y + 44, 3, 2);
        }
        return;
    }
    PutBlock(x, y - 9, v.card, PUT_PSET);
    const std::string& summary = c.CollectionPuzzleHeaders[i];
    int colour = 3;
    std::string difficulty = DifficultyText(LineField(summary, 1), colour);
    std::string number = DecimalText(i);
    if (number.size() == 1) number = " " + number;
    std::string invalid = LineField(summary, 5);
    // Reads together with the template's label as "NO INVALID LIMIT".
    if (LeadingNumber(invalid) == 0) invalid = "NO";

    CardText(LineField(summary, 2), x, 19, 4, 0, false);
    CardText(difficulty, x, 26, 11, colour, true);
    CardText(number, x, 30, -7, 1, true);
    CardText(TimeLimitText(LineField(summary, 4)), x, 20, 28, 1, true);
    CardText(invalid, x, 23, 43, 1, true);
    CardText(DecimalText(LeadingNumber(LineField(summary, 7))), x, 23, 60, 1, true);
    CardText(DecimalText(LeadingNumber(LineField(summary, 8))), x, 23, 78, 1, true);

    if (done) {
        DrawBox(x + 5, y + 89, x + 70, y + 90, 1);
        DrawBox(x + 69, y + 5, x + 70, y + 90, 1);
        DrawLookText("DONE", x + 52, y - 7, 1, 0);
    } else {
        // The outline, tab and shadow become one colour-3 frame.
        FillBox(x + 50, y - 9, x + 68, y - 1, 0);
        // Starts on the outline and recolours everything touching it until it meets colour 0,
        // which is how the colour 1 shadow joins the frame.
        Paint(x + 68, y + 4, 3, 0);
    }
}

void HighlightCard(int slot, int colour) {
    float x = CardX(slot), y = kCardY;
    DrawBox(x, y, x + 68, y + 88, colour);
    DrawLine(x, y + 1, x + 68, y + 1, colour);
}

void PositionBar(const ProgressView& v) {
    const int16_t size = gCollection.CollectionSize;
    int16_t n = static_cast<int16_t>(v.first + v.slot);
    // Spreads the puzzles evenly over 238 pixels: number 3 of 5 gives 2 * 238 / 4 = 119. A single
    // puzzle is handled apart because size - 1 would divide by zero.
    float q = size == 1 ? 0 : static_cast<float>(n - 1) * 238 / static_cast<float>(size - 1);
    FillBox(40, 182, 299, 194, 0);
    FillBox(41 + q, 183, 43 + q, 193, 2);
    DrawBox(41, 186, 279, 190, 1);
    DrawBox(40 + q, 182, 44 + q, 194, 2);
}

void DrawPage(ProgressView& v) {
    FillBox(0, 60, 319, 175, 0);
    // Page 1 starts at entry 1 and page 2 at entry 5. The 3 here and in the next line is
    // kCardsPerPage - 1, so they must change together.
    v.first = static_cast<int16_t>(kCardsPerPage * v.page - 3);
    v.last = std::min<int16_t>(static_cast<int16_t>(v.first + 3), gCollection.CollectionSize);
    for (int16_t i = v.first; i <= v.last; ++i) DrawCard(v, i, i - v.first);
    // Comes after the cards, since stamping a card would overwrite its highlighted outline.
    HighlightCard(v.slot, 2);
    if (v.page > 1) {
        Locate(15, 1);
        PrintText("\x11", false);
    }
    if (v.page < v.pages) {
        Locate(15, 40);
        PrintText("\x10", false);
    }
    PositionBar(v);
}

// Moves within the current page only: first stays as it is, and the caller must pass a slot that
// holds a card. Only the two affected outlines and the position bar are redrawn.
void MoveTo(ProgressView& v, int16_t slot) {
    v.previous = v.slot;
    v.slot = slot;
    if (v.previous != -1 && v.previous != v.slot) HighlightCard(v.previous, 3);
    HighlightCard(v.slot, 2);
    PositionBar(v);
}

// The new page is drawn from nothing, so the old highlight needs no undoing. The slot must exist
// on that page, because DrawPage highlights it unchecked.
void TurnTo(ProgressView& v, int16_t page, int16_t slot) {
    v.page = page;
    v.slot = slot;
    v.previous = -1;
    DrawPage(v);
}

// Whether the arrows may move on from puzzle n: it is done, or the next is.
bool NextOpen(int16_t n) {
    const CollectionState& c = gCollection;
    // The size test comes first so that the mark after the last puzzle is never consulted. The
    // second case lets the player pass an unfinished puzzle when the one after it is already done.
    return c.ProgressMarks[n] == "#" || (n < c.CollectionSize && c.ProgressMarks[n + 1] == "#");
}

}  // namespace

ScreenChoice ProgressScreen() {
    CollectionState& c = gCollection;
    FillBox(0, 40, 319, 199, 0);
    Locate(5, 20);
    PrintText(std::string(18, ' '), false);
    // Fills the title line, entries, marks and size that the calls below read, so nothing about
    // the collection can be drawn before it.
    LoadCollection(c.CollectionName);
    PutBlock(3, 180, gAssets.iconImage[11], PUT_PRESET);
    PutBlock(300, 180, gAssets.iconImage[11], PUT_PRESET);
    TitleBlock(c.CollectionInfo);
    ProgressBox();

    Locate(9, 7);
    PrintText("LOADING! Please wait..", false);
    // Every summary is made up front, so turning pages later reads no puzzle again.
    for (int i = 1; i <= c.CollectionSize; ++i)
        c.CollectionPuzzleHeaders[i] = SummarizePuzzle(LineField(c.CollectionPuzzles[i], 1));
    // The notice overlaps the top rows of the area DrawCardTemplate captures; left in place, it
    // would be stamped onto the cards.
    Locate(9, 7);
    PrintText(std::string(23, ' '), false);
    Locate(24, 1);

    ProgressView v;
    DrawCardTemplate(v);
    v.pages = CeilDiv(c.CollectionSize, kCardsPerPage);
    DrawPage(v);
    for (;;) {
        // Built anew on each pass because a page turn can change the number of cards. Areas report
        // slot + 1, which keeps 0 free to mean that nothing was tapped.
        TapAreas areas;
        for (int16_t slot = 0; slot <= v.last - v.first; ++slot)
            areas.push_back(ItemArea(CardX(slot), kCardY, CardX(slot) + 68, kCardY + 88, static_cast<int16_t>(slot + 1)));
        AddListKeys(areas, true, false, "Back");
        int16_t tapped = 0;
        std::string k = UpperCase(WaitKey(areas, &tapped));
        if (tapped) {
            // A tap moves to its card and chooses it when the arrows could
            // reach it (an open or done puzzle); a locked card stays locked.
            int16_t to = static_cast<int16_t>(tapped - 1);
            bool reachable = true;
            // Checks each step the right arrow would take: going from slot 0 to 2 needs NextOpen
            // for the puzzles in slots 0 and 1. A tap to the left or on the current card runs no
            // step and is always reachable.
            for (int16_t s = v.slot; s < to; ++s) reachable = reachable && NextOpen(static_cast<int16_t>(v.first + s));
            if (!reachable) continue;
            if (to != v.slot) MoveTo(v, to);
        }
        // Taken after a tap has moved the slot, so that Enter chooses the tapped card.
        int16_t n = static_cast<int16_t>(v.first + v.slot);
        if (k == "\r") {
            const std::string& entry = c.CollectionPuzzles[n];
            std::string message = LineField(entry, 3);
            if (!message.empty() && gSettings.PrePuzzleMessages == 1) PrePuzzleMessage(message);
            return ChoseEntry(n);
        }
        if (k == "\x1b") return WentBack();
        if (k == ExtKey(kScanRight)) {
            if (!NextOpen(n)) continue;
            // At the page's last card the arrow turns the page, or does nothing on the last page.
            if (n == v.last) {
                if (v.page < v.pages) TurnTo(v, v.page + 1, 0);
            } else {
                MoveTo(v, v.slot + 1);
            }
        } else if (k == ExtKey(kScanLeft)) {
            // Going back needs no NextOpen test. A page before the current one is always full, so
            // its slot 3 exists.
            if (v.slot > 0) MoveTo(v, v.slot - 1);
            else if (v.page > 1) TurnTo(v, v.page - 1, 3);
        }
    }
}
