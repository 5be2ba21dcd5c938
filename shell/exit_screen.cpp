/*
 * Switches to the text screen, prints the session's play time and word count if any time was
 * played, and ends the program.
 */
#include "shell/exit_screen.h"

#include "machine/numform.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "state/game_state.h"

void ExitScreen() {
    OpenTextScreen();
    ClearScreen();
    PrintText("Thanks for playing Quorvel..", true);
    int32_t secs = gGame.SessionSecs, words = gGame.SessionWords;
    if (secs > 0) {
        PrintText("[Session Statistics]", true);
        if (secs >= 60) {
            PrintText("Play Time: " + NumPrintText(secs / 60) + "Minutes " + NumPrintText(secs % 60) + "Secs", true);
        } else {
            PrintText("Play Time: " + NumPrintText(secs) + "Seconds", true);
        }
        // The cast avoids whole-number division: 30 words in 120 seconds give 0.25 * 60 = 15 a
        // minute. The division is reached only with secs above 0.
        float speed = words > 0 ? static_cast<float>(words) / static_cast<float>(secs) * 60.0f : 0.0f;
        PrintText("Valid Words Found:" + NumPrintText(words), true);
        if (words > 0) PrintText("Speed: " + NumPrintText(speed) + "words per minute", true);
    }
    EndProgram(0);
}
