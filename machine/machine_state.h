// State shared by the machine's own modules (not seen by game code).
#pragma once
#include <deque>
#include <string>
#include <vector>

struct MachineState {
    bool headless = true;          // scripted keys and a virtual clock
    bool windowOpen = false;       // a window (or the page's canvas) is open
    bool audioOpen = false;        // tones go to the audio device
    std::deque<std::string> keys;  // pending key texts
    double virtualNow = 12 * 3600.0;
    double pollStep = 0.005;
    long polls = 0;
    std::string commandLine;
    std::vector<std::string> finalText;       // trailing blanks dropped
    std::vector<std::string> finalTextExact;  // as printed, trailing blanks kept
    std::string endMessage;
    char* stackBase = nullptr;     // where the program's run began on the stack
};

extern MachineState gMachine;

// Headless: runs due script steps at the current virtual time.  Returns false
// when the script has run out.
bool HeadlessPump(bool inSleep = false);  // in a sleep the typing gap is over
// Headless: earliest virtual time at which the script may press a key, or a
// negative value when that depends on polls or a condition.
double HeadlessNextKeyTime();
void HeadlessEndRun();
// Headless: a key was taken from the buffer.
void HeadlessKeyTaken();
void ResetRandom();

// Milliseconds until the next moment at which a clock reading the game may
// show can change (timer.cpp).
int MsUntilClockTurns();
// Collects the final text of the screen (text mode) for standard output.
void CaptureFinalText();
