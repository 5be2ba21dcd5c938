/*
 * Holds pointer events in a bounded queue between the host, which adds them, and the screens,
 * which take them. The count of reads lets the key polls tell whether a screen reads the pointer
 * at all.
 */
#include "machine/pointer.h"

#include <algorithm>
#include <deque>
#include <iterator>

#include "machine/host.h"

namespace {

std::deque<PointerEvent> gPointerQueue;
long gReads = 0;           // events taken so far
bool gSeenUnread = false;  // the last poll found events pending
long gReadsThen = 0;       // and gReads then

}  // namespace

bool ReadPointer(PointerEvent& event) {
    if (gPointerQueue.empty()) return false;
    event = gPointerQueue.front();
    gPointerQueue.pop_front();
    ++gReads;
    return true;
}

bool PointerPending() { return !gPointerQueue.empty(); }

void DropPointerEvents() { gPointerQueue.clear(); }

void DropUnreadPointerEvents() {
    if (gPointerQueue.empty()) {
        gSeenUnread = false;
    } else if (gSeenUnread && gReads == gReadsThen) {
        // Events were pending at the last call and none has been read since, so all go, later
        // arrivals included.
        gPointerQueue.clear();
        gSeenUnread = false;
    } else {
        gSeenUnread = true;
        gReadsThen = gReads;
    }
}

void HostQueuePointer(PointerKind kind, int x, int y) {
    PointerEvent e;
    e.kind = kind;
    e.x = static_cast<int16_t>(std::clamp(x, 0, 319));
    e.y = static_cast<int16_t>(std::clamp(y, 0, 199));
    if (static_cast<int>(gPointerQueue.size()) >= kPointerQueueSize) {
        if (kind == PointerKind::Move) {
            // When the newest event is a press or a release, the incoming move is dropped instead.
            if (gPointerQueue.back().kind == PointerKind::Move) gPointerQueue.back() = e;
            return;
        }
        // Room for a press or a release: the newest move goes, else the oldest event.
        auto move = std::find_if(gPointerQueue.rbegin(), gPointerQueue.rend(),
                                 [](const PointerEvent& q) { return q.kind == PointerKind::Move; });
        if (move != gPointerQueue.rend()) {
            // base() lies one past a reverse iterator's element, so stepping on first makes it
            // point at the move itself.
            gPointerQueue.erase(std::next(move).base());
        } else {
            gPointerQueue.pop_front();
        }
    }
    gPointerQueue.push_back(e);
}
