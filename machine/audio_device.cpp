// The speaker's square wave on the machine's audio device.
//
// The device is run by a thread of its own, so that opening or closing it
// never holds up the game: a background tune is handed over and the game goes
// on at once.  The device opens when there is something to play and closes
// again after a few silent seconds, so a screen that waits for a key does not
// keep the sound system (and its hot-plug watch) awake.  When no device can
// be opened at start the sound system is shut down for good and the game
// plays silently; the player is told so when the first sound is asked for,
// not before (the quick setup, which plays none, asks its questions first).
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/window_host.h"

namespace {

constexpr int kAudioRate = 44100;
constexpr auto kIdleClose = std::chrono::seconds(2);

std::mutex gLock;
std::condition_variable gWake;
std::vector<int16_t> gPending;   // samples not yet handed to the device
bool gClear = false;             // drop what the device still has queued
bool gStop = false;

// The device's thread; a program that ends without closing the window stops
// it on the way out.
struct KeeperThread {
    std::thread thread;
    bool joinable() const { return thread.joinable(); }
    void Stop() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(gLock);
            gStop = true;
        }
        gWake.notify_one();
        thread.join();
    }
    ~KeeperThread() { Stop(); }
};
KeeperThread gKeeper;
bool gSilent = false;            // no device: tones are dropped
bool gSilenceTold = false;       // "No sound device" has been said
double gSquarePhase = 0;

std::mutex gStderrLock;

// Says once that there is no sound device.  Called without gLock held.
void TellSilence() {
    std::lock_guard<std::mutex> hold(gStderrLock);
    std::fprintf(stderr, "No sound device: sound is off\n");
    std::fflush(stderr);
}

// The sound libraries report a missing sound card on standard error, line
// after line; the game says it once, in its own words.  Meanwhile the game's
// own writes to standard error wait (StderrLock).
struct QuietStderr {
    std::lock_guard<std::mutex> hold{gStderrLock};
    int saved = -1;
    QuietStderr() {
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved = dup(STDERR_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
};

SDL_AudioDeviceID OpenDevice() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(dev, 0);
    return dev;
}

void CloseDevice(SDL_AudioDeviceID dev) {
    QuietStderr quiet;
    SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Keeper() {
    SDL_AudioDeviceID dev = OpenDevice();
    std::unique_lock<std::mutex> lock(gLock);
    if (!dev) {
        gSilent = true;
        bool asked = !gPending.empty() && !gSilenceTold;
        gSilenceTold = gSilenceTold || asked;
        gPending.clear();
        lock.unlock();
        if (asked) TellSilence();
        return;
    }
    auto busyAt = std::chrono::steady_clock::now();
    for (;;) {
        auto ready = [] { return gStop || gClear || !gPending.empty(); };
        if (dev) gWake.wait_for(lock, std::chrono::milliseconds(250), ready);
        else gWake.wait(lock, ready);
        if (gStop) break;
        if (gClear) {
            if (dev) SDL_ClearQueuedAudio(dev);
            gClear = false;
        }
        if (!gPending.empty() && !dev) {
            lock.unlock();
            SDL_AudioDeviceID opened = OpenDevice();
            lock.lock();
            dev = opened;
            if (!dev) gPending.clear();   // the device has gone: silence
        }
        auto now = std::chrono::steady_clock::now();
        if (dev && !gPending.empty()) {
            SDL_QueueAudio(dev, gPending.data(), static_cast<Uint32>(gPending.size() * sizeof(int16_t)));
            gPending.clear();
        }
        if (dev && SDL_GetQueuedAudioSize(dev) > 0) busyAt = now;
        if (dev && now - busyAt >= kIdleClose) {
            SDL_AudioDeviceID closing = dev;
            dev = 0;
            lock.unlock();
            CloseDevice(closing);
            lock.lock();
        }
    }
    lock.unlock();
    if (dev) CloseDevice(dev);
}

}  // namespace

std::mutex& StderrLock() { return gStderrLock; }

void WindowStartAudio() {
    if (gKeeper.joinable()) return;
    gStop = gClear = gSilent = gSilenceTold = false;
    gPending.clear();
    gKeeper.thread = std::thread(Keeper);
    gMachine.audioOpen = true;
}

void WindowStopAudio() {
    gKeeper.Stop();
    gMachine.audioOpen = false;
}

void WindowQueueTone(double freq, double soundSecs, double totalSecs) {
    if (!gMachine.audioOpen) return;
    size_t on = static_cast<size_t>(soundSecs * kAudioRate);
    size_t all = static_cast<size_t>(totalSecs * kAudioRate);
    std::unique_lock<std::mutex> lock(gLock);
    if (gSilent) {
        bool tell = !gSilenceTold;
        gSilenceTold = true;
        lock.unlock();
        if (tell) TellSilence();
        return;
    }
    size_t at = gPending.size();
    gPending.resize(at + all, 0);
    double step = freq / kAudioRate;
    for (size_t i = 0; i < on && i < all; ++i) {
        gSquarePhase += step;
        gSquarePhase -= std::floor(gSquarePhase);
        gPending[at + i] = gSquarePhase < 0.5 ? 3000 : -3000;
    }
    gWake.notify_one();
}

void WindowClearAudio() {
    if (!gMachine.audioOpen) return;
    {
        std::lock_guard<std::mutex> lock(gLock);
        gPending.clear();
        gClear = true;
    }
    gWake.notify_one();
}

// g++ tells of the address sanitizer by __SANITIZE_ADDRESS__, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(QV_ADDRESS_SANITIZER)
// The sanitizer build: memory the SDL library and the D-Bus library it uses
// keep to the end of the program (device lists, a connection) is not ours to
// free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libdbus-1\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
