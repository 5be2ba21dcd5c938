#include "machine/keyboard.h"

#include "machine/machine_state.h"
#include "machine/system.h"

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
    // Give up the CPU for a moment when nothing is pending, so that polling
    // loops stay idle.
    SdlPumpEvents(gMachine.keys.empty() ? 2 : 0);
    PresentIfDue();
    if (gMachine.keys.empty()) return "";
    std::string k = gMachine.keys.front();
    gMachine.keys.pop_front();
    return k;
}
