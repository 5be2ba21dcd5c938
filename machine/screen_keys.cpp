/*
 * Keeps the latest screen keys and hands them to the host while a window is open.
 */
#include "machine/screen_keys.h"

#include "machine/host.h"
#include "machine/machine_state.h"

namespace {

ScreenKeys gShown;
bool gTold = false;   // the open window has been told gShown

}  // namespace

void ShowScreenKeys(const ScreenKeys& keys) {
    if (gTold && keys == gShown && gMachine.windowOpen) return;
    gShown = keys;
    // False with no window, so a later call with equal keys still gets through.
    gTold = gMachine.windowOpen;
    if (gMachine.windowOpen) HostScreenKeys(gShown);
}

const ScreenKeys& ShownScreenKeys() { return gShown; }
