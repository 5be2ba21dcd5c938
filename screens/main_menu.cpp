/*
 * Draws the five-item main menu and moves its cursor until an item is chosen by Enter or by a tap.
 * MainMenu draws the fixed parts once per call, then loops: each pass redraws the cursor column
 * from the selection and waits for a key or tap. The item table, the tap areas and MenuChoice
 * share one order, so the selection, counted from 1, serves for all three.
 */
#include "screens/main_menu.h"

#include "machine/keyboard.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "state/settings.h"

int16_t gMenuEntered = 0;

namespace {

struct MenuItem {
    const char* text;
    int row;
    int icon;
    int iconMode;
    int squareColour;
};

const MenuItem kItems[5] = {
    {"Play a Puzzle Collection", 10, 11, PUT_PRESET, 2},
    {"Free Play a Single Puzzle", 13, 8, PUT_OR, 2},
    {"Game Settings", 16, 14, PUT_PRESET, 1},
    {"Help & Information", 19, 6, PUT_PRESET, 2},
    {"Quit to DOS", 22, 13, PUT_PRESET, 2},
};

// Leaves only the item texts standing, lit in two colours where the bars run.
void TextEffect() {
    ImageBlock& saved = gAssets.pictureBuffer;
    // Taken before the bars are filled, so the copy holds the texts without them and can serve as
    // the mask in the AND below.
    GetBlock(78, 68, 282, 178, saved);
    FillBox(78, 71, 282, 79, 1);
    FillBox(78, 95, 282, 103, 1);
    FillBox(78, 119, 182, 128, 1);
    FillBox(78, 143, 232, 152, 1);
    FillBox(78, 167, 172, 175, 1);
    PutBlock(77, 67, saved, PUT_XOR);
    PutBlock(78, 68, saved, PUT_AND);
    PutBlock(78, 68, saved, PUT_XOR);
    PutBlock(78, 68, saved, PUT_XOR);
}

}  // namespace

MenuChoice MainMenu() {
    if (gMenuEntered == 0) {
        gMenuEntered = 1;  // start-up's pictures are still on the screen
    } else {
        ClearScreen();
        DrawBackdrop(1);
        DrawBackdrop(2);
    }
    DrawCellText("Main Menu", 7, 17, 0, 1);
    DrawBox(127, 47, 200, 56, 3);
    DrawBox(126, 46, 201, 57, 2);
    for (const MenuItem& item : kItems) {
        Locate(item.row, 11);
        PrintText(item.text, false);
    }
    if (gSettings.FancyColorsOff == 0) TextEffect();

    TapAreas areas;
    // Rows are numbered from 1 because 0 in tapped means that no row was tapped.
    for (int16_t i = 1; i <= 5; ++i) areas.push_back(RowArea(kItems[i - 1].row, i));
    AddListKeys(areas, false, false, "");
    int16_t selection = 1;
    bool chosen = false;
    for (;;) {
        // Wipes the whole cursor column, which removes the arrow and icon of the previous
        // selection.
        FillBox(40, 50, 70, 182, 0);
        // Selections 1 to 5 give rows 10, 13, 16, 19 and 22, the rows in kItems; moving an item
        // there means changing this formula and the one for y as well.
        Locate(selection * 3 + 7, 9);
        PrintText("\x10", false);
        const MenuItem& item = kItems[selection - 1];
        int y = 65 + 25 * (selection - 1);
        FillBox(45, y, 60, y + 15, item.squareColour);
        PutBlock(45, y, gAssets.iconImage[item.icon], item.iconMode);

        if (chosen) return static_cast<MenuChoice>(selection);   // a tap moved here: it is chosen too
        int16_t tapped = 0;
        std::string k = NextKey(areas, &tapped);
        if (tapped) {
            selection = tapped;
            // The return waits for the next pass, so the cursor is first drawn on the tapped item.
            chosen = true;
            continue;
        }
        if (k == ExtKey(kScanUp)) {
            selection = selection == 1 ? 5 : selection - 1;
        } else if (k == ExtKey(kScanDown)) {
            selection = selection == 5 ? 1 : selection + 1;
        } else if (k == "\r") {
            return static_cast<MenuChoice>(selection);
        }
    }
}
