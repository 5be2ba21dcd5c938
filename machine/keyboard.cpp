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

std::string InKey() {
    if (gMachine.headless) {
        ++gMachine.polls;
        gMachine.virtualNow += gMachine.pollStep;
        bool more = HeadlessPump();
        if (!gMachine.keys.empty()) {
            std::string k = gMachine.keys.front();
            gMachine.keys.pop_front();
            HeadlessKeyTaken();
            return k;
        }
        if (!more) HeadlessEndRun();
        return "";
    }
    // Show what the game drew, then give up the CPU for a moment when nothing
    // is pending, so that polling loops stay idle.  A key wakes the wait at once.
    PresentIfDue();
    if (gMachine.keys.empty()) {
        int due = SdlFrameDueInMs();
        SdlPumpEvents(due >= 0 && due < kIdleWaitMs ? (due > 0 ? due : 1) : kIdleWaitMs);
    }
    PresentIfDue();
    if (gMachine.keys.empty()) return "";
    std::string k = gMachine.keys.front();
    gMachine.keys.pop_front();
    return k;
}
