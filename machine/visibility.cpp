/*
 * Keeps the last reported visibility and a flag raised only on a change to hidden, when the host's
 * audio is also cleared.
 */
#include "machine/visibility.h"

#include "machine/host.h"

namespace {

bool gHidden = false;
bool gWentHidden = false;

}  // namespace

bool WindowHidden() { return gHidden; }

bool TakeWindowHidden() {
    bool went = gWentHidden;
    gWentHidden = false;
    return went;
}

void HostWindowHidden(bool hidden) {
    if (hidden == gHidden) return;
    gHidden = hidden;
    if (!hidden) return;
    gWentHidden = true;
    HostClearAudio();
}
