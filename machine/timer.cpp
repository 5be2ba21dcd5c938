#include "machine/timer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/pointer.h"
#include "machine/system.h"

static double Now() { return gMachine.headless ? gMachine.virtualNow : RealSecondsSinceMidnight(); }

constexpr double kTicksPerSecond = 18.2;

float Timer() {
    double t = std::fmod(Now(), 86400.0);
    double ticks = std::floor(t * kTicksPerSecond);
    return static_cast<float>(ticks / kTicksPerSecond);
}

std::string TimeOfDayText() {
    long s = static_cast<long>(std::floor(std::fmod(Now(), 86400.0)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

// Headless sleeps jump the virtual clock to the next scripted key or to the
// end of the sleep, whichever comes first.
static void HeadlessSleep(double secs) {
    double target = gMachine.virtualNow + secs;
    for (;;) {
        HeadlessPump(true);
        if (!gMachine.keys.empty() || PointerPending()) return;
        double next = HeadlessNextKeyTime();
        if (next > gMachine.virtualNow && next <= target) {
            gMachine.virtualNow = next;
            continue;
        }
        break;
    }
    gMachine.virtualNow = target;
    HeadlessPump(true);
}

void SleepSecs(float secs) {
    if (secs <= 0) return;
    if (gMachine.headless) {
        HeadlessSleep(secs);
        return;
    }
    HostWaitUntil(SteadySecs() + secs, true);
}

// The readings the game shows turn at the half seconds: the timer rounded to
// whole seconds at x.5, the whole seconds and the time of day at x.0.  Each
// turns at the first tick whose reading lies past the boundary.
static double TurnAfter(double boundary) {
    if (boundary >= 86400.0) return 86400.0;   // midnight: the timer goes back to 0
    double tick = std::floor(boundary * kTicksPerSecond);
    while (static_cast<float>(tick / kTicksPerSecond) <= static_cast<float>(boundary)) tick += 1;
    return tick / kTicksPerSecond;
}

int MsUntilClockTurns() {
    double now = RealSecondsSinceMidnight();
    double last = std::floor(now * 2) / 2;
    double at = TurnAfter(last);
    if (at <= now) at = TurnAfter(last + 0.5);
    int ms = static_cast<int>(std::ceil((at - now) * 1000)) + 1;
    return ms < 1 ? 1 : ms > 600 ? 600 : ms;
}

// Our own generator: a 32-bit linear congruential sequence, 24 bits of it
// giving the fraction.
static uint32_t gSeed = 0x2F6E2B1u;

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

void RandomizeTimer() { Randomize(Timer()); }

void ResetRandom() { gSeed = 0x2F6E2B1u; }

int16_t SecondsOfMinute() { return static_cast<int16_t>(static_cast<long>(std::nearbyint(Timer())) % 60); }
