// Pointer input beside the keyboard: presses, moves and releases of a mouse
// button or a finger, in the game screen's own coordinates (0..319, 0..199).
// Hosts queue them as their events arrive; screens read them without waiting,
// as they read keys.
#pragma once
#include <cstdint>

enum class PointerKind : uint8_t { Press, Move, Release };

struct PointerEvent {
    PointerKind kind = PointerKind::Press;
    int16_t x = 0;
    int16_t y = 0;
};

// Room for events not yet read; a move that finds the queue full replaces the
// last queued move, so a press or a release is never lost to a drag.
constexpr int kPointerQueueSize = 64;

// Takes the next pending event; false when none is pending.  Never waits.
bool ReadPointer(PointerEvent& event);
// Whether an event is pending, without taking it.
bool PointerPending();
// Throws away every pending event.
void DropPointerEvents();
// For the key polls: events that a screen left unread from one poll that
// found no key to the next are thrown away, so that the waits of a screen
// that reads no pointer sleep as before.
void DropUnreadPointerEvents();

// For hosts: queues an event, the point clamped to the screen.
void HostQueuePointer(PointerKind kind, int x, int y);
