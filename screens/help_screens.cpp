/*
 * Runs the help menu and the pages it opens. HelpInfo draws the menu, moves a marker between its
 * entries and calls the page chosen; the credits and the file list clear their part of the screen
 * and come back to a freshly drawn menu, while the quick help resets the whole screen and so ends
 * the menu too. The quick help is an annotated picture when its file exists and plain text
 * otherwise. Pages wait with WaitKey, which drops earlier input, but the menu uses NextKey and
 * keeps keys typed ahead.
 */
#include "screens/help_screens.h"

#include <string>

#include "machine/image_block.h"
#include "machine/keyboard.h"
#include "machine/screen.h"
#include "machine/timer.h"
#include "picture/picture_file.h"
#include "render/file_exists.h"
#include "render/palette.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "state/game_state.h"

namespace {

const char* const kQuickHelpPicture = ".\\assets\\qh.cga";

struct HelpEntry {
    const char* text;
    int row;
};

const HelpEntry kEntries[4] = {
    {"Game Basics", 11},
    {"About Quorvel", 14},
    {"Extended Documentation", 17},
    {"Back to Main Menu", 20},
};

void PrintAt(int row, int col, const std::string& text) {
    Locate(row, col);
    PrintText(text, false);
}

// Takes the text by value because DrawSmallText needs a string it can alter; this also lets
// literals be passed.
void SmallText(std::string text, float x, float y) { DrawSmallText(text, x, y); }

// The lines come one by one, two seconds apart; a key shows the rest at once.
void AboutScreen() {
    // The small lines from y 115 to 151 are six pixels apart, five for the glyph and one blank. At
    // four pixels a character, a line starting at x 10 has room for 77 characters: 10 + 4 * 77 - 2
    // = 316.
    FillBox(0, 40, 319, 165, 0);
    DrawCellText("Cross-word anagram puzzle for DOS", 12, 5, 1, 0);
    SleepSecs(2);
    DrawCellText("For all who love to untangle words", 13, 5, 1, 0);
    SleepSecs(2);
    DrawColorText("- CREDITS -", 10, 115, 2, 0);
    SleepSecs(2);
    SmallText("GAME, PUZZLES, PICTURES, TUNES AND TEXTS: THE QUORVEL PROJECT", 10, 121);
    SleepSecs(2);
    DrawColorText("CODED FOR LINUX WITH SDL2 AND LIBPNG, BUILT BY CMAKE AND GCC", 10, 127, 1, 0);
    SleepSecs(2);
    SmallText("PUZZLE WORDS DRAWN FROM THE SCOWL WORD LISTS", 10, 133);
    SleepSecs(2);
    DrawColorText("PICTURES DRAWN BY OUR OWN GENERATORS AND TINDREL", 10, 139, 1, 0);
    SleepSecs(2);
    SmallText("TESTED WITH GOOGLETEST ON A VIRTUAL CLOCK", 10, 145);
    SleepSecs(2);
    SmallText("QUORVEL BUILD " + gGame.BuildId + " - THANK YOU FOR PLAYING", 10, 151);
    DrawColorText("- SEE QUORVEL.TXT FOR FULL CREDITS/DETAILS -", 85, 160, 2, 0);
    // A key still pending from the timed lines is dropped here, so it does not close the finished
    // page.
    WaitKey();
    FillBox(0, 40, 319, 165, 0);
}

void DocumentationList() {
    FillBox(0, 40, 319, 165, 0);
    PrintAt(9, 5, "You can find detailed information");
    PrintAt(10, 5, "within the below files:");
    struct DocFile {
        const char* name;
        const char* description;
        int row;
    };
    const DocFile files[3] = {
        {"README.TXT", "Quick reference guide", 12},
        {"MANUAL.PDF", "Full manual for this game", 14},
        {"BRINDLE.TXT", "Text-only version of the manual", 16},
    };
    for (const DocFile& f : files) {
        DrawCellText(f.name, f.row, 5, 1, 0);
        // The description takes the row below the name, so the rows in the table must be at least
        // two apart.
        PrintAt(f.row + 1, 5, f.description);
    }
    // The game has no site of its own: its documentation is in its folder.
    DrawCellText("Web: none - see README.TXT", 21, 5, 2, 0);
    WaitKey();
    // Reaches y 168, not 165 as the clearing on entry does, because the text on row 21 covers y
    // 160..167.
    FillBox(0, 40, 319, 168, 0);
}

// Also clears the screen, since SetPalette does; whatever is to be seen must be drawn afterwards.
// The locals are there because SetPalette takes references.
void StandardPalette() {
    int16_t palette = 6, background = 1;
    SetPalette(palette, background);
}

void QuickHelpText() {
    StandardPalette();
    DrawCellText("Quorvel Sprig - Quickhelp", 1, 8, 2, 3);
    DrawCellText("Find all words on the board", 3, 2, 1, 0);
    DrawCellText("Key word is jumbled in the circle", 5, 2, 1, 0);
    DrawCellText("Use UP key to shuffle circle", 7, 2, 2, 0);
    DrawCellText("Letters appear in the rack as you type", 9, 2, 1, 0);
    PrintAt(11, 2, "Watch out for time and invalid limits");
    DrawCellText("Press ESC to pause", 13, 2, 2, 0);
    DrawCellText("View SPRIG.TXT for more info", 22, 7, 2, 0);
    DrawCellText("...any key to exit..", 24, 10, 2, 3);
}

// One label of the annotated picture: its first text in 1 on 0, the rest in
// 2 on 0.
struct LabelText {
    const char* text;
    int x, y;
};

// N is deduced from the braced list at the call, so a label can have any number of lines without a
// count to keep in step.
template <size_t N>
void LabelTexts(const LabelText (&texts)[N]) {
    for (size_t i = 0; i < N; ++i) DrawColorText(texts[i].text, texts[i].x, texts[i].y, i == 0 ? 1 : 2, 0);
}

void QuickHelpPicture() {
    int16_t palette = 2, background = 0;
    SetPalette(palette, background);
    {
        // The inner block destroys the picture's buffer as soon as it is on the screen, before the
        // timed labels begin. The XOR put relies on SetPalette having just cleared the screen:
        // over colour 0 it gives the picture unchanged.
        ImageBlock picture = MakeBlock(kQuickHelpCapacity);
        LoadPicture(kQuickHelpPicture, picture);
        PutBlock(0, 0, picture, PUT_XOR);
    }

    DrawLine(78, 15, 85, 3, 2);
    // Drawn after the pointer line, so it covers the line's end from x 84 on and the label starts
    // on a clean ground.
    FillBox(84, 2, 136, 21, 0);
    LabelTexts({{"- THE PUZZLE", 85, 3}, {"COMPLETE THIS", 85, 9}, {"TO PROGRESS", 90, 15}});

    SleepSecs(2);
    FillBox(165, 103, 245, 123, 0);
    // Drawn before the label on purpose of order: the first text's rectangle runs to x 166 + 4 *
    // 16 - 2 = 228 and covers the line's start, so the line seems to come out of the dash.
    DrawLine(220, 105, 267, 121, 2);
    LabelTexts({{"THE CIRCLE     -", 166, 104}, {"USE ITS LETTERS", 166, 110}, {"TO MAKE VALID WORDS", 166, 116}});

    SleepSecs(2);
    FillBox(186, 154, 245, 175, 0);
    LabelTexts({{"THE RACK     -", 187, 156}, {"TYPED LETTERS ", 187, 162}, {"APPEAR HERE ", 187, 168}});
    DrawLine(242, 157, 244, 182, 2);

    SleepSecs(2);
    FillBox(137, 140, 210, 147, 0);
    LabelTexts({{"- RACK STATUS ICON", 138, 141}});
    DrawLine(138, 143, 203, 184, 2);

    SleepSecs(2);
    FillBox(10, 151, 71, 172, 0);
    LabelTexts({{"- INFO BAR ", 11, 152}, {"  KEYS TO USE", 11, 158}, {"  DURING GAME", 11, 164}});
    DrawLine(11, 152, 11, 179, 2);

    SleepSecs(2);
    // Sized to the text: the longest line has 17 characters and ends at x 178 + 4 * 17 - 2 = 244,
    // one pixel inside the box.
    FillBox(177, 2, 245, 40, 0);
    LabelTexts({{"LEVEL DETAIL    -", 178, 3},
                {"COLLECTION", 178, 9},
                {"TIME / LIMIT", 178, 15},
                {"INVALID / LIMIT", 178, 21},
                {"BOARD WORDS FOUND", 178, 27},
                {"BAG WORDS FOUND", 178, 33}});
    DrawLine(245, 4, 260, 11, 2);

    SleepSecs(2);
    FillBox(109, 48, 210, 60, 0);
    DrawColorText("VIEW QUORVEL.TXT FOR MORE", 110, 49, 2, 0);
    DrawColorText("     ANY KEY EXITS", 110, 55, 2, 0);
}

}  // namespace

