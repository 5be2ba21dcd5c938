// State shared by the machine's own modules (not seen by game code).
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct MachineState {
    bool headless = true;          // scripted keys and a virtual clock
    bool sdlVideo = false;         // a window is open
    bool sdlAudio = false;         // tones go to the audio device
    std::deque<std::string> keys;  // pending key texts
    double virtualNow = 12 * 3600.0;
    double pollStep = 0.005;
    long polls = 0;
    std::string commandLine;
    std::vector<std::string> finalText;       // trailing blanks dropped
    std::vector<std::string> finalTextExact;  // as printed, trailing blanks kept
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

// Real machine: handles window and keyboard events, queueing keys.  With
// waitMs it first waits that long at most for an event.
void SdlPumpEvents(int waitMs);
// Waits until the steady clock reads steadySecs, showing changed screens and
// taking events; with keyEnds a pending key ends the wait early.
void SdlWaitUntil(double steadySecs, bool keyEnds);
void SdlPresent();
// Milliseconds until a changed screen may be shown, -1 when it is unchanged.
int SdlFrameDueInMs();
// Printing shows how far a long piece of work has come: a changed screen is
// shown when a frame is due (not straight after a key, where the finished
// screen follows at the next poll).
void SdlShowProgress();
// A key went to the game: the screen it changes is shown at once.
void SdlKeyTaken();
// Shows the last screen until a key or the window's closing.
void SdlHoldLastScreen();
void SdlResizeWindow(int w, int h);
bool SdlOpen(const char* title, bool withSound);
void SdlClose();
// The audio device (audio_device.cpp).
void SdlStartAudio();
void SdlStopAudio();
void SdlQueueTone(double freq, double soundSecs, double totalSecs);
void SdlClearAudio();
double SteadySecs();        // a clock that only goes forward, in seconds
// Held while the sound system's own complaints are kept off standard error:
// the program's writes there take it first.
std::mutex& StderrLock();
double RealSecondsSinceMidnight();
// Milliseconds until the next moment at which a clock reading the game may
// show can change (timer.cpp).
int MsUntilClockTurns();
// Collects the final text of the screen (text mode) for standard output.
void CaptureFinalText();
