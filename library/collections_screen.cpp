// "Puzzle Collections": the collections of ALLCOL.DAT as cards, six to a page.
#include <algorithm>

#include "library/collection_common.h"
#include "library/collection_screens.h"
#include "library/progress_file.h"
#include "machine/case_and_blanks.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/assets.h"
#include "render/ceil_div.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/library_tables.h"
#include "state/settings.h"

namespace {

// Tied to the three columns and two rows of CardX and CardY; another number needs another layout
// there.
constexpr int kCardsPerPage = 6;

// What the screen remembers between keys. selected and previous are slots on the current page (1
// to 6), not collection indexes; the index is first + selected - 1.
struct CollectionsView {
    int16_t page = 1;
    int16_t pages = 0;       // 0: everything fits on one page, no paging
    int16_t first = 1, last = 1;
    int16_t selected = 1;
    int16_t previous = 0;    // 0 or -1: no highlight to take away
    float thumb = 0;
    // Holds an empty card's frame, x - 4 to x + 75 by y - 4 to y + 55, both ends included.
    ImageBlock frame = MakeBlock(BlockBytes(80, 60));
};

// Columns start at x 18, 114 and 210; slot 5 is the middle of the lower row, at 114, 131.
float CardX(int slot) { return 18 + 96 * ((slot - 1) % 3); }
float CardY(int slot) { return slot <= 3 ? 58 : 131; }

// Covers the same two lines as the card's own frame, so drawing in colour 3 puts the plain frame
// back.
void HighlightCard(int slot, int colour) {
    float x = CardX(slot), y = CardY(slot);
    DrawBox(x - 4, y - 4, x + 75, y + 55, colour);
    DrawBox(x - 3, y - 3, x + 74, y + 54, colour);
}

void DrawHighlight(const CollectionsView& v) {
    if (v.selected > 0) HighlightCard(v.selected, 2);
    if (v.previous > 0) HighlightCard(v.previous, 3);
}

// A card's texts end inside its frame (x + 74 is the frame's inner line).
void CardText(const std::string& text, float x, float y, float cardX) {
    std::string fitted = FitSmallText(text, x, cardX + 73);
    DrawSmallText(fitted, x, y);
}

// Slot 1 must be drawn before the others, because they copy the frame it leaves in v.frame.
void DrawCard(CollectionsView& v, int16_t index, int slot) {
    CollectionState& c = gCollection;
    float x = CardX(slot), y = CardY(slot);

    // The busy mark shows in the top right corner while the two files load.
    ImageBlock corner = MakeBlock(BlockBytes(17, 16));
    GetBlock(303, 1, 319, 16, corner);
    PutBlock(303, 1, gAssets.iconImage[7], PUT_PRESET);
    // The card's data goes through the shared Browse fields of gCollection, so what follows must
    // use them before the next card is loaded.
    LoadBrowseCollection(index);
    int16_t done = CountDone(c.BrowseMarks, c.BrowseSize);
    PutBlock(303, 1, corner, PUT_PSET);

    if (slot == 1) {
        DrawBox(x - 3, y - 3, x + 74, y + 54, 3);
        DrawBox(x - 4, y - 4, x + 75, y + 55, 3);
        DrawBox(x + 22, y + 3, x + 67, y + 9, 1);
        // Taken before any text, bar or icon is drawn, so the copy holds nothing of the first
        // collection.
        GetBlock(x - 4, y - 4, x + 75, y + 55, v.frame);
    } else {
        // XOR gives the frame unchanged only over colour 0, which is why DrawPage clears the area
        // first.
        PutBlock(x - 4, y - 4, v.frame, PUT_XOR);
    }

    std::string progress;
    int16_t percent = 0;
    if (done == c.BrowseSize) {
        progress = "COMPLETED";
        percent = 100;
    } else if (done == 0) {
        progress = "NOT STARTED";
    } else {
        // Rounded down, so a collection just begun can still read 0% DONE, as with 1 of 128.
        percent = ProgressPercent(done, c.BrowseSize);
        progress = DecimalText(percent) + "% DONE";
    }
    // Scales 100 percent to 45 pixels: 50 percent gives 22, filling x + 23 to x + 44, and a full
    // bar ends on the right side of its outline at x + 67.
    int bar = static_cast<int>(static_cast<float>(percent) * 0.45f);
    FillBox(x + 23, y + 4, x + 22 + bar, y + 8, 1);
    DrawSmallText(progress, x + 23, y + 13);

    const std::string& header = c.BrowseLines[0];
    CardText(UpperCase(LineField(header, 1)), x + 2, y + 25, x);
    CardText(UpperCase(LineField(header, 2)), x + 2, y + 35, x);
    CardText(DecimalText(c.BrowseSize) + " PUZZLES", x + 2, y + 45, x);

    std::string icon = LineField(header, 3);
    // The third header field is a file name without folder or extension; a collection that names
    // none gets a built-in icon.
    if (icon.empty()) {
        PutBlock(x + 2, y + 2, gAssets.iconImage[11], PUT_PSET);
    } else {
        ImageBlock picture = MakeBlock(kLocalIconCapacity);
        LoadPicture(".\\icons\\" + icon + ".CGF", picture);
        PutBlock(x + 2, y + 2, picture, PUT_PSET);
    }
}

void DrawPage(CollectionsView& v) {
    const int16_t count = gLibrary.CollectionCount;
    FillBox(0, 40, 319, 199, 0);
    FillBox(2, 33, 62, 48, 0);
    if (count > kCardsPerPage) {
        // 13 collections make 3 pages. The track is 88 pixels high, so each page's thumb is about
        // 29.3, and page 2 fills from about 99.3 to 128.7.
        v.pages = CeilDiv(count, kCardsPerPage);
        v.thumb = 88.0f / static_cast<float>(v.pages);
        DrawBox(300, 69, 310, 159, 1);
        DrawPageLabels(gSettings.FancyColorsOff != 0, 62, 162, 62, 162);
        v.first = static_cast<int16_t>(kCardsPerPage * (v.page - 1) + 1);
    } else {
        v.first = 1;
        v.pages = 0;
    }
    // Cuts a short last page: with 8 collections, page 2 shows 7 and 8.
    v.last = std::min<int16_t>(static_cast<int16_t>(v.first + kCardsPerPage - 1), count);
    if (v.pages > 1) {
        FillBox(302, 70, 308, 158, 0);
        FillBox(302, 70 + static_cast<float>(v.page - 1) * v.thumb, 308, 70 + static_cast<float>(v.page) * v.thumb, 2);
    }
    for (int16_t index = v.first; index <= v.last; ++index) DrawCard(v, index, index - v.first + 1);
    DrawHighlight(v);
}

// Redraws just the two frames involved, so the cards' files are not loaded again for a move within
// the page.
void MoveTo(CollectionsView& v, int16_t slot) {
    v.previous = v.selected;
    v.selected = slot;
    DrawHighlight(v);
}

// Slot 1 is selected because every page has it. No previous slot is kept: the redraw has already
// removed the old highlight, and restoring it could draw a frame where the new page has no card.
void TurnTo(CollectionsView& v, int16_t page) {
    v.page = page;
    v.selected = 1;
    v.previous = -1;
    DrawPage(v);
}

}  // namespace

