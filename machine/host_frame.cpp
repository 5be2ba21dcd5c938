// The host in use, and when every host shows a changed screen and how its
// waits take events.
#include <cmath>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/pointer.h"
#include "machine/screen.h"

namespace {

const Host* gHost = nullptr;

const Host& Current() {
    if (!gHost) gHost = &RealHost();
    return *gHost;
}

struct HostFrame {
    uint64_t presentedVersion = ~0ull;  // the screen version the window shows
    bool redrawAll = true;              // the whole window is to be drawn again
    bool keyTaken = false;              // a key went to the game since the last frame
    double lastPresentMs = -1e9;        // steady clock, in milliseconds
    double lastHandOverMs = -1e9;       // when the host last had the CPU (a wait)
    // Whether the previous poll for a key found none, and the screen as it
    // was then: a poll that follows such a one with nothing drawn in between
    // is the game waiting.
    bool polledEmpty = false;
    uint64_t versionPolled = 0;
};
HostFrame gFrame;

double NowMs() { return SteadySecs() * 1000; }

bool Changed() { return gFrame.redrawAll || gScreen.version != gFrame.presentedVersion; }

// Milliseconds until a changed screen may be shown, -1 when it is unchanged.
int FrameDueInMs() {
    const HostFrame& f = gFrame;
    if (!gMachine.windowOpen || !Changed()) return -1;
    if (f.redrawAll || f.keyTaken) return 0;
    double since = NowMs() - f.lastPresentMs;
    return since >= kFrameMs ? 0 : static_cast<int>(std::ceil(kFrameMs - since));
}

void PresentIfDue() {
    if (FrameDueInMs() == 0) HostPresent();
}

void PresentIfChanged() {
    if (gMachine.windowOpen && Changed()) HostPresent();
}

bool InputPending() { return !gMachine.keys.empty() || PointerPending(); }

void WaitForEvents(double untilSecs) {
    Current().waitForEvents(untilSecs);
    gFrame.lastHandOverMs = NowMs();
}

// A host that runs only while the program waits gets the CPU once a frame
// from a program that runs on without waiting; what it shows meanwhile is the
// last frame presented.
void HandOverWhenDue() {
    if (Current().showsOnlyWhileWaiting && NowMs() - gFrame.lastHandOverMs >= kFrameMs) WaitForEvents(0);
}

// The game waits: what it drew is shown, and the wait lasts until an event,
// or until the clock reading that turns secs from now can change (with none,
// when secs is negative).
void Sleep(double secs) {
    PresentIfChanged();
    WaitForEvents(secs < 0 ? -1 : SteadySecs() + secs);
}

}  // namespace

const Host& CurrentHost() { return Current(); }

void UseHost(const Host& host) {
    if (gHost != &host) {
        if (gHost) gHost->close();
        gHost = &host;
    }
    gFrame = HostFrame();
}

bool HostOpen(const char* title, bool withSound) { return Current().open(title, withSound); }
void HostClose() { Current().close(); }
void HostSetWindowIcon(const uint32_t* argb, int size) { Current().setWindowIcon(argb, size); }
void HostHoldLastScreen() { Current().holdLastScreen(); }
void HostResizeWindow(int w, int h) { Current().resizeWindow(w, h); }
void HostStartAudio() { Current().startAudio(); }
void HostStopAudio() { Current().stopAudio(); }
void HostQueueTone(double freq, double soundSecs, double totalSecs) { Current().queueTone(freq, soundSecs, totalSecs); }
void HostClearAudio() { Current().clearAudio(); }
double SteadySecs() { return Current().steadySecs(); }
double RealSecondsSinceMidnight() { return Current().secondsSinceMidnight(); }
int HostFileFinished(const std::string& hostPath, bool removed) { return Current().fileFinished(hostPath, removed); }
int HostFileLock(const std::string& hostPath, bool lock) { return Current().fileLock(hostPath, lock); }
void HostScreenKeys(const ScreenKeys& keys) { Current().screenKeys(keys); }

void HostQueueKey(const std::string& key) {
    // When the buffer is full the new key is dropped and the older ones stay.
    if (gMachine.keys.size() < kKeyBufferSize) gMachine.keys.push_back(key);
}

void HostRedrawAll() { gFrame.redrawAll = true; }

void HostPresent() {
    if (!gMachine.windowOpen || !Current().drawScreen(gFrame.redrawAll)) return;
    gFrame.presentedVersion = gScreen.version;
    gFrame.redrawAll = false;
    gFrame.keyTaken = false;
    gFrame.lastPresentMs = NowMs();
}

void HostPollForKey() {
    Current().pumpEvents();
    HandOverWhenDue();
    if (InputPending()) return;
    bool waiting = gFrame.polledEmpty && gScreen.version == gFrame.versionPolled;
    if (waiting) {
        Sleep(SecsUntilReadClockTurns());
    } else {
        PresentIfDue();
        SecsUntilReadClockTurns();   // the readings taken from here on count
    }
    gFrame.polledEmpty = !InputPending();
    gFrame.versionPolled = gScreen.version;
}

void HostPollForClock() {
    Current().pumpEvents();
    HandOverWhenDue();
    gFrame.polledEmpty = false;
    double secs = SecsUntilReadClockTurns();
    if (secs < 0 && InputPending()) {
        PresentIfDue();
        return;
    }
    Sleep(secs);
}

void HostTakeEvents() {
    Current().pumpEvents();
    HandOverWhenDue();
}

void HostWaitUntil(double steadySecs, bool keyEnds) {
    gFrame.polledEmpty = false;
    for (;;) {
        PresentIfDue();
        if (keyEnds && InputPending()) return;
        double now = SteadySecs();
        if (now >= steadySecs) return;
        double until = steadySecs;
        int due = FrameDueInMs();
        if (due > 0 && now + due / 1000.0 < until) until = now + due / 1000.0;
        WaitForEvents(until);
    }
}

void HostKeyTaken() {
    gFrame.keyTaken = true;
    gFrame.polledEmpty = false;
}
