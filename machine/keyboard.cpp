/*
 * Hands out key texts one at a time from the front of gMachine.keys, calling on the host before
 * each look at the queue. A poll that finds no key also lets unread pointer events lapse.
 */
#include "machine/keyboard.h"

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/pointer.h"
#include "machine/system.h"
#include "machine/timer.h"

namespace {

std::string TakeKey() {
    std::string k = gMachine.keys.front();
    gMachine.keys.pop_front();
    HostKeyTaken();
    return k;
}

}  // namespace

std::string ExtKey(int scanCode) {
    std::string k(1, '\0');
    k += static_cast<char>(scanCode);
    return k;
}

std::string InKey() {
    HostPollForKey();
    if (!gMachine.keys.empty()) return TakeKey();
    DropUnreadPointerEvents();
    return "";
}

void DropPendingKey() {
    HostTakeEvents();
    if (!gMachine.keys.empty()) TakeKey();
}

void DropKeysFor(float secs) {
    auto dropPending = [] {
        HostTakeEvents();
        while (!gMachine.keys.empty()) TakeKey();
        DropPointerEvents();
    };
    double end = SteadySecs() + secs;
    dropPending();
    // The time left is worked out afresh on each pass because a key cuts the sleep short.
    for (double left = end - SteadySecs(); left > 0; left = end - SteadySecs()) {
        SleepSecs(static_cast<float>(left));   // ends early on a key
        dropPending();
    }
}

bool KeyPending() {
    HostPollForClock();
    if (gMachine.keys.empty()) DropUnreadPointerEvents();
    return !gMachine.keys.empty();
}
