// The seam between the machine layer and the host it runs on.  Each host
// provides the first part: the window host (sdl_host.cpp, audio_device.cpp,
// native_system.cpp) and the web page (web_host.cpp, with web/host.js).  The
// second part, when a changed screen is shown and how a wait takes events,
// is the same on both and lives in host_frame.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "machine/screen_keys.h"

// ---- What each host provides ----

// Opens the window (or the page's canvas), with the speaker when asked;
// false without a display.
bool HostOpen(const char* title, bool withSound);
void HostClose();
// The icon of windows opened from now on (see ProgramSetup).
void HostSetWindowIcon(const uint32_t* argb, int size);
// Handles window and keyboard events, queueing keys.  With waitMs it first
// waits that long at most for an event.
void HostPumpEvents(int waitMs);
// Gives up the CPU for ms while no window is open.
void HostSleepMs(int ms);
// Draws the screen into the open window; false when it cannot be drawn now.
bool HostDrawScreen();
// Lets a frame drawn in the middle of long work reach the player: the page
// shows frames only while the program waits, a window at once.
void HostYield();
// Shows the last screen until a key or the window's closing.
void HostHoldLastScreen();
void HostResizeWindow(int w, int h);
// The speaker.
void HostStartAudio();
void HostStopAudio();
void HostQueueTone(double freq, double soundSecs, double totalSecs);
void HostClearAudio();
double SteadySecs();        // a clock that only goes forward, in seconds
double RealSecondsSinceMidnight();
// Held while the sound system's own complaints are kept off standard error:
// the program's writes there take it first.
std::mutex& StderrLock();
// The game has finished writing a file (closed it, or renamed it into place)
// or has removed one: 0 when the host has it, else the system error that
// kept it from being stored (the page's storage full or missing).
int HostFileFinished(const std::string& hostPath, bool removed);
// A save that reads and rewrites a file is about to start (lock) or is over:
// the page holds its own lock for the name between its tabs and takes in
// what another tab stored.  0, or the system error.
int HostFileLock(const std::string& hostPath, bool lock);

// The keys the screen on view reads (screen_keys.h), each time they change.
// The window ignores them.  The web host hands them to the page as one
// object, if the page has the hook:
//   Module.quorvel.screenKeys({
//     actions: [{code, label}, ...],        // e.g. {code: 13, label: 'Submit'}
//     letters: [{code, text, used}, ...],   // the play screen's circle, else []
//   })
// where code is a key's code as host.nextKey gives it (the character code, or
// 256 + the scan code for an extended key), so the page types a key by queueing
// its code.  Labels: "Shuffle", "Bag", "Pause", "Help", "Mute", "Submit",
// "Back" (back-space), "Up", "Down", "Left", "Right", "Enter", "Esc", and a
// screen's own ("Yes", "No", "Next page", ...).  Letters come in the circle's
// order; a used one is in the rack.  The word listing key is never among them.

void HostScreenKeys(const ScreenKeys& keys);

// ---- The frame policy both hosts share (host_frame.cpp) ----

// Keys typed ahead, as the keyboard's buffer held them (web/host.js is told
// the figure when the page opens).
constexpr size_t kKeyBufferSize = 16;
// Changes that come without a key (a clock, an animation) are shown at most
// once a frame.
constexpr double kFrameMs = 16;

struct HostFrame {
    uint64_t presentedVersion = ~0ull;  // the screen version the window shows
    bool forcePresent = true;           // the whole window is to be drawn again
    bool keyTaken = false;              // a key went to the game since the last frame
    double lastPresentMs = -1e9;        // steady clock, in milliseconds
};
extern HostFrame gHostFrame;

// Queues a key text unless the buffer is full.
void HostQueueKey(const std::string& key);
// Draws the screen into the window now.
void HostPresent();
// Lets the window show the latest screen when a frame is due; called by the
// polling services.
void PresentIfDue();
// Milliseconds until a changed screen may be shown, -1 when it is unchanged.
int HostFrameDueInMs();
// Waits until the steady clock reads steadySecs, showing changed screens and
// taking events; with keyEnds a pending key ends the wait early.
void HostWaitUntil(double steadySecs, bool keyEnds);
// Printing shows how far a long piece of work has come: a changed screen is
// shown when a frame is due (not straight after a key, where the finished
// screen follows at the next poll).
void HostShowProgress();
// A key went to the game: the screen it changes is shown at once.
void HostKeyTaken();
// The window was minimised (or lost to another window's full screen) or the
// page hidden (hidden true), or it shows again.  Each host calls it as its
// events come: the window from SDL's window events, the page from
// Module.quorvel.hidden() (when host.js defines it, else document.hidden),
// read whenever the program takes keys; host.js wakes a waiting program on
// 'visibilitychange' so the game hears of it at once.  A puzzle on view goes
// to its pause screen; the speaker is silenced and stays quiet while hidden.
void HostWindowHidden(bool hidden);
