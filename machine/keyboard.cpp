#include "machine/keyboard.h"

#include "machine/machine_state.h"
#include "machine/system.h"

// The longest a poll waits for an event when no key is pending.
constexpr int kIdleWaitMs = 20;

std::string ExtKey(int scanCode) {
    std::string k(1, '\0');
    k += static_cast<char>(scanCode);
    return k;
}

// Shows what the game drew and handles the window's events; with `idle`, first
// gives up the CPU for a moment (a key or a due frame wakes the wait at once),
// so that polling loops stay idle.
static void ServeWindow(bool idle) {
    PresentIfDue();
    if (idle) {
        int due = SdlFrameDueInMs();
        SdlPumpEvents(due >= 0 && due < kIdleWaitMs ? (due > 0 ? due : 1) : kIdleWaitMs);
    }
    PresentIfDue();
}

// Headless: one poll's worth of virtual time and the script steps due then.
// Returns false when the script has run out.
static bool HeadlessPoll() {
    ++gMachine.polls;
    gMachine.virtualNow += gMachine.pollStep;
    return HeadlessPump();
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
        if (!more) HeadlessEndRun();
        return "";
    }
    ServeWindow(gMachine.keys.empty());
    if (gMachine.keys.empty()) return "";
    std::string k = gMachine.keys.front();
    gMachine.keys.pop_front();
    return k;
}

bool KeyPending() {
    if (gMachine.headless) {
        bool more = HeadlessPoll();
        if (gMachine.keys.empty() && !more) HeadlessEndRun();
        return !gMachine.keys.empty();
    }
    ServeWindow(true);   // idle even with a key pending: the caller waits for the clock
    return !gMachine.keys.empty();
}
