// When the hosts show a changed screen and how their waits take events.
#include <cmath>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/pointer.h"
#include "machine/screen.h"

HostFrame gHostFrame;

namespace {

double NowMs() { return SteadySecs() * 1000; }

}  // namespace

void HostQueueKey(const std::string& key) {
    if (gMachine.keys.size() < kKeyBufferSize) gMachine.keys.push_back(key);
}

void HostPresent() {
    if (!gMachine.windowOpen || !HostDrawScreen()) return;
    gHostFrame.presentedVersion = gScreen.version;
    gHostFrame.forcePresent = false;
    gHostFrame.keyTaken = false;
    gHostFrame.lastPresentMs = NowMs();
}

// A changed screen is shown at once after a key; changes that come without
// one at most once a frame.
void PresentIfDue() {
    if (HostFrameDueInMs() == 0) HostPresent();
}

int HostFrameDueInMs() {
    const HostFrame& f = gHostFrame;
    if (!gMachine.windowOpen || (!f.forcePresent && gScreen.version == f.presentedVersion)) return -1;
    if (f.forcePresent || f.keyTaken) return 0;
    double since = NowMs() - f.lastPresentMs;
    return since >= kFrameMs ? 0 : static_cast<int>(std::ceil(kFrameMs - since));
}

void HostWaitUntil(double steadySecs, bool keyEnds) {
    for (;;) {
        HostPumpEvents(0);
        PresentIfDue();
        if (keyEnds && (!gMachine.keys.empty() || PointerPending())) return;
        double left = steadySecs - SteadySecs();
        if (left <= 0) return;
        int ms = static_cast<int>(std::ceil(left * 1000));
        int due = HostFrameDueInMs();
        if (due > 0 && due < ms) ms = due;
        if (!gMachine.windowOpen) {
            HostSleepMs(ms);
            continue;
        }
        HostPumpEvents(ms);
    }
}

void HostShowProgress() {
    const HostFrame& f = gHostFrame;
    if (!gMachine.windowOpen || f.keyTaken || gScreen.version == f.presentedVersion) return;
    if (NowMs() - f.lastPresentMs < kFrameMs) return;
    HostPresent();
    HostYield();
}

void HostKeyTaken() { gHostFrame.keyTaken = true; }
