// State shared by the machine's own modules (not seen by game code).
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct MachineState {
    bool headless = true;          // scripted keys and a virtual clock
    bool sdlVideo = false;         // a window is open
    bool sdlAudio = false;         // an audio device is open
    std::deque<std::string> keys;  // pending key texts
    double virtualNow = 12 * 3600.0;
    double pollStep = 0.005;
    long polls = 0;
    std::string commandLine;
    std::vector<std::string> finalText;
    std::string endMessage;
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

// Real machine: handles window and keyboard events, queueing keys.
void SdlPumpEvents(int waitMs);
void SdlPresent();
// Milliseconds until a changed screen may be shown, -1 when it is unchanged.
int SdlFrameDueInMs();
void SdlQueueTone(double freq, double soundSecs, double totalSecs);
double SdlQueuedAudioSecs();
void SdlClearAudio();
bool SdlOpen(bool needsDisplay);
void SdlClose();
double RealSecondsSinceMidnight();
// Collects the final text of the screen (text mode) for standard output.
void CaptureFinalText();
