/*
 * Lets the player flip four settings in place and saves them on Escape. The table in GameSettings
 * ties a row and its texts to a field of gSettings by pointer, so a flip changes the live setting
 * at once and Redraw shows it without further copying. The file is written just once, on the way
 * out.
 */
#include "screens/game_settings.h"

#include "machine/screen.h"
#include "machine/timer.h"
#include "render/assets.h"
#include "render/palette.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "screens/config.h"
#include "state/settings.h"

namespace {

struct SettingLine {
    int row;
    const char* key;
    const char* label;
    int16_t* value;
    // The names follow the stored number, not the wording: FancyColorsOff at 0 shows "ON".
    const char* whenOff;   // value text for 0 (and any value but 1)
    const char* whenOn;    // value text for 1
};

// A hand-edited value other than 0 or 1 shows as 0 does.
const char* ValueText(const SettingLine& line) { return *line.value == 1 ? line.whenOn : line.whenOff; }

void Redraw(const SettingLine* lines) {
    for (int i = 0; i < 4; ++i) {
        DrawCellText(lines[i].key, lines[i].row, 4, 2, 3);
        DrawCellText(lines[i].label, lines[i].row, 5, 1, 0);
        // Continues at the cursor DrawCellText left after the label. The value texts are padded
        // with blanks so that a shorter one covers the longer one it replaces.
        PrintText(ValueText(lines[i]), i == 3);
    }
}

// A value other than 0 or 1 becomes 1, in step with ValueText, which showed it as 0.
void Flip(int16_t& v) { v = v == 1 ? 0 : 1; }

// The palette reset clears the screen; the picture on it is kept across.
void SwitchCgaMode() {
    // The order matters: the buffer is enlarged before it takes the whole screen, the mode is
    // flipped before SetPalette reads it, and the capture comes before SetPalette clears the
    // screen. What the picture buffer held before is lost.
    EnlargePictureBuffer();
    Flip(gSettings.CGAMode);
    GetBlock(0, 0, 319, 199, gAssets.pictureBuffer);
    int16_t palette = 6, background = 1;
    SetPalette(palette, background);
    PutBlock(0, 0, gAssets.pictureBuffer, PUT_PSET);
}

}  // namespace

void GameSettings() {
    const SettingLine lines[4] = {
        {10, "F", "ancy Colors: ", &gSettings.FancyColorsOff, "ON  (Turbo-XT+)    ", "OFF (non Turbo-XT) "},
        {12, "C", "GA Mode: ", &gSettings.CGAMode, "(CGA) Specific Mode     ", "Palette Switch (EGA/VGA)"},
        {14, "P", "re-Game Messages: ", &gSettings.PrePuzzleMessages, "Hide ", "Allow "},
        {16, "S", "ound:", &gSettings.SoundOn, " Disabled", " Enabled "},
    };
    FillBox(50, 160, 269, 180, 0);
    FillBox(30, 40, 299, 159, 0);
    DrawCellText("Settings", 7, 17, 0, 1);
    // The title's eight cells from column 17 on row 7 cover x 128..191, y 48..55; the two frames
    // lie one and two pixels outside them.
    DrawBox(127, 47, 192, 56, 3);
    DrawBox(126, 46, 193, 57, 2);
    Redraw(lines);
    TapAreas areas;
    const char* labels[4] = {"Fancy colours", "CGA mode", "Messages", "Sound"};
    for (int i = 0; i < 4; ++i) {
        areas.push_back(RowArea(lines[i].row, 0, lines[i].key));
        // RowArea leaves the label empty, which would keep the key off the host's pad.
        areas.back().label = labels[i];
    }
    areas.push_back(PadKey("\x1b", "Back"));
    for (;;) {
        std::string k = WaitKey(areas);
        if (k == "F" || k == "f") {
            Flip(gSettings.FancyColorsOff);
        } else if (k == "C" || k == "c") {
            SwitchCgaMode();
        } else if (k == "P" || k == "p") {
            Flip(gSettings.PrePuzzleMessages);
        } else if (k == "S" || k == "s") {
            Flip(gSettings.SoundOn);
        } else if (k == "\x1b") {
            break;
        } else {
            continue;
        }
        Redraw(lines);
    }
    FillBox(10, 60, 319, 150, 0);
    DrawCellText("Saving Settings..", 13, 10, 1, 0);
    WriteConfig();
    PrintText("Done!", true);
    SleepSecs(1);
}