ScreenChoice CollectionsScreen() {
    FillBox(0, 40, 319, 199, 0);
    if (gSettings.FancyColorsOff == 1) {
        Locate(5, 20);
        PrintText("Puzzle Collections", false);
    } else {
        DrawCellText("Puzzle Collections", 5, 20, 2, 0);
    }
    // A fresh view on each call, so the screen opens on page 1 with the first card selected.
    CollectionsView v;
    DrawPage(v);
    for (;;) {
        // Built anew for each key, since a page turn can change how many cards there are to tap.
        TapAreas areas;
        for (int16_t slot = 1; slot <= v.last - v.first + 1; ++slot)
            areas.push_back(ItemArea(CardX(slot) - 4, CardY(slot) - 4, CardX(slot) + 75, CardY(slot) + 55, slot));
        if (v.pages > 1) AddPageTaps(areas, 62, 162);
        AddListKeys(areas, true, v.pages > 1, "Back");
        int16_t tapped = 0;
        std::string k = WaitKey(areas, &tapped);
        if (tapped) MoveTo(v, tapped);   // a tap moves to its card and chooses it
        if (k == "\x1b") return WentBack();
        // Turns the slot into an index in CollectionFiles: slot 2 of page 2 is 7 + 2 - 1 = 8.
        if (k == "\r") return ChoseEntry(static_cast<int16_t>(v.first + v.selected - 1));
        // Moves stay on the page and stop where no card follows. Down needs a card three further
        // on: with 5 collections, slot 2 moves to 5 but slot 3 stays. Left and right step through
        // the slots in order, so right from slot 3 goes to slot 4 in the lower row.
        if (k == ExtKey(kScanUp) && v.selected > 3) MoveTo(v, v.selected - 3);
        else if (k == ExtKey(kScanDown) && v.first + v.selected + 1 < v.last) MoveTo(v, v.selected + 3);
        else if (k == ExtKey(kScanLeft) && v.selected > 1) MoveTo(v, v.selected - 1);
        else if (k == ExtKey(kScanRight) && v.first + v.selected - 1 < v.last) MoveTo(v, v.selected + 1);
        else if (k == ExtKey(kScanPgUp) && v.page > 1) TurnTo(v, v.page - 1);
        else if (k == ExtKey(kScanPgDn) && v.page < v.pages) TurnTo(v, v.page + 1);
    }
}
