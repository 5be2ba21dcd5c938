// The seam between the machine layer and the host it runs on.  A host is a
// table of hooks: the window host (sdl_host.cpp, audio_device.cpp,
// native_system.cpp) or the web page (web_host.cpp, with web/host.js) is the
// real one, chosen when the program is linked; the test machine
// (headless.cpp: a virtual clock and a scripted key and pointer source) is
// the other, switched to by StartHeadless.  The machine's services call the
// hooks through the Host... functions below and never ask which host runs.
//
// The second part, when a changed screen is shown and how a wait takes
// events, is the same for every host and lives in host_frame.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "machine/screen_keys.h"

// ---- What each host provides ----

struct Host {
    // Opens the window (or the page's canvas), with the speaker when asked;
    // false without a display.
    bool (*open)(const char* title, bool withSound);
    void (*close)();
    // The icon of windows opened from now on: size x size ARGB pixels.
    void (*setWindowIcon)(const uint32_t* argb, int size);
    // Takes the events that have arrived (keys go to HostQueueKey, pointer
    // events to HostQueuePointer); never waits.
    void (*pumpEvents)();
    // Gives up the CPU until an event arrives or the steady clock reads
    // untilSecs (with no end when untilSecs is negative), then takes the
    // events that have arrived.
    void (*waitForEvents)(double untilSecs);
    // Draws the screen into the open window: every pixel when whole, else
    // what changed since the last draw; false when it cannot be drawn now.
    bool (*drawScreen)(bool whole);
    // Shows the last screen until a key, a click or a tap, or the window's closing.
    void (*holdLastScreen)();
    void (*resizeWindow)(int w, int h);
    // The speaker.
    void (*startAudio)();
    void (*stopAudio)();
    void (*queueTone)(double freq, double soundSecs, double totalSecs);
    void (*clearAudio)();
    double (*steadySecs)();            // a clock that only goes forward, in seconds
    double (*secondsSinceMidnight)();  // the time of day
    // The game has finished writing a file (closed it, or renamed it into
    // place) or has removed one: 0 when the host has it, else the system
    // error that kept it from being stored (the page's storage full or
    // missing).
    int (*fileFinished)(const std::string& hostPath, bool removed);
    // A save that reads and rewrites a file is about to start (lock) or is
    // over: the page holds its own lock for the name between its tabs and
    // takes in what another tab stored.  0, or the system error.
    int (*fileLock)(const std::string& hostPath, bool lock);
    // The keys the screen on view reads (screen_keys.h), each time they
    // change.  The window ignores them.  The web host hands them to the page
    // as one object, if the page has the hook:
    //   Module.quorvel.screenKeys({
    //     actions: [{code, label}, ...],        // e.g. {code: 13, label: 'Submit'}
    //     letters: [{code, text, used}, ...],   // the play screen's circle, else []
    //   })
    // where code is a key's code as host.nextKey gives it (the character
    // code, or 256 + the scan code for an extended key), so the page types a
    // key by queueing its code.  Labels: "Shuffle", "Bag", "Pause", "Help",
    // "Mute", "Submit", "Back" (back-space), "Up", "Down", "Left", "Right",
    // "Enter", "Esc", and a screen's own ("Yes", "No", "Next page", ...).
    // Letters come in the circle's order; a used one is in the rack.  The
    // word listing key is never among them.
    void (*screenKeys)(const ScreenKeys& keys);
    // The host shows frames and takes events only while the program waits
    // (the page): a program that runs on without waiting hands over to it
    // once a frame.
    bool showsOnlyWhileWaiting;
};

// The real machine the program was linked with: the window or the page.
const Host& RealHost();
// Makes host the one the machine runs on, closing the one before it.
void UseHost(const Host& host);
const Host& CurrentHost();

// The hooks of the host in use.
bool HostOpen(const char* title, bool withSound);
void HostClose();
// The icon of windows opened from now on (see ProgramSetup).
void HostSetWindowIcon(const uint32_t* argb, int size);
void HostHoldLastScreen();
void HostResizeWindow(int w, int h);
void HostStartAudio();
void HostStopAudio();
void HostQueueTone(double freq, double soundSecs, double totalSecs);
void HostClearAudio();
double SteadySecs();
double RealSecondsSinceMidnight();
int HostFileFinished(const std::string& hostPath, bool removed);
// Held while the sound system's own complaints are kept off standard error:
// the program's writes there take it first.
std::mutex& StderrLock();
// A save that reads and rewrites a file is about to start (lock) or is over.
int HostFileLock(const std::string& hostPath, bool lock);
// The keys the screen on view reads (screen_keys.h), each time they change.
void HostScreenKeys(const ScreenKeys& keys);

// ---- The frame and wait policy every host shares (host_frame.cpp) ----
//
// A changed screen is shown only when the game waits: when a poll for a key
// finds none, in a timed pause and while a tune sounds; never in the middle
// of drawing a screen.  After a key the screen it changed is shown at the
// next poll; changes that come without a key at most once a frame.  A game
// that waits sleeps until an event comes or a clock reading it has taken can
// change, and with no clock read, until an event.

// Keys typed ahead, as the keyboard's buffer held them (web/host.js is told
// the figure when the page opens).
constexpr size_t kKeyBufferSize = 16;
// Changes that come without a key (a clock, an animation) are shown at most
// once a frame.
constexpr double kFrameMs = 16;

// For hosts: queues a key text unless the buffer is full.
void HostQueueKey(const std::string& key);
// For hosts: the whole window is to be drawn again (it was exposed,
// resized, or changed between window and full screen).
void HostRedrawAll();
// Draws the screen into the window now.
void HostPresent();

// For the machine's services:
// A poll for a key that finds none pending is a wait: shows what is due,
// and when the poll before it found none either and nothing was drawn
// since, sleeps until something can change.
void HostPollForKey();
// The game waits for the clock to turn (a key may be pending): shows what is
// due and sleeps until a reading it has taken can change.
void HostPollForClock();
// Takes the host's events without showing anything or waiting.
void HostTakeEvents();
// Waits until the steady clock reads steadySecs, showing changed screens and
// taking events; with keyEnds a pending key ends the wait early.
void HostWaitUntil(double steadySecs, bool keyEnds);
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
