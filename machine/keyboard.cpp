#include "machine/keyboard.h"

#include <cmath>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/pointer.h"
#include "machine/screen.h"
#include "machine/system.h"
#include "machine/timer.h"

namespace {

// Whether the previous poll found nothing, and the screen as it was then:
// a poll that follows such a one with nothing drawn in between may sleep.
bool gPolledEmpty = false;
uint64_t gVersionPolled = 0;

std::string TakeKey() {
    std::string k = gMachine.keys.front();
    gMachine.keys.pop_front();
    HostKeyTaken();
    gPolledEmpty = false;
    return k;
}

// Headless: one poll's worth of virtual time and the script steps due then.
// Returns false when the script has run out.
bool HeadlessPoll() {
    ++gMachine.polls;
    gMachine.virtualNow += gMachine.pollStep;
    return HeadlessPump();
}

// Gives up the CPU until an event comes, a frame is due, or the clock reaches
// a point where a reading the game shows can change; then shows what is due.
void SleepUntilSomethingChanges() {
    int ms = MsUntilClockTurns();
    int due = HostFrameDueInMs();
    if (due > 0 && due < ms) ms = due;
    HostPumpEvents(ms);
    PresentIfDue();
}

}  // namespace

std::string ExtKey(int scanCode) {
    std::string k(1, '\0');
    k += static_cast<char>(scanCode);
    return k;
}

std::string InKey() {
    if (gMachine.headless) {
        bool more = HeadlessPoll();
        if (!gMachine.keys.empty()) {
            std::string k = gMachine.keys.front();
            gMachine.keys.pop_front();
            HeadlessKeyTaken();
            return k;
        }
        DropUnreadPointerEvents();
        if (!more && !PointerPending()) HeadlessEndRun();
        return "";
    }
    // Show what the game drew and take what arrived.  When the game polls
    // again with nothing pending and nothing drawn, it is waiting: sleep.
    HostPumpEvents(0);
    PresentIfDue();
    if (gMachine.keys.empty()) DropUnreadPointerEvents();
    if (gMachine.keys.empty() && !PointerPending() && gPolledEmpty && gScreen.version == gVersionPolled) SleepUntilSomethingChanges();
    if (!gMachine.keys.empty()) return TakeKey();
    gPolledEmpty = true;
    gVersionPolled = gScreen.version;
    return "";
}

void DropPendingKey() {
    if (gMachine.headless) {
        InKey();
        return;
    }
    HostPumpEvents(0);
    PresentIfDue();
    if (!gMachine.keys.empty()) TakeKey();
}

void DropKeysFor(float secs) {
    auto now = [] { return gMachine.headless ? gMachine.virtualNow : SteadySecs(); };
    auto dropPending = [] {
        if (gMachine.headless) {
            HeadlessPoll();
            if (!gMachine.keys.empty()) HeadlessKeyTaken();
            gMachine.keys.clear();
            DropPointerEvents();
            return;
        }
        HostPumpEvents(0);
        PresentIfDue();
        while (!gMachine.keys.empty()) TakeKey();
        DropPointerEvents();
    };
    double end = now() + secs;
    dropPending();
    for (double left = end - now(); left > 0; left = end - now()) {
        SleepSecs(static_cast<float>(left));   // ends early on a key
        dropPending();
    }
}

bool KeyPending() {
    if (gMachine.headless) {
        bool more = HeadlessPoll();
        if (gMachine.keys.empty()) DropUnreadPointerEvents();
        if (gMachine.keys.empty() && !PointerPending() && !more) HeadlessEndRun();
        return !gMachine.keys.empty();
    }
    // The caller waits for the clock: sleep until it turns, even with a key
    // pending.
    HostPumpEvents(0);
    PresentIfDue();
    if (gMachine.keys.empty()) DropUnreadPointerEvents();
    SleepUntilSomethingChanges();
    return !gMachine.keys.empty();
}