void QuickHelp() {
    if (FileExists(kQuickHelpPicture) == 1) {
        QuickHelpPicture();
    } else {
        QuickHelpText();
    }
    WaitKey();
    // Undoes the picture's palette 2 and clears the screen, so the caller comes back to an empty
    // one and must redraw what it needs.
    StandardPalette();
}

void HelpInfo() {
    for (;;) {
        FillBox(50, 160, 269, 180, 0);
        FillBox(30, 45, 299, 159, 0);
        DrawCellText("Help / Info", 7, 14, 0, 1);
        // The title's eleven cells from column 14 cover x 104..191, y 48..55; the frames lie two
        // pixels and one pixel outside.
        DrawBox(102, 46, 193, 57, 3);
        DrawBox(103, 47, 192, 56, 1);
        for (const HelpEntry& e : kEntries) PrintAt(e.row, 11, e.text);

        int16_t selection = 1;
        // `again` leaves the marker loop so that the outer loop redraws the menu, with the first
        // entry selected; `chosen` carries a tap over to the next round as an Enter.
        bool again = false, chosen = false;
        while (!again) {
            // The marker wraps round: from entry 1 Up goes to 4, and from 4 Down goes to 1. An
            // arrow moves it by one, so blanking the two neighbours removes the old mark.
            int16_t before = selection == 1 ? 4 : selection - 1;
            int16_t after = selection == 4 ? 1 : selection + 1;
            PrintAt(kEntries[before - 1].row, 9, " ");
            PrintAt(kEntries[after - 1].row, 9, " ");
            PrintAt(kEntries[selection - 1].row, 9, "\x10");
            TapAreas areas;
            // Items count from 1, which leaves 0 in `tapped` to mean that no entry was tapped.
            for (int16_t i = 1; i <= 4; ++i) areas.push_back(RowArea(kEntries[i - 1].row, i));
            AddListKeys(areas, false, false, "Back");
            for (;;) {
                int16_t tapped = 0;
                std::string k = chosen ? "\r" : NextKey(areas, &tapped);
                chosen = false;
                if (tapped) {   // a tap moves to its item and chooses it
                    // A tap can jump past a neighbour, from 1 to 3 for example, so the mark is
                    // blanked on all four rows. The next round draws it at the new entry and then
                    // acts on it without reading a key.
                    for (const HelpEntry& e : kEntries) PrintAt(e.row, 9, " ");
                    selection = tapped;
                    chosen = true;
                    break;
                }
                if (k == ExtKey(kScanUp)) {
                    selection = before;
                } else if (k == ExtKey(kScanDown)) {
                    selection = after;
                } else if (k == "\x1b") {
                    return;
                } else if (k == "\r") {
                    if (selection == 1) QuickHelp();
                    // After the quick help the menu is gone from the screen, so it returns just as
                    // "Back to Main Menu" does.
                    if (selection == 1 || selection == 4) return;
                    if (selection == 2) AboutScreen();
                    if (selection == 3) DocumentationList();
                    again = true;
                } else {
                    continue;   // any other key is ignored
                }
                // Leaves the key loop, so that the marker is drawn at its new entry or, with
                // `again` set, the whole menu is.
                break;
            }
        }
    }
}
