/*
 * Shows eight pages of colours beside their written names, so that the player can compare the two.
 * Two pages use SelectColorSet directly; the other six go through SetPalette, which depends on
 * CGAMode. The sample picture is loaded once into the shared picture buffer, replacing what it
 * held, and is drawn on each page if its file was found. CGAMode is overwritten here and not put
 * back, so a caller that cares must set it afterwards.
 */
#include "screens/color_demo.h"

#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/assets.h"
#include "render/file_exists.h"
#include "render/palette.h"
#include "render/wait_key.h"
#include "state/settings.h"

namespace {

struct DemoPage {
    const char* heading;
    const char* subheading;   // second heading line, or nullptr
    const char* colours;
};

const DemoPage kFallBack[2] = {
    {"Fall-Back CGA Mode #1", nullptr, "Black, Green, Red, Brown"},
    {"Fall-Back CGA Mode #2", nullptr, "Black, Cyan, Magenta, White"},
};

// Entry p - 1 describes palette p, so the order must follow SetPalette's numbers.
const DemoPage kPalettePages[6] = {
    {"1) CGA - 320x200x4", "Mode 04h - Palette 1", "Black, Green, Red, Brown"},
    {"2) CGA - 320x200x4", "Mode 04h - Palette 1 Bright", "Black, Light Green, Light Red, Yellow"},
    {"3) CGA - 320x200x4", "Mode 04h - Palette 2 ", "Black, Cyan, Magenta, White"},
    {"4) CGA - 320x200x4", "Mode 04h - Palette 2 Bright", "Black, Light Cyan, Light Magenta, Bright White"},
    {"5) CGA - 320x200x4", "Mode 05h", "Black, Cyan,  Red, White"},
    {"6) CGA - 320x200x4", "Mode 05h - Bright", "Black, Light Cyan, Light Red, Bright White"},
};

bool gSampleLoaded = false;

void Print(const char* text) { PrintText(text, true); }

void PageText(const DemoPage& page) {
    Print("Quorvel CGA Color Demo & Test");
    Print("");
    Print("");
    Print(page.heading);
    if (page.subheading) Print(page.subheading);
    Print(page.colours);
}

void DrawSample() {
    if (gSampleLoaded) PutBlock(0, 90, gAssets.pictureBuffer, PUT_PSET);
    DrawBox(19, 149, 100, 160, 1);
    // One swatch for each colour 0 to 3, 20 pixels wide: i = 3 fills x 80..99, just inside the
    // frame's right side at x 100.
    for (int i = 0; i <= 3; ++i) FillBox(20 + 20 * i, 150, 39 + 20 * i, 159, static_cast<float>(i));
}

}  // namespace

void ColorDemo() {
    gSampleLoaded = false;
    if (FileExists(".\\assets\\GS1.CGA") == 1) {
        LoadPicture(".\\assets\\GS1.CGA", gAssets.pictureBuffer);
        gSampleLoaded = true;
    }
    OpenGraphics();
    SetBackgroundColor(1);
    ClearScreen();
    gSettings.CGAMode = 0;

    Print("The first test will be the fall-back");
    Print("palettes that should work on CGA/EGA/VGA");
    Print("");
    Print("Press a key to start");
    // The answer decides how SetPalette applies the six later palettes. A tap counts as Enter and
    // so leaves mode 0.
    if (WaitKey() == "&") gSettings.CGAMode = 1;
    ClearScreen();

    for (int set = 0; set < 2; ++set) {
        PageText(kFallBack[set]);
        SelectColorSet(set, 0);
        DrawSample();
        Print("Any key to continue..");
        WaitKey();
        ClearScreen();
    }

    Print("The following 6 modes may not work if");
    Print("you are not using a CGA adapter or");
    Print("have not configured your emulator");
    Print("to use CGA");
    Print("");
    Print("Check the colors match the descriptions");
    Print("");
    Print("Press a key to start");
    WaitKey();
    ClearScreen();

    for (int16_t p = 1; p <= 6; ++p) {
        // SetPalette may change both arguments, so it gets a copy of the loop counter. It also
        // clears the screen, so the page has to be drawn after it.
        int16_t palette = p, background = 0;
        SetPalette(palette, background);
        PageText(kPalettePages[p - 1]);
        DrawSample();
        Print("Any key to continue..");
        WaitKey();
        if (p < 6) ClearScreen();
    }

    // Leaving graphics and opening it again ends the last test palette before the caller draws on.
    OpenTextScreen();
    OpenGraphics();
    SelectColorSet(0, 1);
}
