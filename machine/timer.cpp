#include "machine/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/system.h"

namespace {

double Now() { return std::fmod(RealSecondsSinceMidnight(), 86400.0); }

constexpr double kTicksPerSecond = 18.2;

// The readings the game has taken since the waits last asked: a waiting
// screen needs to wake only when one of them can change.
enum ClockRead : unsigned { kReadTicks = 1, kReadRoundedSeconds = 2, kReadWholeSeconds = 4 };
unsigned gClockReads = 0;

float TimerTicks() {
    double ticks = std::floor(Now() * kTicksPerSecond);
    return static_cast<float>(ticks / kTicksPerSecond);
}

}  // namespace

float Timer() {
    gClockReads |= kReadTicks;
    return TimerTicks();
}

std::string TimeOfDayText() {
    gClockReads |= kReadWholeSeconds;
    long s = static_cast<long>(std::floor(Now()));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

void SleepSecs(float secs) {
    if (secs <= 0) return;
    HostWaitUntil(SteadySecs() + secs, true);
}

// The timer rounded to whole seconds turns at x.5, the time of day at x.0:
// each at the first tick whose reading lies past the boundary.
static double TurnAfter(double boundary) {
    if (boundary >= 86400.0) return 86400.0;   // midnight: the timer goes back to 0
    double tick = std::floor(boundary * kTicksPerSecond);
    while (static_cast<float>(tick / kTicksPerSecond) <= static_cast<float>(boundary)) tick += 1;
    return tick / kTicksPerSecond;
}

// The first turn after now of the reading that turns at offset within each
// second.
static double NextTurn(double now, double offset) {
    double at = TurnAfter(std::floor(now - offset) + offset);
    if (at <= now) at = TurnAfter(std::floor(now - offset) + offset + 1);
    return at;
}

double SecsUntilReadClockTurns() {
    unsigned reads = gClockReads;
    gClockReads = 0;
    if (!reads) return -1;
    double now = Now();
    double at = 86400.0 + 1;
    if (reads & kReadTicks) at = (std::floor(now * kTicksPerSecond) + 1) / kTicksPerSecond;
    if (reads & kReadRoundedSeconds) at = std::min(at, NextTurn(now, 0.5));
    if (reads & kReadWholeSeconds) at = std::min(at, NextTurn(now, 0.0));
    return at > now ? at - now : 0;
}

// Our own generator: a 32-bit linear congruential sequence, 24 bits of it
// giving the fraction.
static uint32_t gSeed = 0x2F6E2B1u;
static double gTicksSeeded = -1;   // the timer reading the generator was last seeded from

float Rnd() {
    gSeed = gSeed * 1664525u + 1013904223u;
    return static_cast<float>((gSeed >> 8) & 0xFFFFFF) / 16777216.0f;
}

void Randomize(double seed) {
    float f = static_cast<float>(seed);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    gSeed = bits ^ 0x2F6E2B1u;
}

void ResetRandom() {
    gSeed = 0x2F6E2B1u;
    gTicksSeeded = -1;
}

// A second seeding within one tick of the timer leaves the generator running
// on: seeded again from the same reading it would deal the same numbers, and
// two shuffles in one tick would lay the letters back in their first order.
void RandomizeTimer() {
    double ticks = TimerTicks();
    if (ticks == gTicksSeeded) return;
    gTicksSeeded = ticks;
    Randomize(ticks);
}

int16_t SecondsOfMinute() {
    gClockReads |= kReadRoundedSeconds;
    return static_cast<int16_t>(static_cast<long>(std::nearbyint(TimerTicks())) % 60);
}
