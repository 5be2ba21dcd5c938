// The headless machine for tests: a host (machine/host.h) with a virtual
// clock and a scripted key and pointer source, whose frames go to a record.
// The clock moves a little on every key poll and jumps over waits.  When the
// script has run out and the game polls again with no key pending, the run
// ends the program (status kScriptEnded), so no test can hang.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/pointer.h"

constexpr int kScriptEnded = 99;

// Resets the machine: the headless host in use, screen in text mode and cleared, clock
// at secsSinceMidnight, empty key script, tune state and sound buffer reset,
// the random generator unseeded, and the game root set to gameRoot.
void StartHeadless(const std::string& gameRoot, double secsSinceMidnight = 12 * 3600.0);
// The command line the program sees (the text after its name).
void SetCommandLine(const std::string& text);

void ScriptKeys(const std::string& keys);        // each character one key
void ScriptKey(const std::string& key);          // one key text (ExtKey for extended keys)
// Pointer events, in screen coordinates, each reaching the game as a key does.
void ScriptPointer(PointerKind kind, int x, int y);
void ScriptTap(int x, int y);                                    // a press and a release
void ScriptSwipe(const std::vector<std::pair<int, int>>& points);  // press, moves, release
void ScriptWaitSecs(double secs);                // virtual seconds before the next step
void ScriptWaitPolls(int polls);
void ScriptWaitUntil(std::function<bool()> condition);
void ScriptCall(std::function<void()> action);   // runs between polls (e.g. to dump the screen)

double VirtualNow();       // virtual seconds since midnight (not wrapped)
long PollCount();
long WaitCount();          // waits for an event or a time: the real hosts' wake-ups

// A frame the headless host showed: at which poll and virtual time, which
// screen version, and whether it was drawn whole.
struct ShownFrame {
    long poll;
    double at;
    uint64_t version;
    bool whole;
};
const std::vector<ShownFrame>& ShownFrames();

// Runs entry headless, catching the program's end; returns its status.
// Final text and the error message are then in FinalTextLines()/LastEndMessage().
// A run that ends with scripted steps unused is reported to the handler
// given to OnUnusedScriptSteps (the tests make it a failure), naming the
// first of them.
int RunHeadless(const std::function<void()>& entry);
void OnUnusedScriptSteps(std::function<void(const std::string&)> report);
const std::string& LastEndMessage();
