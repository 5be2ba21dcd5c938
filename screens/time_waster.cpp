#include "screens/time_waster.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/pointer.h"
#include "machine/screen.h"
#include "machine/timer.h"
#include "render/assets.h"
#include "render/palette.h"
#include "render/taps.h"
#include "render/text_renderers.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "state/trace_log.h"

namespace {

// A whole number from 0 to n - 1.
int16_t Random(int n) { return static_cast<int16_t>(Rnd() * static_cast<float>(n)); }

// Polls the clock until its second changes; a key pressed meanwhile stays
// pending, and a touch ends the wait.
void WaitForNextSecond() {
    int16_t second = SecondsOfMinute();
    while (SecondsOfMinute() == second && !PointerPending()) KeyPending();
}

bool KeyWordFound() {
    for (int i = 0; i < gPuzzle.WordCount && i < kMaxWords; ++i)
        if (gPuzzle.WordType[i] == "K" && gPuzzle.WordFound[i] == 1) return true;
    return false;
}

// New colours, the title somewhere on the emptied screen, and the time.
void FreshScreen() {
    ClearScreen();
    int16_t palette = static_cast<int16_t>(Random(6) + 1);
    int16_t background = Random(15);
    SetPalette(palette, background);
    int16_t row = static_cast<int16_t>(Random(20) + 1);
    int16_t col = static_cast<int16_t>(Random(20) + 1);
    int16_t fg = static_cast<int16_t>(Random(2) + 1);
    DrawCellText("Time Wasting", row, col, fg, 0);
    float x = Random(280);
    float y = Random(170);
    DrawFramedText(TimeOfDayText(), x, y, 3, 3);
}

void IconDrops(int16_t k) {
    const int icons[4] = {2, 3, 15, 7};
    const ImageBlock& icon = gAssets.iconImage[icons[k]];
    for (int drop = 0; drop < 5; ++drop) {
        float x = Rnd() * 303;
        float y = Rnd() * 183;
        int16_t t = Random(3);
        if (t == 0) {
            PutBlock(x, y, icon, PUT_PSET);
        } else if (t == 1) {
            PutBlock(x, y, icon, PUT_PRESET);
        } else {
            if (k <= 2 && gSettings.FancyColorsOff == 0) FillBox(x, y, x + 15, y + 15, Random(3));
            PutBlock(x, y, icon, PUT_XOR);
        }
    }
}

void Message(std::string& message) {
    float x = Rnd() * 223;
    float y = Rnd() * 163;
    int16_t m = Random(3);
    if (m == 0) {
        message = "QUORVEL!";
    } else if (m == 1) {
        message = KeyWordFound() ? "KEYWORD FOUND IN " + NumText(gPlay.KeyWordSecs) + " SEC" : "KEYWORD NOT FOUND";
    } else if (gPuzzle.BoardWordsFound > 0) {
        message = NumText(gPuzzle.BoardWordsFound) + " WORDS FOUND";
    }
    // A long message near the right edge moves left so that it stays whole on
    // the screen: four pixels a character, a last blank's cell included.
    x = std::min(x, static_cast<float>(kScreenW - 4 * static_cast<int>(message.size())));
    DrawFramedText(message, x, y, 2, 0);
}

}  // namespace

void TimeWaster() {
    ClearScreen();
    TraceLog("Enable RANDOMIZE TIMER for Time Waster");
    if (gGame.TraceOn != 1) RandomizeTimer();   // the same show on every traced run
    WaitForNextSecond();
    PrintText("Time wasting..", true);
    int16_t cycle = 1;
    std::string message;
    const TapAreas anyTap = {AnyTap("\r", "Continue")};
    ShowTapKeys(anyTap);
    for (;;) {
        ++cycle;
        if (cycle >= 10) {
            FreshScreen();
            cycle = 1;
        }
        int16_t k = Random(5);
        if (k < 4) {
            IconDrops(k);
        } else {
            Message(message);
        }
        WaitForNextSecond();
        if (!InKeyOrTap(anyTap).empty()) break;
    }
    int16_t palette = 6, background = 1;
    SetPalette(palette, background);
}
