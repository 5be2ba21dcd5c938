// Keyboard: read a key without waiting.  "" when none is pending, one
// character for an ordinary key, two (character 0 and the scan code) for an
// extended key.
#pragma once
#include <string>

std::string InKey();
// Throws away one key that is already pending (typed before a screen asks);
// never waits for one.
void DropPendingKey();
// Throws away every key already pending (typed ahead, up to the keyboard
// buffer's room) and every key typed in the next `secs` seconds, which it
// waits out; the screen is served meanwhile.
void DropKeysFor(float secs);
// Whether a key is pending, without taking it.  The machine runs on as on a
// key poll (the clock moves, the window is served), so a loop that waits for
// the timer polls with this and leaves the key to be read later.
bool KeyPending();
// Extended key texts, e.g. ExtKey(kScanUp) == std::string("\0H", 2).
std::string ExtKey(int scanCode);
constexpr int kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanHome = 71, kScanUp = 72,
              kScanPgUp = 73, kScanLeft = 75, kScanRight = 77, kScanEnd = 79, kScanDown = 80,
              kScanPgDn = 81, kScanIns = 82, kScanDel = 83;
