// State shared by the machine's own modules (not seen by game code).
#pragma once
#include <deque>
#include <string>
#include <vector>

struct MachineState {
    bool windowOpen = false;       // frames are shown: a window, the page's canvas, or the test host's record
    bool audioOpen = false;        // tones go to the audio device
    std::deque<std::string> keys;  // pending key texts
    std::string commandLine;
    std::vector<std::string> finalText;       // trailing blanks dropped
    std::vector<std::string> finalTextExact;  // as printed, trailing blanks kept
    std::string endMessage;
    char* stackBase = nullptr;     // where the program's run began on the stack
};

extern MachineState gMachine;

void ResetRandom();

// Seconds until the first moment at which a clock reading the game has taken
// since the last call can change, or -1 when it has taken none (timer.cpp).
double SecsUntilReadClockTurns();
// Collects the final text of the screen (text mode) for standard output.
void CaptureFinalText();
